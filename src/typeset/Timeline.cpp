#include "typeset/Timeline.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "melody/Diagnostic.h"
#include "melody/Fraction.h"
#include "melody/MelodyRules.h"
#include "typeset/Upbeat.h"
#include "typeset/RestBars.h"

namespace tonvela::typeset {

using namespace melody;

namespace {

constexpr int MAX_EXTRA_BEATS = 15;   // a long note prints at most this many dashes
constexpr int MAX_LEVELS = 5;       // a 128th; anything shorter prints as one

char16_t GlyphOf(const Note& note) {
    if (note.unpitched) return u'X';
    return static_cast<char16_t>(u'0' + std::clamp(note.degree, 0, 7));
}

bool IsRest(const Note& note) { return !note.unpitched && note.degree == 0; }

// A chord within a column's time stands at least this share and at most this share of the
// way to the next column, so that the room it asks for stays bounded whatever its offset
// (one at or past its note's end stands at the latest).
constexpr double EARLIEST_CHORD_SHARE = 0.125;
constexpr double LATEST_CHORD_SHARE = 0.875;

// Which of `columns` columns of an event `length` long a chord `offset` into it falls in,
// and how far through that column's part; nullopt when it is past the end.
struct ChordTime {
    std::size_t column = 0;
    double share = 0;
};
std::optional<ChordTime> TimeOfChord(Fraction offset, const std::optional<Fraction>& length, std::size_t columns) {
    if (!IsWellFormed(offset) || offset.num <= 0 || !length || length->num <= 0) return ChordTime{};
    const auto count = static_cast<std::int64_t>(columns);
    // offset × columns / length, exactly when it fits, by doubles when not.
    double scaled = ToDouble(offset) / ToDouble(*length) * static_cast<double>(count);
    if (const auto times = Multiply(offset, {count, 1}))
        if (const auto whole = FloorDivide(*times, *length))
            if (const auto before = Multiply(*length, {*whole, 1}))
                if (const auto rest = Subtract(*times, *before))
                    scaled = static_cast<double>(*whole) + ToDouble(*rest) / ToDouble(*length);
    if (!(scaled < static_cast<double>(count))) return std::nullopt;
    const double column = std::floor(scaled);
    return ChordTime{static_cast<std::size_t>(column), scaled - column};
}

// The written type, or a quarter when the melody holds something unusable.
Fraction WrittenOf(const Note& note) {
    if (!IsWellFormed(note.written) || note.written.num <= 0) return {1, 4};
    return note.written;
}

// Underlines for a written type shorter than a quarter: one per halving.
int LevelsOf(Fraction written) {
    const double quarters = ToDouble(written) * 4;
    if (!(quarters > 0) || quarters >= 1) return 0;
    return std::clamp(static_cast<int>(std::lround(-std::log2(quarters))), 0, MAX_LEVELS);
}

// A full bar of `time` in quarters; 0 in free time.
double FullBarQuarters(const TimeSignature& time) {
    if (IsFreeTime(time)) return 0;
    const std::optional<Fraction> length = BarLength(time);
    return length ? ToDouble(*length) * 4 : 0;
}

struct OpenTuplet {
    Fraction ratio;
    int number;
    std::optional<std::size_t> first, last;
    std::optional<std::int64_t> beat;   // the beat its first underlined note falls in
};

// Where a slur starts or ends: a column's digit (grace -1) or one of its grace notes (a
// Timeline::graces index); a grace note before a note not yet reached is `pending`, `grace`
// its index among the waiting ones.
struct SlurEnd {
    std::size_t column = 0;
    std::int64_t grace = -1;
    bool pending = false;
};

class TimelineBuilder {
public:
    explicit TimelineBuilder(const Melody& melody) : melody_(melody) {
        timeline_.columns.reserve(melody.events.size());   // most events are one column
        timeline_.verseCount = std::min(melody.verses.size(), MAX_VERSES);
        timeline_.verseFirstColumn.assign(timeline_.verseCount, -1);
        timeline_.verseLastColumn.assign(timeline_.verseCount, -1);
        timeline_.extenders.resize(timeline_.verseCount);
        openExtenders_.resize(timeline_.verseCount);
        lastSyllable_.assign(timeline_.verseCount, std::nullopt);
        verseCursor_.assign(timeline_.verseCount, 0);
        for (std::size_t v = 0; v < timeline_.verseCount; ++v) timeline_.verseLabels.push_back(melody.verses[v].label);
        time_ = melody.header.time;
        upbeatLead_ = UpbeatLead(melody).value_or(Fraction{0, 1});
        onset_ = upbeatLead_;
    }

    Timeline Build() {
        for (const Event& event : melody_.events) std::visit([this](const auto& e) { On(e); }, event);
        CloseOpenSpans();
        FoldRestBars(timeline_, barTimes_);
        return std::move(timeline_);
    }

private:
    void On(const Note& note) {
        if (note.grace) return OnGrace(note);
        const bool rest = IsRest(note);
        const Fraction written = WrittenOf(note);
        Column column;
        column.glyph = GlyphOf(note);
        column.octave = rest || note.unpitched ? 0 : std::clamp(note.octave, -3, 3);
        column.accidental = rest || note.unpitched ? Accidental::None : note.accidental;
        column.fermata = note.fermata;
        if (!note.textAbove.empty()) column.textAbove = &note.textAbove;
        if (!note.textBelow.empty()) column.textBelow = &note.textBelow;
        column.label = std::move(pendingLabel_);
        pendingLabel_.clear();

        std::optional<Fraction> length = DottedLength(written, std::clamp(note.dots, 0, 3));
        for (const OpenTuplet& t : tuplets_)
            if (length) length = Multiply(*length, t.ratio);

        int extraBeats = 0;
        if (Compare(written, Fraction{1, 2}) >= 0) {
            // A half note or longer prints as a digit and dashes (rests: one 0 per beat).
            const double quarters = length ? std::min(ToDouble(*length) * 4, 64.0) : 1;
            extraBeats = std::clamp(static_cast<int>(std::lround(quarters)) - 1, 0, MAX_EXTRA_BEATS);
        } else {
            column.levels = LevelsOf(written);
            column.dots = std::clamp(note.dots, 0, 3);
            column.slotQuarters = ToDouble(written) * 4;
        }
        column.beats = extraBeats > 0 || !length ? 1 : std::clamp(ToDouble(*length) * 4, 0.0, 64.0);

        const std::size_t index = timeline_.columns.size();
        AssignGroup(column, length);
        AttachGraces(column, index);
        DealSyllables(column, index, note);
        JoinSpans(note, index);
        timeline_.columns.push_back(std::move(column));
        lastWasRest_ = rest;
        if (rest) CloseExtenders();
        else HoldExtenders(index);
        for (int i = 0; i < extraBeats; ++i) AddBeat(rest);
        timeline_.columns.back().breath = note.breathAfter;   // after the note's last beat
        PlaceChords(note.chords, length, index);
    }

    void On(const Dash& dash) {
        // The breath mark follows the note's last beat.
        const bool breath = !timeline_.columns.empty() && std::exchange(timeline_.columns.back().breath, false);
        AddBeat(lastWasRest_);
        timeline_.columns.back().breath = breath;
        PlaceChords(dash.chords, DASH_LENGTH, timeline_.columns.size() - 1);
    }

    // The chords of a note or dash over its columns, from `first` to the last: each over
    // the column its time falls in, at its share of the way to the next; chords at one
    // place are printed as one text.
    void PlaceChords(const std::vector<TimedChord>& chords, const std::optional<Fraction>& length, std::size_t first) {
        if (chords.empty()) return;
        const std::size_t columns = timeline_.columns.size() - first;
        std::vector<std::pair<ChordTime, const TimedChord*>> placed;
        placed.reserve(chords.size());
        for (const TimedChord& chord : chords) {
            ChordTime time = TimeOfChord(chord.offset, length, columns).value_or(ChordTime{columns - 1, 1});
            if (time.share > 0) time.share = std::clamp(time.share, EARLIEST_CHORD_SHARE, LATEST_CHORD_SHARE);
            placed.emplace_back(time, &chord);
        }
        std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
            return a.first.column != b.first.column ? a.first.column < b.first.column : a.first.share < b.first.share;
        });
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const auto& [time, chord] = placed[i];
            Column& column = timeline_.columns[first + time.column];
            const bool sameAsBefore = i > 0 && placed[i - 1].first.column == time.column && placed[i - 1].first.share == time.share;
            if (sameAsBefore) {
                timeline_.chords.back().text += u' ';
                timeline_.chords.back().text += ChordText(chord->symbol);
                continue;
            }
            if (column.chordCount == 0) column.chordFirst = static_cast<std::uint32_t>(timeline_.chords.size());
            timeline_.chords.push_back({ChordText(chord->symbol), time.share});
            ++column.chordCount;
        }
    }

    void On(const Bar& bar) {
        Column column;
        column.kind = ColumnKind::Bar;
        column.bar = bar.kind;
        column.breakAfter = std::exchange(breakPending_, false);
        barTimes_.push_back({timeline_.columns.size(), FullBarQuarters(time_)});
        column.label = std::exchange(pendingBarLabel_, {});
        timeline_.columns.push_back(std::move(column));
        // The first bar starts after the bar lines before the first note; an upbeat's beats
        // are counted as if it had started its missing part earlier.
        onset_ = counted_ ? Fraction{0, 1} : upbeatLead_;
        lastGroupKey_.reset();
    }

    void On(const TupletStart& start) {
        const int number = std::clamp(start.number, 1, 99);
        const std::optional<Fraction> ratio = MakeFraction(std::clamp(start.inSpaceOf, 1, 99), number);
        tuplets_.push_back({ratio.value_or(Fraction{1, 1}), number, std::nullopt, std::nullopt, std::nullopt});
    }

    void On(const TupletEnd&) {
        if (tuplets_.empty()) return;
        const OpenTuplet t = tuplets_.back();
        tuplets_.pop_back();
        if (t.first) timeline_.spans.push_back({SpanKind::Tuplet, *t.first, *t.last, t.number, nullptr});
    }

    void On(const KeyChange& change) { AddLabel(KeyText(change.key)); }
    void On(const TimeChange& change) {
        time_ = change.time;
        if (!IsFreeTime(change.time)) AddLabel(TimeText(change.time));
    }
    void On(const TempoChange& change) { AddLabel(TempoText(change.tempo)); }
    // A sign (segno, coda) marks where the music is taken up: over the next note. A jump
    // (D.C., D.S., To Coda, Fine) is taken at a bar line: the one just written, else the
    // next one.
    void On(const Jump& jump) {
        if (jump.kind == JumpKind::Segno || jump.kind == JumpKind::Coda) return AddLabel(JumpText(jump.kind));
        if (!timeline_.columns.empty() && timeline_.columns.back().kind == ColumnKind::Bar)
            return AppendLabel(timeline_.columns.back().label, JumpText(jump.kind));
        AppendLabel(pendingBarLabel_, JumpText(jump.kind));
    }

    void On(const VoltaStart& start) {
        volta_ = timeline_.columns.size();
        voltaLabel_ = &start.label;
    }
    void On(const VoltaEnd&) {
        if (volta_ && *volta_ < timeline_.columns.size())
            timeline_.spans.push_back({SpanKind::Volta, *volta_, timeline_.columns.size() - 1, 0, voltaLabel_});
        volta_.reset();
    }

    void On(const LineBreak&) {
        if (!timeline_.columns.empty() && timeline_.columns.back().kind == ColumnKind::Bar)
            timeline_.columns.back().breakAfter = true;
        else
            breakPending_ = true;
    }

    void AddLabel(const std::u16string& text) { AppendLabel(pendingLabel_, text); }
    static void AppendLabel(std::u16string& label, const std::u16string& text) {
        if (!label.empty()) label += u' ';
        label += text;
    }

    // One more beat of the note before: a dash, or another "0" after a rest.
    void AddBeat(bool rest) {
        Column column;
        column.kind = rest ? ColumnKind::Note : ColumnKind::Dash;
        column.glyph = u'0';
        column.beats = 1;
        column.label = std::move(pendingLabel_);
        pendingLabel_.clear();
        timeline_.columns.push_back(std::move(column));
        if (!rest) HoldExtenders(timeline_.columns.size() - 1);
        if (onset_) onset_ = Add(*onset_, DASH_LENGTH);
        counted_ = true;
        lastGroupKey_.reset();
    }

    // Underlined notes of one beat (a tuplet counts as one beat) share a group.
    void AssignGroup(Column& column, const std::optional<Fraction>& length) {
        std::optional<std::int64_t> beat;
        if (onset_) beat = FloorDivide(*onset_, BeatGroupLength(time_));
        if (!tuplets_.empty()) {
            OpenTuplet& t = tuplets_.back();
            if (column.levels > 0 && !t.beat) t.beat = beat;
            if (t.beat) beat = t.beat;
        }
        if (onset_ && length) onset_ = Add(*onset_, *length);
        else onset_.reset();
        counted_ = true;

        if (column.levels == 0) {
            lastGroupKey_.reset();
            return;
        }
        if (!beat || !lastGroupKey_ || *lastGroupKey_ != *beat) ++groupCount_;
        column.group = groupCount_;
        lastGroupKey_ = beat ? *beat : -1 - groupCount_;
    }

    // A grace note before the next main note waits for it; one after a note joins the
    // note's last column (its last dash), past any bar lines written since. With no note
    // before it, it leads to the next note instead of being lost. Past MAX_GRACES in a run
    // a grace note is left out, and its slur marks go to the last one kept.
    void OnGrace(const Note& note) {
        const GraceMark mark{GlyphOf(note), std::clamp(note.octave, -3, 3), note.accidental,
                             std::max(1, LevelsOf(WrittenOf(note)))};
        const std::optional<std::size_t> followed = note.graceAfter ? LastSounding() : std::nullopt;
        if (!followed) {
            if (pendingGraces_.size() < MAX_GRACES) pendingGraces_.push_back(mark);
            return JoinSlurs(note, SlurEnd{0, static_cast<std::int64_t>(pendingGraces_.size()) - 1, true});
        }
        Column& column = timeline_.columns[*followed];
        if (column.afterCount < MAX_GRACES) {
            if (column.afterCount == 0) column.afterFirst = static_cast<std::uint32_t>(timeline_.graces.size());
            timeline_.graces.push_back(mark);
            ++column.afterCount;
        }
        JoinSlurs(note, SlurEnd{*followed, static_cast<std::int64_t>(column.afterFirst + column.afterCount) - 1, false});
    }

    // The last note, rest or dash column, before the bar lines that follow it.
    std::optional<std::size_t> LastSounding() const {
        for (std::size_t i = timeline_.columns.size(); i-- > 0;)
            if (timeline_.columns[i].kind != ColumnKind::Bar) return i;
        return std::nullopt;
    }

    void AttachGraces(Column& column, std::size_t index) {
        column.graceFirst = static_cast<std::uint32_t>(timeline_.graces.size());
        column.graceCount = static_cast<std::uint32_t>(pendingGraces_.size());
        if (column.graceCount > 0) ResolvePendingGraces(index, column.graceFirst, column.graceCount);
    }

    // Grace notes before a note that never comes follow the last note instead.
    void AttachLeftoverGraces() {
        const std::optional<std::size_t> followed = LastSounding();
        if (pendingGraces_.empty() || !followed) return;
        Column& column = timeline_.columns[*followed];
        if (column.afterCount == 0) column.afterFirst = static_cast<std::uint32_t>(timeline_.graces.size());
        const auto count = static_cast<std::uint32_t>(std::min(pendingGraces_.size(), MAX_GRACES - column.afterCount));
        column.afterCount += count;
        ResolvePendingGraces(*followed, column.afterFirst + column.afterCount - count, count);
    }

    // The waiting grace notes become `count` graces from `first` on, of column `index`:
    // the slurs that start or end on them now know where.
    void ResolvePendingGraces(std::size_t index, std::uint32_t first, std::uint32_t count) {
        timeline_.graces.insert(timeline_.graces.end(), pendingGraces_.begin(), pendingGraces_.begin() + count);
        pendingGraces_.clear();
        const auto resolve = [&](SlurEnd& end) {
            if (!end.pending) return;
            end = SlurEnd{index, first + std::min<std::int64_t>(end.grace, static_cast<std::int64_t>(count) - 1), false};
        };
        for (SlurEnd& open : openSlurs_) resolve(open);
        for (auto& [from, to] : waitingSlurs_) {
            resolve(from);
            resolve(to);
            AddSlur(from, to);
        }
        waitingSlurs_.clear();
    }

    void DealSyllables(Column& column, std::size_t index, const Note& note) {
        const bool tied = tieFrom_.has_value();
        if (!TakesSyllable(note, tied) || timeline_.verseCount == 0) return;
        bool any = false;
        const std::size_t first = timeline_.lyrics.size();
        for (std::size_t v = 0; v < timeline_.verseCount; ++v) {
            const Verse& verse = melody_.verses[v];
            const Syllable* syllable = nullptr;
            if (verseCursor_[v] < verse.syllables.size()) {
                syllable = &verse.syllables[verseCursor_[v]++];
                if (syllable->text.empty()) {
                    // A skipped note inside a word joins the syllables on either side of it.
                    if (syllable->hyphenAfter && lastSyllable_[v]) timeline_.wordGoesOn[*lastSyllable_[v]] = true;
                    syllable = nullptr;
                }
            }
            if (syllable != nullptr) {
                if (timeline_.verseFirstColumn[v] < 0) timeline_.verseFirstColumn[v] = static_cast<std::int64_t>(index);
                timeline_.verseLastColumn[v] = static_cast<std::int64_t>(index);
                lastSyllable_[v] = timeline_.lyrics.size();
                CloseExtender(v);
                // Within a word the hyphen says the syllable goes on; the line is for its end.
                if (syllable->extend && !syllable->hyphenAfter) openExtenders_[v] = Extender{index, index};
            }
            timeline_.lyrics.push_back(syllable);
            timeline_.wordGoesOn.push_back(syllable != nullptr && syllable->hyphenAfter);
            any = any || syllable != nullptr;
        }
        if (any) {
            column.lyricFirst = static_cast<std::int64_t>(first);
        } else {
            timeline_.lyrics.resize(first);
            timeline_.wordGoesOn.resize(first);
        }
    }

    // The held syllables reach column `index`, a note or dash that sounds.
    void HoldExtenders(std::size_t index) {
        for (std::optional<Extender>& open : openExtenders_)
            if (open) open->last = index;
    }
    // A syllable's hold ends at the next syllable of its verse, a rest or the song's end; a
    // syllable held over nothing past its own note gets no line.
    void CloseExtender(std::size_t verse) {
        std::optional<Extender>& open = openExtenders_[verse];
        if (open && open->last > open->first) timeline_.extenders[verse].push_back(*open);
        open.reset();
    }
    void CloseExtenders() {
        for (std::size_t v = 0; v < openExtenders_.size(); ++v) CloseExtender(v);
    }

    void JoinSpans(const Note& note, std::size_t index) {
        if (tieFrom_) timeline_.spans.push_back({SpanKind::Tie, *tieFrom_, index, 0, nullptr});
        tieFrom_.reset();
        if (note.tieToNext && !IsRest(note)) tieFrom_ = index;
        JoinSlurs(note, SlurEnd{index, -1, false});
        for (OpenTuplet& t : tuplets_) {
            if (!t.first) t.first = index;
            t.last = index;
        }
    }

    // Slurs nest: an end closes the innermost open slur.
    void JoinSlurs(const Note& note, const SlurEnd& at) {
        if (note.slurEnd && !openSlurs_.empty()) {
            const SlurEnd from = openSlurs_.back();
            openSlurs_.pop_back();
            if (at.pending)
                waitingSlurs_.emplace_back(from, at);
            else
                AddSlur(from, at);
        }
        if (note.slurStart) openSlurs_.push_back(at);
    }

    void AddSlur(const SlurEnd& from, const SlurEnd& to) {
        if (from.pending || to.pending || (from.column == to.column && from.grace == to.grace)) return;
        timeline_.spans.push_back({SpanKind::Slur, from.column, to.column, 0, nullptr, from.grace, to.grace});
    }

    void CloseOpenSpans() {
        AttachLeftoverGraces();
        // Marks after the last note or bar line stand over the last column.
        if (!timeline_.columns.empty())
            for (std::u16string* pending : {&pendingLabel_, &pendingBarLabel_})
                if (!pending->empty()) AppendLabel(timeline_.columns.back().label, std::exchange(*pending, {}));
        CloseExtenders();
        while (!tuplets_.empty()) On(TupletEnd{});
        On(VoltaEnd{});
    }

    const Melody& melody_;
    Timeline timeline_;
    // Only the underline groups follow the time signature (free time: quarter beats); bars
    // are as long as they are written, none is measured against a full bar.
    TimeSignature time_;
    std::optional<Fraction> onset_;   // in the bar; unknown after an overflow, until the next bar
    Fraction upbeatLead_;             // what the first bar lacks, before its first note
    bool counted_ = false;            // a note has been placed in a bar
    int groupCount_ = 0;
    std::optional<std::int64_t> lastGroupKey_;
    std::vector<OpenTuplet> tuplets_;
    std::vector<GraceMark> pendingGraces_;
    std::u16string pendingLabel_;
    std::u16string pendingBarLabel_;   // jumps waiting for the bar line they are taken at
    std::optional<std::size_t> tieFrom_;
    std::vector<SlurEnd> openSlurs_;
    std::vector<std::pair<SlurEnd, SlurEnd>> waitingSlurs_;   // slurs ending on a pending grace note
    std::optional<std::size_t> volta_;
    const std::u16string* voltaLabel_ = nullptr;
    std::vector<std::size_t> verseCursor_;
    std::vector<std::optional<Extender>> openExtenders_;   // per verse: a held syllable's line so far
    std::vector<std::optional<std::size_t>> lastSyllable_;  // per verse: its last syllable's lyrics entry
    std::vector<BarTime> barTimes_;
    bool breakPending_ = false;
    bool lastWasRest_ = false;
};

}  // namespace

Timeline BuildTimeline(const Melody& melody) { return TimelineBuilder(melody).Build(); }

}  // namespace tonvela::typeset
