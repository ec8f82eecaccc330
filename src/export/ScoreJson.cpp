/*
 * Writes the score as JSON by appending text to one string, with no document tree in between.
 * ScoreToJson walks the objects in order and places the braces and commas itself; coordinates go
 * through AppendNumber and face names through AppendString, which quotes and escapes them.
 * JsonNumber gives callers elsewhere the same number format.
 */
#include "export/ScoreJson.h"

#include <charconv>
#include <cmath>

#include "melody/UnicodeText.h"
#include "model/MuChar.h"

namespace tonvela {

namespace {

void AppendNumber(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "\"NaN\"";
    } else if (std::isinf(value)) {
        out += value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    } else {
        // The shortest form of a double takes at most 24 characters, so 32 are enough. to_chars
        // writes no terminating zero, hence the append up to result.ptr.
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        out.append(buffer, result.ptr);
    }
}

void AppendHexEscape(std::string& out, unsigned unit) {
    static constexpr char HEX[] = "0123456789abcdef";
    out += "\\u";
    // Four digits from the highest down, leading zeros kept: 0x1F gives 001f.
    for (int shift = 12; shift >= 0; shift -= 4) out += HEX[(unit >> shift) & 0xF];
}

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// A face name from a file may hold any code units, unpaired surrogates included; those
// cannot be UTF-8, so they are kept as \u escapes and the output stays valid JSON.
void AppendString(std::string& out, std::u16string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        switch (u) {
        case u'"': out += "\\\""; continue;
        case u'\\': out += "\\\\"; continue;
        case u'\n': out += "\\n"; continue;
        case u'\r': out += "\\r"; continue;
        case u'\t': out += "\\t"; continue;
        default: break;
        }
        if (u < 0x20) {
            AppendHexEscape(out, u);
        } else if (IsHighSurrogate(u) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // Joins the two halves: D834 DD1E gives 0x10000 + 0xD000 + 0x11E = 0x1D11E. The low
            // half is then skipped, or it would be written again as an unpaired one.
            melody::AppendUtf8(out, 0x10000 + ((char32_t{u} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00));
            ++i;
        } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
            AppendHexEscape(out, u);
        } else {
            melody::AppendUtf8(out, u);
        }
    }
    out += '"';
}

}  // namespace

std::string JsonNumber(double value) {
    std::string out;
    AppendNumber(out, value);
    return out;
}

std::string ScoreToJson(const CVantoDoc& doc) {
    std::string out;
    out.reserve(64 + doc.objects.size() * 128);
    out += "{\n  \"pageCount\": " + std::to_string(doc.pageCount) + ",\n  \"objects\": [";
    bool first = true;
    for (const auto& obj : doc.objects) {
        // Null entries are passed over before `first` is cleared, so even leading ones leave no
        // stray comma.
        if (!obj) continue;
        out += first ? "\n    {\"class\": " : ",\n    {\"class\": ";
        first = false;
        const std::string_view name = obj->GetRuntimeClass().name;
        // The class name goes in unescaped, so it must hold no quote, backslash or control
        // character.
        out += '"';
        out += name;
        out += "\", \"kind\": " + std::to_string(obj->kind);
        out += ", \"x\": ";
        AppendNumber(out, obj->x);
        out += ", \"y\": ";
        AppendNumber(out, obj->y);
        out += ", \"cx\": ";
        AppendNumber(out, obj->cx);
        out += ", \"cy\": ";
        AppendNumber(out, obj->cy);
        if (const auto* glyph = dynamic_cast<const CMuChar*>(obj.get())) {
            out += ", \"glyph\": " + std::to_string(unsigned{glyph->glyph});
            out += ", \"face\": ";
            AppendString(out, glyph->faceName);
        }
        out += '}';
    }
    // With no object written the array closes at once, as [].
    out += first ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

}  // namespace tonvela
