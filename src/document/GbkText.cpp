#include "document/GbkText.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace tonvela {

namespace {

constexpr char16_t REPLACEMENT = u'\uFFFD';
const iconv_t NO_CONVERTER = reinterpret_cast<iconv_t>(-1);

iconv_t OpenConverter() {
    // glibc knows code page 936 under both names; the Windows name first, since that is
    // the table the files were written with (0x80 is the euro sign there).
    for (const char* name : {"CP936", "GBK"}) {
        const iconv_t cd = iconv_open("UTF-16LE", name);
        if (cd != NO_CONVERTER) return cd;
    }
    return NO_CONVERTER;
}

}  // namespace

GbkDecoder::~GbkDecoder() {
    if (converter_) iconv_close(static_cast<iconv_t>(converter_));
}

std::u16string GbkDecoder::Decode(std::span<const std::uint8_t> bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    if (std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b < 0x80; })) {
        text.assign(bytes.begin(), bytes.end());
        return text;
    }
    if (!converter_ && !unavailable_) {
        const iconv_t cd = OpenConverter();
        if (cd == NO_CONVERTER)
            unavailable_ = true;
        else
            converter_ = cd;
    }
    if (!converter_) {
        // Without a converter, ASCII is still exact; everything else is shown as unknown.
        for (std::uint8_t b : bytes) text.push_back(b < 0x80 ? char16_t{b} : REPLACEMENT);
        return text;
    }

    const auto cd = static_cast<iconv_t>(converter_);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // GBK has no characters outside the Basic Multilingual Plane, so every input byte yields
    // at most one UTF-16 code unit.
    std::vector<char> out(bytes.size() * 2 + 2);
    char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* outPtr = out.data();
        std::size_t outLeft = out.size();
        const std::size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        const int error = errno;
        const std::size_t produced = out.size() - outLeft;
        for (std::size_t i = 0; i + 1 < produced; i += 2) {
            const auto lo = static_cast<unsigned char>(out[i]);
            const auto hi = static_cast<unsigned char>(out[i + 1]);
            text.push_back(static_cast<char16_t>(lo | (hi << 8)));
        }
        if (result != static_cast<std::size_t>(-1)) break;
        if (error == E2BIG) continue;
        // An invalid or truncated sequence: replace its first byte and go on after it.
        text.push_back(REPLACEMENT);
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return text;
}

}  // namespace tonvela
