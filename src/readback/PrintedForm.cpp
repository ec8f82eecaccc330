/*
 * Predicts the melody a reading of the page would give, without drawing it: the melody is laid out
 * as the typesetter's timeline, copied column by column and span by span into a PageSong, and
 * rebuilt by MelodyOf. Since the reader ends in the same MelodyOf, whatever that function decides
 * falls out alike on both sides. Object lists stay empty here, as no page objects exist.
 */
#include "readback/PrintedForm.h"

#include <algorithm>

#include "melody/MusicText.h"
#include "melody/Transposition.h"
#include "readback/PageSong.h"
#include "readback/PageTexts.h"
#include "typeset/ColumnExtents.h"
#include "typeset/Timeline.h"

namespace tonvela::readback {

using namespace melody;

namespace {

// The loop also stops at the end of t.graces, so a count reaching past it yields fewer notes. With
// levels 1, 2, 1 the whole run gets 2.
std::vector<PageNote> GracesOf(const typeset::Timeline& t, std::uint32_t first, std::uint32_t count) {
    std::vector<PageNote> graces;
    for (std::uint32_t g = first; g < first + count && g < t.graces.size(); ++g) {
        const typeset::GraceMark& mark = t.graces[g];
        graces.push_back({mark.glyph, mark.octave, mark.accidental, mark.levels, 0, {}});
    }
    // A run of grace notes is underlined as one, as often as its shortest note asks.
    int levels = 0;
    for (const PageNote& grace : graces) levels = std::max(levels, grace.levels);
    for (PageNote& grace : graces) grace.levels = levels;
    return graces;
}

// Turns an index into t.graces into ArcEnd's numbering within the column. With graceFirst 4 and
// graceCount 2, grace 5 becomes 1; with afterFirst 6, grace 7 becomes -3. A grace outside the
// leading run is taken to be in the trailing one.
ArcEnd EndOf(const typeset::Timeline& t, std::size_t column, std::int64_t grace) {
    if (grace < 0) return {column, -1};
    const typeset::Column& c = t.columns[column];
    const auto g = static_cast<std::uint32_t>(grace);
    if (g >= c.graceFirst && g < c.graceFirst + c.graceCount) return {column, grace - c.graceFirst};
    return {column, -2 - (grace - static_cast<std::int64_t>(c.afterFirst))};
}

Header PrintedHeader(const Header& header, bool withInfo) {
    Header printed;
    printed.title = header.title;
    printed.subtitle = header.subtitle;
    printed.composer = header.composer;
    printed.lyricist = header.lyricist;
    printed.chordDiagrams = header.chordDiagrams;
    // Without columns the key, time, tempo and capo keep Header's defaults.
    if (!withInfo) return printed;
    printed.capo = std::clamp(header.capo, 0, MAX_CAPO);
    // Through the printed texts, as the reader sees them.
    printed.key = ParseKeyText(KeyText(header.key)).value_or(Key{});
    // A time whose printed text does not parse as beats over type comes back as free time, as it
    // does when a header shows none.
    printed.time = ParseTimeText(TimeText(header.time)).value_or(FREE_TIME);
    printed.tempo = header.tempo > 0 ? ParseTempoText(TempoText(header.tempo)).value_or(0) : 0;
    return printed;
}

}  // namespace

Melody PrintedForm(const Melody& asMelody) {
    // With a capo the page shows the shapes played, from which the sounding chords follow.
    const Melody melody = FromCapoShapes(WithCapoShapes(asMelody));
    const typeset::Timeline t = typeset::BuildTimeline(melody);
    PageSong song;
    // The timeline must be built first: whether it has columns decides how much of the header is
    // kept.
    song.header = PrintedHeader(melody.header, !t.columns.empty());
    song.verseLabels = t.verseLabels;
    for (std::size_t i = 0; i < t.columns.size(); ++i) {
        const typeset::Column& c = t.columns[i];
        PageColumn& column = song.columns.emplace_back();
        column.kind = c.kind == typeset::ColumnKind::Note  ? PageColumnKind::Note
                      : c.kind == typeset::ColumnKind::Dash ? PageColumnKind::Dash
                                                            : PageColumnKind::Bar;
        column.note = {c.glyph, c.octave, c.accidental, c.levels, c.dots, {}};
        column.fermata = c.fermata;
        column.breath = c.breath;
        column.bar = c.bar;
        column.restBars = c.restBars;
        for (const typeset::ChordMark& chord : t.ChordsAt(c)) column.chords.push_back(chord.text);
        // A bar line's text is its jumps, a note's its changes and own text.
        if (c.kind == typeset::ColumnKind::Bar) column.above = c.label;
        if (c.kind == typeset::ColumnKind::Note) {
            column.above = typeset::AboveText(c);
            if (c.textBelow != nullptr) column.below = *c.textBelow;
            for (std::size_t v = 0; v < t.verseCount; ++v) {
                const Syllable* syllable = t.SyllableAt(c, v);
                // A verse without a syllable here still gets an empty entry, so that the position
                // in the list remains the verse number.
                column.syllables.push_back(syllable != nullptr ? syllable->text : std::u16string{});
                // A hyphen is printed after a syllable whose word goes on, unless the verse ends there.
                column.hyphenAfter.push_back(t.WordGoesOn(c, v) && static_cast<std::int64_t>(i) < t.verseLastColumn[v]);
            }
        }
        column.before = GracesOf(t, c.graceFirst, c.graceCount);
        column.after = GracesOf(t, c.afterFirst, c.afterCount);
    }
    for (const typeset::Span& span : t.spans) {
        PageSpan& page = song.spans.emplace_back();
        // Only slurs carry grace ends; ties, tuplets and endings pass -1 and so end on the column
        // itself.
        page.first = EndOf(t, span.first, span.kind == typeset::SpanKind::Slur ? span.firstGrace : -1);
        page.last = EndOf(t, span.last, span.kind == typeset::SpanKind::Slur ? span.lastGrace : -1);
        page.number = span.number;
        switch (span.kind) {
        // Tie and slur become one kind because both are the same arc on the page; telling them
        // apart is left to MelodyOf.
        case typeset::SpanKind::Tie:
        case typeset::SpanKind::Slur: page.kind = PageSpanKind::Slur; break;
        case typeset::SpanKind::Tuplet: page.kind = PageSpanKind::Tuplet; break;
        case typeset::SpanKind::Volta:
            page.kind = PageSpanKind::Volta;
            if (span.label != nullptr) page.label = *span.label;
            break;
        }
    }
    // The event objects are dropped, since no column or span was given any.
    return MelodyOf(song).melody;
}

}  // namespace tonvela::readback
