#pragma once
// Resource strings (UTF-16 views) as QStrings.

#include <QString>

#include <string_view>

namespace tonvela {

inline QString ResText(std::u16string_view s) {
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace tonvela
