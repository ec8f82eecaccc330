/*
 * Rewrites free text into a single bounded line that the shorthand can hold; the three public
 * functions share one routine and differ in its kind and length limit.
 */
#include "musicxml/ShorthandText.h"

#include <array>
#include <utility>

#include "melody/CharClass.h"

namespace tonvela::musicxml {

namespace {

enum class Kind { OneLine, Quotable, Folded };

// Double quotes end a quoted text: each becomes its single twin.
constexpr std::array<std::pair<char32_t, char32_t>, 4> SINGLE_QUOTES{{
    {U'"', U'\''}, {U'\uFF02', U'\uFF07'}, {U'\u201C', U'\u2018'}, {U'\u201D', U'\u2019'},
}};

char32_t SingleQuote(char32_t c) {
    for (const auto& [quote, single] : SINGLE_QUOTES)
        if (c == quote) return single;
    // Reached by a character that folds to a double quote but has no row in the table.
    return U'\'';
}

std::u16string Cleaned(const QString& text, std::size_t limit, Kind kind) {
    QString plain;
    plain.reserve(text.size());
    for (char32_t c : text.toStdU32String()) {
        // Folding comes first, so the tests below see the folded character.
        if (kind == Kind::Folded) c = melody::FoldToAscii(c);
        if (melody::IsControl(c))
            c = U' ';
        else if (kind != Kind::OneLine && melody::FoldToAscii(c) == U'"')
            c = SingleQuote(c);
        plain += QString::fromUcs4(&c, 1);
    }
    // Spaces collapse before the cut, so the limit counts code points of the collapsed text; the
    // cut can leave a separator at the end, which is then stripped.
    std::u32string points = plain.simplified().toStdU32String();
    if (points.size() > limit) points.resize(limit);
    while (!points.empty() && melody::IsSeparator(points.back())) points.pop_back();
    return QString::fromStdU32String(points).toStdU16String();
}

}  // namespace

std::u16string OneLineText(const QString& text, std::size_t limit) { return Cleaned(text, limit, Kind::OneLine); }

std::u16string QuotableText(const QString& text, std::size_t limit) { return Cleaned(text, limit, Kind::Quotable); }

std::u16string EndingLabel(const QString& label) { return Cleaned(label, melody::MAX_ENDING_LABEL, Kind::Folded); }

}  // namespace tonvela::musicxml
