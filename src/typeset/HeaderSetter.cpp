#include "typeset/HeaderSetter.h"

#include <algorithm>
#include <string>
#include <vector>

#include "melody/Transposition.h"
#include "typeset/Metrics.h"
#include "typeset/TextRun.h"
#include "typeset/Timeline.h"

namespace tonvela::typeset {

using namespace melody;

using namespace metrics;

namespace {

// Rows a header text may take; the rest is left out, so that the header always fits on a
// page (the shorthand reader's length limit never reaches it).
constexpr std::size_t MAX_ROWS = 5;

// Splits a text into rows no wider than `width`.
std::vector<std::u16string_view> Wrap(std::u16string_view text, double height, double width) {
    std::vector<std::u16string_view> rows;
    while (!text.empty() && rows.size() < MAX_ROWS) {
        const std::size_t n = std::max<std::size_t>(1, FittingPrefix(text, height, width));
        rows.push_back(text.substr(0, n));
        text.remove_prefix(std::min(n, text.size()));
    }
    return rows;
}

class HeaderBuilder {
public:
    HeaderBuilder(double left, double right) : left_(left), right_(right) {}

    void Centred(std::u16string_view text, double height, double pitch) {
        for (std::u16string_view row : Wrap(text, height, right_ - left_)) {
            AddText(out_, row, (left_ + right_ - TextWidth(row, height)) / 2, y_, height);
            y_ += pitch;
        }
    }

    // Rows with one text at the right and, on the last of them, the pieces of the info
    // (key, time, tempo) at the left, a space apart.
    void Sides(const std::vector<std::u16string>& pieces, const std::vector<std::u16string>& rightTexts) {
        std::vector<std::u16string_view> rightRows;
        for (const std::u16string& text : rightTexts)
            for (std::u16string_view row : Wrap(text, INFO_H, right_ - left_)) rightRows.push_back(row);
        double leftWidth = 0;
        for (const std::u16string& piece : pieces) leftWidth += TextWidth(piece, INFO_H) + INFO_SPACE;
        const bool shareLast = !rightRows.empty() &&
                               leftWidth + SIDE_GAP + TextWidth(rightRows.back(), INFO_H) <= right_ - left_;
        for (std::size_t i = 0; i < rightRows.size(); ++i) {
            AddText(out_, rightRows[i], right_ - TextWidth(rightRows[i], INFO_H), y_, INFO_H);
            if (i + 1 == rightRows.size() && shareLast) Pieces(pieces);
            y_ += INFO_PITCH;
        }
        if (!shareLast && !pieces.empty()) {
            Pieces(pieces);
            y_ += INFO_PITCH;
        }
    }

    // Pieces too wide for one row go on in the next one.
    void Pieces(const std::vector<std::u16string>& pieces) {
        double x = left_;
        for (const std::u16string& piece : pieces) {
            const std::u16string_view text = std::u16string_view(piece).substr(0, FittingPrefix(piece, INFO_H, right_ - left_));
            if (x > left_ && x + TextWidth(text, INFO_H) > right_) {
                x = left_;
                y_ += INFO_PITCH;
            }
            x = AddText(out_, text, x, y_, INFO_H) + INFO_SPACE;
        }
    }

    void Gap(double height) { y_ += height; }
    CMuList Take() { return std::move(out_); }

private:
    double left_, right_;
    double y_ = 0;
    CMuList out_;
};

}  // namespace

CMuList SetHeader(const Header& header, bool withInfo, double left, double right) {
    HeaderBuilder builder(left, right);
    if (!header.title.empty()) builder.Centred(header.title, TITLE_H, TITLE_PITCH);
    if (!header.subtitle.empty()) builder.Centred(header.subtitle, SUBTITLE_H, SUBTITLE_PITCH);
    std::vector<std::u16string> info;
    if (withInfo) {
        info = {KeyText(header.key)};
        if (header.capo > 0) info.push_back(CapoText(header.key, header.capo));
        if (!IsFreeTime(header.time)) info.push_back(TimeText(header.time));
        if (header.tempo > 0) info.push_back(TempoText(header.tempo));
    }
    std::vector<std::u16string> people;
    if (!header.lyricist.empty()) people.push_back(u"作词：" + header.lyricist);
    if (!header.composer.empty()) people.push_back(u"作曲：" + header.composer);
    if (!info.empty() || !people.empty()) {
        if (!header.title.empty() || !header.subtitle.empty()) builder.Gap(TITLE_INFO_GAP);
        builder.Sides(info, people);
    }
    return builder.Take();
}

}  // namespace tonvela::typeset
