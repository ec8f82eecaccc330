#pragma once
// The text map of a PDF font (its ToUnicode CMap): the text that each two-byte character
// code of the font stands for, which text extraction, search and copying read. Read from
// the bfchar and bfrange blocks PDF writers use, written back as bfchar blocks.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tonvela {

using ToUnicodeMap = std::map<std::uint16_t, std::u16string>;  // character code -> UTF-16 text

// The map `cmap` holds; nothing when it is not a CMap of two-byte codes this reader can
// follow (an unknown block, a malformed entry, a code outside 0000-FFFF).
std::optional<ToUnicodeMap> ParseToUnicodeCMap(std::string_view cmap);

// The CMap text of `map`, for the codespace 0000-FFFF.
std::string WriteToUnicodeCMap(const ToUnicodeMap& map);

}  // namespace tonvela
