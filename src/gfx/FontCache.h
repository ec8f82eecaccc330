#pragma once
// Fonts realised from (face, pixel cell height), made once and reused: drawing a glyph
// never creates a font.

#include <QFont>
#include <QString>

#include <string>
#include <unordered_map>

#include "MuFont.h"

namespace tonvela {

class FontCache {
public:
    struct Entry {
        QFont font;
        int ascent = 0;  // pixels from the top of the cell to the baseline
    };

    // The font whose character cell (ascent + descent) is `cellHeight` pixels.
    const Entry& Get(const CMuFont& font);
    const Entry& Get(const std::u16string& face, int cellHeight);

    std::size_t Size() const { return entries_.size(); }

private:
    struct Key {
        std::u16string face;
        int height;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<std::u16string>{}(k.face) ^ (std::hash<int>{}(k.height) * 0x9E3779B97F4A7C15ull);
        }
    };
    std::unordered_map<Key, Entry, KeyHash> entries_;
};

// Maps the score's default face "新宋体" to the installed Song/Ming faces. Files keep the
// face name they were written with; only its rendering is substituted. Call once at start-up.
void InstallFaceSubstitutions();

QString ToQString(const std::u16string& s);
std::u16string FromQString(const QString& s);

}  // namespace tonvela
