#pragma once
// The one conversion between the encodings the music rooms meet: UTF-8 (shorthand text,
// files), UTF-16 (score strings, as stored in score files) and code points. Broken input
// never stops a conversion: a byte or unit that is not well formed becomes U+FFFD.

#include <string>
#include <string_view>

namespace tonvela::melody {

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
std::u16string ToUtf16(std::u32string_view text);
// Appends one code point (at most U+10FFFF, not a surrogate) as UTF-8.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace tonvela::melody
