#include "musicxml/ShorthandText.h"

#include "melody/CharClass.h"

namespace tonvela::musicxml {

namespace {

std::u16string Cleaned(const QString& text, std::size_t limit, bool quoted) {
    QString plain;
    plain.reserve(text.size());
    for (const char32_t c : text.toStdU32String()) {
        if (melody::IsControl(c))
            plain += u' ';
        else if (quoted && melody::FoldToAscii(c) == U'"')
            plain += u'\'';
        else
            plain += QString::fromUcs4(&c, 1);
    }
    std::u32string points = plain.simplified().toStdU32String();
    if (points.size() > limit) points.resize(limit);
    while (!points.empty() && melody::IsSeparator(points.back())) points.pop_back();
    return QString::fromStdU32String(points).toStdU16String();
}

}  // namespace

std::u16string OneLineText(const QString& text, std::size_t limit) { return Cleaned(text, limit, false); }

std::u16string QuotableText(const QString& text, std::size_t limit) { return Cleaned(text, limit, true); }

}  // namespace tonvela::musicxml
