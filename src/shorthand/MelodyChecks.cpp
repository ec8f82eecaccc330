/*
 * Compares the bars of a melody with their time signatures, and its verses with the notes that can
 * carry them, adding a warning for each mismatch and leaving the melody as it is. Bars cuts the
 * event list into spans, which CheckBars then judges; CheckVerses walks the events again by
 * itself. The position lists run parallel to the events and verses, and an entry past the end of a
 * list gets a default position.
 */
#include "shorthand/MelodyChecks.h"

#include <optional>

#include "melody/Fraction.h"
#include "melody/MelodyRules.h"

namespace tonvela::shorthand {

using namespace melody;

namespace {

std::u16string TimeText(const TimeSignature& time) { return NumberText(time.beats) + u"/" + NumberText(time.beatType); }

// One bar as the checks see it: its length, the time it was written in, where it ends.
struct BarSpan {
    std::optional<Fraction> length;   // nullopt when it cannot be computed
    TimeSignature time;
    SourcePosition end;               // the bar line, or the last event of an open bar
    bool empty = true;
};

std::vector<BarSpan> Bars(const Melody& melody, const std::vector<SourcePosition>& positions) {
    std::vector<BarSpan> bars;
    BarSpan bar{Fraction{0, 1}, melody.header.time, {}, true};
    std::vector<Fraction> ratios;   // open tuplets' time ratios, innermost last
    // Once one length cannot be computed, the bar's length stays unknown up to its bar line, and
    // CheckBars passes over that bar.
    const auto add = [&bar](std::optional<Fraction> length) {
        bar.empty = false;
        if (bar.length && length) bar.length = Add(*bar.length, *length);
        else bar.length.reset();
    };
    for (std::size_t i = 0; i < melody.events.size(); ++i) {
        const Event& event = melody.events[i];
        const SourcePosition at = i < positions.size() ? positions[i] : SourcePosition{};
        if (const auto* note = std::get_if<Note>(&event)) {
            if (note->grace) continue;
            std::optional<Fraction> length = DottedLength(*note);
            // Nested tuplets multiply: a quarter note in a triplet, three in the space of two,
            // counts 1/4 x 2/3 = 1/6, and a second triplet around it would make that 1/9.
            for (const Fraction& ratio : ratios)
                if (length) length = Multiply(*length, ratio);
            add(length);
            bar.end = at;
        } else if (std::holds_alternative<Dash>(event)) {
            add(DASH_LENGTH);
            bar.end = at;
        } else if (const auto* start = std::get_if<TupletStart>(&event)) {
            const std::optional<Fraction> ratio = MakeFraction(start->inSpaceOf, start->number);
            // A ratio that cannot be formed is pushed as 1, so that the matching TupletEnd removes
            // this entry and not that of an outer tuplet.
            ratios.push_back(ratio.value_or(Fraction{1, 1}));
        } else if (std::holds_alternative<TupletEnd>(event)) {
            if (!ratios.empty()) ratios.pop_back();
        } else if (const auto* change = std::get_if<TimeChange>(&event)) {
            // The new time counts for the whole bar it stands in, even after some notes, and is
            // handed on to the bars that follow.
            bar.time = change->time;
        } else if (std::holds_alternative<Bar>(event)) {
            bar.end = at;
            bars.push_back(bar);
            bar = BarSpan{Fraction{0, 1}, bar.time, {}, true};
        }
    }
    // Notes after the last bar line form a bar too. When nothing follows that line, no further bar
    // is added.
    if (!bar.empty) bars.push_back(bar);
    return bars;
}

void CheckBars(const Melody& melody, const std::vector<SourcePosition>& positions, DiagnosticList& diagnostics) {
    const std::vector<BarSpan> bars = Bars(melody, positions);
    std::optional<std::size_t> first, last;
    for (std::size_t i = 0; i < bars.size(); ++i)
        if (!bars[i].empty) {
            // Bars without notes or dashes are not counted here, so a bar line at the very start
            // does not take the upbeat's place as first bar.
            if (!first) first = i;
            last = i;
        }
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const BarSpan& bar = bars[i];
        const std::optional<Fraction> full = BarLength(bar.time);
        if (bar.empty || !bar.length || !full) continue;
        // In 4/4, five quarter notes are reported wherever the bar stands, while three are let
        // through in the first or last filled bar.
        const int order = Compare(*bar.length, *full);
        if (order == 0) continue;
        // An upbeat bar and the short last bar that completes it are how songs are written.
        if (order < 0 && (i == first || i == last)) continue;
        diagnostics.Warning(bar.end.line, bar.end.column,
                            u"这一小节有 " + BeatsText(*bar.length, bar.time.beatType) + u" 拍，" + TimeText(bar.time) +
                                u" 拍的小节应有 " + NumberText(bar.time.beats) + u" 拍");
    }
}

void CheckVerses(const Melody& melody, const std::vector<SourcePosition>& versePositions, DiagnosticList& diagnostics) {
    std::size_t singable = 0;
    bool tiedFromPrevious = false;
    for (const Event& event : melody.events) {
        const auto* note = std::get_if<Note>(&event);
        if (note == nullptr || note->grace) continue;
        if (TakesSyllable(*note, tiedFromPrevious)) ++singable;
        // Grace notes are passed over before this line, so one standing between two tied notes
        // does not break the tie.
        tiedFromPrevious = note->tieToNext;
    }
    for (std::size_t v = 0; v < melody.verses.size(); ++v) {
        const std::size_t count = melody.verses[v].syllables.size();
        // Skipped notes are in the list as empty syllables and count as well. Ten syllables on
        // eight singable notes are reported as two too many; a verse that is too short gets no
        // warning.
        if (count <= singable) continue;
        const SourcePosition at = v < versePositions.size() ? versePositions[v] : SourcePosition{};
        diagnostics.Warning(at.line, at.column,
                            u"这段歌词有 " + NumberText(static_cast<long long>(count)) + u" 个音节，比可填词的音符多 " +
                                NumberText(static_cast<long long>(count - singable)) + u" 个；多出的不会排出");
    }
}

}  // namespace

std::u16string BeatsText(Fraction length, int unit) {
    // Lengths are parts of a whole note, so 7/8 in quarters is 7/8 x 4 = 7/2, printed as "3又1/2";
    // 1/8 gives "1/2" with no whole number before it. A product that cannot be computed prints as
    // "?".
    const std::optional<Fraction> beats = Multiply(length, Fraction{unit, 1});
    if (!beats || beats->den <= 0) return u"?";
    const std::int64_t whole = beats->num / beats->den;
    const std::int64_t rest = beats->num % beats->den;
    if (rest == 0) return NumberText(whole);
    const std::u16string fraction = NumberText(rest) + u"/" + NumberText(beats->den);
    return whole == 0 ? fraction : NumberText(whole) + u"又" + fraction;
}

void CheckMelody(const Melody& melody, const std::vector<SourcePosition>& eventPositions,
                 const std::vector<SourcePosition>& versePositions, DiagnosticList& diagnostics) {
    CheckBars(melody, eventPositions, diagnostics);
    CheckVerses(melody, versePositions, diagnostics);
}

}  // namespace tonvela::shorthand
