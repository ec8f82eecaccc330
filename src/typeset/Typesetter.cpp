#include "typeset/Typesetter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "melody/Transposition.h"
#include "typeset/ChordDiagrams.h"
#include "typeset/HeaderSetter.h"
#include "typeset/LineSetter.h"
#include "typeset/LineSpacing.h"
#include "typeset/Metrics.h"
#include "typeset/Timeline.h"

namespace tonvela::typeset {

using namespace melody;

namespace {

// Settings as the typesetter can use them, whatever was asked: finite, margins inside the
// page, a page tall enough for something.
LayoutSettings Sane(LayoutSettings s) {
    const auto finite = [](double v, double fallback) { return std::isfinite(v) ? v : fallback; };
    const LayoutSettings d;
    s.pageHeight = std::max(finite(s.pageHeight, d.pageHeight), metrics::MIN_PAGE_H);
    s.marginLeft = std::clamp(finite(s.marginLeft, d.marginLeft), 0.0, metrics::MAX_SIDE_MARGIN);
    s.marginRight = std::clamp(finite(s.marginRight, d.marginRight), 0.0, metrics::MAX_SIDE_MARGIN);
    s.marginTop = std::clamp(finite(s.marginTop, d.marginTop), 0.0, s.pageHeight / 4);
    s.marginBottom = std::clamp(finite(s.marginBottom, d.marginBottom), 0.0, s.pageHeight / 4);
    s.top = std::clamp(finite(s.top, d.top), 0.0, metrics::MAX_TOP);
    return s;
}

// Moves blocks down the pages: a block that would cross the bottom margin starts on the
// next page, below its top margin.
class PageFlow {
public:
    explicit PageFlow(const LayoutSettings& s) : s_(s), cursor_(s.top) {}

    // Where a block `height` tall goes: its top edge.
    double Place(double height) {
        KeepTogether(height);
        const double top = cursor_;
        cursor_ += height;
        return top;
    }
    // Starts the next page unless `height` fits below the cursor on this one (or this page
    // is still empty): blocks that must stand on one page.
    void KeepTogether(double height) {
        double page = std::floor(cursor_ / s_.pageHeight);
        if (cursor_ < page * s_.pageHeight + s_.marginTop) cursor_ = page * s_.pageHeight + s_.marginTop;
        if (cursor_ + height > (page + 1) * s_.pageHeight - s_.marginBottom && cursor_ > page * s_.pageHeight + s_.marginTop) {
            page += 1;
            cursor_ = page * s_.pageHeight + s_.marginTop;
        }
    }
    void Gap(double gap) { cursor_ += gap; }

private:
    LayoutSettings s_;
    double cursor_;
};

double Height(const CMuList& block) {
    double top = std::numeric_limits<double>::infinity(), bottom = -top;
    for (const auto& object : block) {
        top = std::min(top, object->y);
        bottom = std::max(bottom, object->y + object->cy);
    }
    return block.empty() ? 0 : bottom - top;
}

// Appends a block set at relative heights, moved to its place on the pages.
void AppendBlock(SetSong& song, CMuList block, PageFlow& flow, bool header) {
    if (block.empty()) return;
    double top = std::numeric_limits<double>::infinity(), bottom = -top;
    for (const auto& object : block) {
        top = std::min(top, object->y);
        bottom = std::max(bottom, object->y + object->cy);
    }
    const double shift = flow.Place(bottom - top) - top;
    SetBlock info{song.objects.size(), 0, top + shift, bottom + shift, header};
    for (auto& object : block.ReleaseAll()) {
        object->y += shift;
        song.objects.Append(std::move(object));
    }
    info.endObject = song.objects.size();
    song.blocks.push_back(info);
    song.bottom = std::max(song.bottom, info.bottom);
}

// The blocks that open a song: its header, the diagram rows of a guitar song sheet, then the
// first line of music. They stand on one page, so that no title is left at a page's foot.
class SongOpening {
public:
    void Add(CMuList block, double gapAfter) {
        if (block.empty()) return;
        height_ += Height(block) + gapAfter;
        blocks_.push_back({std::move(block), gapAfter});
    }
    // Its blocks, on the page where they and a first line `firstLine` tall fit.
    void AppendTo(SetSong& song, PageFlow& flow, double firstLine) {
        flow.KeepTogether(height_ + firstLine);
        for (auto& [block, gap] : blocks_) {
            AppendBlock(song, std::move(block), flow, true);
            flow.Gap(gap);
        }
    }

private:
    std::vector<std::pair<CMuList, double>> blocks_;
    double height_ = 0;
};

}  // namespace

SetSong SetMelody(const Melody& asMelody, const LayoutSettings& asked) {
    // With a capo the chords are printed as the shapes played.
    const Melody shaped = asMelody.header.capo > 0 ? WithCapoShapes(asMelody) : Melody{};
    const Melody& melody = asMelody.header.capo > 0 ? shaped : asMelody;
    const LayoutSettings settings = Sane(asked);
    const double left = settings.marginLeft;
    const double right = std::max(left + metrics::MIN_LINE_W, 1.0 - settings.marginRight);
    SetSong song;
    song.bottom = settings.top;
    PageFlow flow(settings);

    const Timeline timeline = BuildTimeline(melody);
    SongOpening opening;
    opening.Add(SetHeader(melody.header, !timeline.columns.empty(), left, right), metrics::HEADER_GAP);
    if (melody.header.chordDiagrams) {
        const std::vector<SongChord> chords = SongChords(melody);
        std::vector<ChordSymbol> symbols;
        for (const SongChord& chord : chords) symbols.push_back(chord.symbol);
        SetDiagrams diagrams = SetChordDiagrams(symbols, left, right);
        for (CMuList& row : diagrams.rows) opening.Add(std::move(row), metrics::DIAGRAM_ROW_GAP);
        for (const std::size_t k : diagrams.unknown)
            song.warnings.push_back({chords[k].event, u"和弦图：没有「" + ChordText(symbols[k]) + u"」的指法，只写了和弦名"});
    }
    const std::vector<LineLayout> lines = SpaceLines(timeline, left, right);
    const std::vector<std::vector<std::size_t>> spans = SpansByLine(timeline, lines);
    CMuList firstLine = lines.empty() ? CMuList() : SetLine(timeline, lines[0], spans[0], left, right);
    const double firstHeight = Height(firstLine);
    opening.AppendTo(song, flow, firstHeight);
    for (std::size_t l = 0; l < lines.size(); ++l) {
        AppendBlock(song, l == 0 ? std::move(firstLine) : SetLine(timeline, lines[l], spans[l], left, right), flow, false);
        flow.Gap(metrics::LINE_GAP);
    }
    return song;
}

}  // namespace tonvela::typeset
