/*
 * Builds a melody, a flat run of events with the page objects behind each, from a song laid out in
 * columns. A builder first walks the columns left to right and appends the events of each. It then
 * turns arcs into tie and slur flags on notes already written, and last deals the syllables out to
 * verses. The later passes find their notes through event positions recorded for each column,
 * which stay true because events are only appended, never inserted or removed.
 */
#include "readback/PageSong.h"

#include <algorithm>

#include "melody/ChordSymbol.h"
#include "melody/MelodyRules.h"
#include "readback/PageTexts.h"
#include "shorthand/WholeBarRest.h"

namespace tonvela::readback {

using namespace melody;

namespace {

// A written type from its underlines: a quarter halved once per line (five at most).
Fraction WrittenOf(int levels) { return Fraction{1, std::int64_t{4} << std::clamp(levels, 0, 5)}; }

// An unpitched note gets degree 1 as a filler, and both it and a rest (degree 0) drop any octave
// or accidental the page gave them. Octave and dots are clamped, so a page octave of 5 becomes 3.
// Two underlines give a written type of 1/16.
Note NoteOf(const PageNote& page) {
    Note note;
    note.unpitched = page.glyph == u'X';
    note.degree = note.unpitched ? 1 : page.glyph - u'0';
    note.octave = note.unpitched || note.degree == 0 ? 0 : std::clamp(page.octave, -3, 3);
    note.accidental = note.unpitched || note.degree == 0 ? Accidental::None : page.accidental;
    note.written = WrittenOf(page.levels);
    note.dots = std::clamp(page.dots, 0, 3);
    return note;
}

// Splits each text at spaces and parses each word as a chord at offset zero. Runs of spaces yield
// no empty chords: "C  Am" gives C, then an empty word that is passed over, then Am.
std::vector<TimedChord> ChordsOf(const std::vector<std::u16string>& texts) {
    std::vector<TimedChord> chords;
    for (const std::u16string& text : texts) {
        std::u16string_view rest = text;
        while (!rest.empty()) {
            const std::size_t space = std::min(rest.find(u' '), rest.size());
            if (space > 0) chords.push_back({ParseChordSymbol(rest.substr(0, space)), {0, 1}});
            // The minimum matters for the last word, where no space follows: removing more than
            // the view holds is undefined.
            rest.remove_prefix(std::min(space + 1, rest.size()));
        }
    }
    return chords;
}

// Whether an arc from `a` to `b` is a tie: it joins the digits of two notes of one pitch
// with no note between (a tie and such a slur print alike).
bool IsTie(const PageSong& song, const PageSpan& span) {
    const ArcEnd& a = span.first;
    const ArcEnd& b = span.last;
    // A grace value of -1 means the column's own note, so arcs touching a grace note are never
    // ties.
    if (a.grace != -1 || b.grace != -1 || a.column >= b.column || b.column >= song.columns.size()) return false;
    const PageColumn& from = song.columns[a.column];
    const PageColumn& to = song.columns[b.column];
    if (from.kind != PageColumnKind::Note || to.kind != PageColumnKind::Note) return false;
    if (from.note.glyph == u'0' || from.note.glyph != to.note.glyph || from.note.octave != to.note.octave) return false;
    // Dashes and bar lines may stand between, so a note held over a bar line still counts as tied.
    for (std::size_t c = a.column + 1; c < b.column; ++c)
        if (song.columns[c].kind == PageColumnKind::Note) return false;
    return true;
}

// Holds the state of one conversion. Events and their object lists grow in step through Add, so
// one position serves both, and placed_ gains one entry per column, so a column number indexes it
// directly.
class Builder {
public:
    explicit Builder(const PageSong& song) : song_(song) {
        const std::size_t n = song.columns.size();
        starts_.resize(n);
        ends_.resize(n);
        for (std::size_t s = 0; s < song.spans.size(); ++s) {
            const PageSpan& span = song.spans[s];
            // A span left out here is neither opened nor closed, so the start and end events stay
            // paired.
            if (span.first.column >= n || span.last.column >= n || span.first.column > span.last.column) continue;
            starts_[span.first.column].push_back(s);
            ends_[span.last.column].push_back(s);
        }
        // Outer spans open first and close last.
        for (auto& list : starts_)
            std::stable_sort(list.begin(), list.end(), [&song](std::size_t a, std::size_t b) {
                // Of spans 2 to 9 and 2 to 4, the one reaching column 9 opens first.
                return song.spans[a].last.column > song.spans[b].last.column;
            });
        for (auto& list : ends_)
            std::stable_sort(list.begin(), list.end(), [&song](std::size_t a, std::size_t b) {
                // Of spans 2 to 9 and 6 to 9, the one begun at column 6 closes first.
                return song.spans[a].first.column > song.spans[b].first.column;
            });
    }

    // Call once, as the result is moved out. Arcs need the events of all columns, and verses need
    // the tie flags that the arcs set.
    BuiltMelody Build() {
        out_.melody.header = song_.header;
        time_ = song_.header.time;
        for (std::size_t c = 0; c < song_.columns.size(); ++c) Column(c);
        MarkArcs();
        Verses();
        return std::move(out_);
    }

private:
    std::size_t Add(Event event, Objects objects) {
        // Keeps time_ current as changes are written, since a multi-bar rest is filled by the time
        // in force at its column.
        if (const TimeChange* change = std::get_if<TimeChange>(&event)) time_ = change->time;
        // Grace notes, time changes and span marks leave the flag as it was: only a main note or a
        // dash ends the state of standing just after a bar line.
        if (std::holds_alternative<Bar>(event)) afterBar_ = true;
        else if (const Note* note = std::get_if<Note>(&event); (note != nullptr && !note->grace) || std::holds_alternative<Dash>(event))
            afterBar_ = false;
        out_.melody.events.push_back(std::move(event));
        out_.eventObjects.push_back(std::move(objects));
        return out_.melody.events.size() - 1;
    }

    // Takes one kind at a time so that the caller can put grace notes between the two: leading
    // graces fall inside an ending but outside a tuplet that starts on the same note.
    void OpenSpans(std::size_t c, PageSpanKind kind) {
        for (std::size_t s : starts_[c]) {
            const PageSpan& span = song_.spans[s];
            if (span.kind != kind) continue;
            if (kind == PageSpanKind::Volta) Add(VoltaStart{span.label}, span.objects);
            else Add(TupletStart{span.number, UsualInSpaceOf(span.number)}, span.objects);
        }
    }
    void CloseSpans(std::size_t c, PageSpanKind kind) {
        for (std::size_t s : ends_[c]) {
            const PageSpan& span = song_.spans[s];
            if (span.kind != kind) continue;
            // The end event carries no objects, because the span's objects went with its start.
            if (kind == PageSpanKind::Volta) Add(VoltaEnd{}, {});
            else Add(TupletEnd{}, {});
        }
    }

    // Writes graces in page order and records their event positions, which EventAt later uses to
    // attach arcs. A grace is at least an eighth, whatever its underlines, and has no dots.
    void Graces(const std::vector<PageNote>& graces, bool after, std::vector<std::size_t>& events) {
        for (const PageNote& page : graces) {
            Note note = NoteOf(page);
            note.grace = true;
            note.graceAfter = after;
            note.written = WrittenOf(std::max(1, page.levels));
            note.dots = 0;
            events.push_back(Add(note, page.objects));
        }
    }

    void Column(std::size_t c) {
        const PageColumn& column = song_.columns[c];
        // The reference stays valid because nothing else is appended to placed_ until the next
        // column. Both branches below must set main, since the text objects and the later passes
        // rely on it.
        Placed& placed = placed_.emplace_back();
        if (column.kind != PageColumnKind::Bar) {
            const AboveParts above = ParseAboveText(column.above);
            // Must come before the whole-bar rests are worked out: a time change printed above
            // this column already applies to them.
            for (const Event& change : above.changes) Add(change, {});
            OpenSpans(c, PageSpanKind::Volta);
            Graces(column.before, false, placed.before);
            OpenSpans(c, PageSpanKind::Tuplet);
            // A count of 3 writes the filling rests three times with two bar lines between. If no
            // filling is returned, the column is written as an ordinary note or dash.
            const std::vector<Note> wholeBar = column.restBars > 1 ? shorthand::WholeBarRests(time_) : std::vector<Note>{};
            if (!wholeBar.empty()) {
                // A multi-bar rest: its bars, each of the rests that fill it, plain bar lines between.
                bool first = true;
                for (int bar = 0; bar < column.restBars; ++bar) {
                    if (bar > 0) Add(Bar{BarKind::Single}, {});
                    for (const Note& rest : wholeBar) {
                        // Only the first rest carries the page objects and stands for the column,
                        // so the objects are not claimed twice.
                        const std::size_t event = Add(rest, first ? column.note.objects : Objects{});
                        if (first) placed.main = event;
                        first = false;
                    }
                }
            } else if (column.kind == PageColumnKind::Note) {
                Note note = NoteOf(column.note);
                note.fermata = column.fermata;
                note.chords = ChordsOf(column.chords);
                note.textAbove = std::u16string(above.text);
                note.textBelow = column.below;
                placed.main = Add(note, column.note.objects);
                // Dash columns leave this alone, so a breath mark on the last dash of a held note
                // still reaches that note.
                lastNote_ = placed.main;
            } else {
                placed.main = Add(Dash{ChordsOf(column.chords)}, column.note.objects);
            }
            // The breath mark follows the note's last beat: it is the note's.
            if (column.breath && lastNote_) std::get<Note>(out_.melody.events[*lastNote_]).breathAfter = true;
            Graces(column.after, true, placed.after);
            CloseSpans(c, PageSpanKind::Tuplet);
            CloseSpans(c, PageSpanKind::Volta);
        } else {
            // A jump printed at a bar line is taken there: written before it, as it is read
            // aloud ("1 \fine |"), unless a bar line stands just before, which would take it.
            const std::vector<Event> jumps = ParseAboveText(column.above).changes;
            // Read once, before the bar is added: that sets afterBar_, and testing it afresh below
            // would write the jumps a second time.
            const bool before = !afterBar_;
            if (before)
                for (const Event& jump : jumps) Add(jump, {});
            OpenSpans(c, PageSpanKind::Volta);
            placed.main = Add(Bar{column.bar}, column.note.objects);
            CloseSpans(c, PageSpanKind::Volta);
            if (!before)
                for (const Event& jump : jumps) Add(jump, {});
        }
        if (!column.textObjects.empty()) {
            Objects& objects = out_.eventObjects[placed.main];
            objects.insert(objects.end(), column.textObjects.begin(), column.textObjects.end());
        }
    }

    // The event of an arc's end, when it is a note's.
    std::optional<std::size_t> EventAt(const ArcEnd& end) const {
        if (end.column >= placed_.size()) return std::nullopt;
        const Placed& placed = placed_[end.column];
        std::size_t event = placed.main;
        // Decodes the grace number: 0 and up count the graces before the note, -1 is the note
        // itself, and -2 and down count those after it, so -2 is the first and -3 the second.
        if (end.grace >= 0) {
            const auto g = static_cast<std::size_t>(end.grace);
            if (g >= placed.before.size()) return std::nullopt;
            event = placed.before[g];
        } else if (end.grace <= -2) {
            const auto g = static_cast<std::size_t>(-2 - end.grace);
            if (g >= placed.after.size()) return std::nullopt;
            event = placed.after[g];
        }
        // An arc that ends on a dash or a bar line has no note to flag and is dropped by the
        // caller.
        if (!std::holds_alternative<Note>(out_.melody.events[event])) return std::nullopt;
        return event;
    }
    Note& NoteOfEvent(std::size_t event) { return std::get<Note>(out_.melody.events[event]); }

    // A note holds one start and one end of a slur, and an end closes the slur begun last:
    // of slurs that share an end or cross, the first (and outermost) is kept, so that the
    // flags say again exactly the slurs kept.
    void MarkArcs() {
        std::vector<std::pair<std::size_t, std::size_t>> slurs;
        for (const PageSpan& span : song_.spans) {
            if (span.kind != PageSpanKind::Slur) continue;
            const auto from = EventAt(span.first), to = EventAt(span.last);
            if (!from || !to || *from == *to) continue;
            // Ties skip the slur list, so a note can hold a tie and a slur start together.
            if (IsTie(song_, span)) {
                NoteOfEvent(*from).tieToNext = true;
                continue;
            }
            // Ordered by event position, since the walk below relies on each slur starting before
            // it ends.
            slurs.emplace_back(std::min(*from, *to), std::max(*from, *to));
        }
        // By start, the longer first, so an outer slur is seen before those inside it.
        std::sort(slurs.begin(), slurs.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first < b.first : a.second > b.second;
        });
        std::vector<std::size_t> open;   // the ends of the slurs kept that are still open
        for (const auto& [from, to] : slurs) {
            while (!open.empty() && open.back() <= from) open.pop_back();
            // Slurs that ended at or before this start are already off the stack, so 2 to 5 and 5
            // to 9 are both kept.
            Note& start = NoteOfEvent(from);
            Note& end = NoteOfEvent(to);
            // Kept slurs nest, so the innermost end is at the back and is the only one to check.
            // With 2 to 9 kept, 2 to 5 fails on the shared start, 4 to 11 fails because 11 lies
            // past 9, and 6 to 8 is kept.
            if (start.slurStart || end.slurEnd || (!open.empty() && to > open.back())) continue;
            start.slurStart = true;
            end.slurEnd = true;
            open.push_back(to);
        }
    }

    void Verses() {
        std::size_t verses = 0;
        for (const PageColumn& column : song_.columns) verses = std::max(verses, column.syllables.size());
        verses = std::min(verses, MAX_VERSES);
        for (std::size_t v = 0; v < verses; ++v) {
            Verse verse;
            if (v < song_.verseLabels.size()) verse.label = song_.verseLabels[v];
            bool tied = false;
            for (std::size_t c = 0; c < placed_.size(); ++c) {
                if (song_.columns[c].kind != PageColumnKind::Note) continue;
                // Safe to get as a Note: a note column's main event is its note or the first rest
                // of a multi-bar rest, and rests are notes of degree 0.
                const Note& note = std::get<Note>(out_.melody.events[placed_[c].main]);
                if (TakesSyllable(note, tied)) {
                    const auto& syllables = song_.columns[c].syllables;
                    const auto& hyphens = song_.columns[c].hyphenAfter;
                    // A note with no syllable printed still gets an empty entry, which keeps the
                    // following syllables on their own notes.
                    verse.syllables.push_back({v < syllables.size() ? syllables[v] : std::u16string{},
                                               v < hyphens.size() && hyphens[v], false});
                }
                // Updated at each note column, even one that took no syllable. Bars and dashes are
                // passed over, so a tie across a bar line still counts.
                tied = note.tieToNext;
            }
            while (!verse.syllables.empty() && verse.syllables.back().text.empty()) verse.syllables.pop_back();
            // Empty entries are trimmed from the tail only. A verse left with none is not added,
            // and later verses then move up, each with its own label.
            if (!verse.syllables.empty()) out_.melody.verses.push_back(std::move(verse));
        }
    }

    struct Placed {
        // Positions in the event list: the column's own event, then its graces on either side.
        std::size_t main = 0;
        std::vector<std::size_t> before, after;
    };

    // Held by reference, so the song must outlive the builder.
    const PageSong& song_;
    BuiltMelody out_;
    TimeSignature time_;                 // the time that stands at the column being built
    bool afterBar_ = false;              // no note or dash since the last bar line
    // For each column, positions in the song's spans. Slurs are listed too, but opening and
    // closing pass over them.
    std::vector<std::vector<std::size_t>> starts_, ends_;
    std::vector<Placed> placed_;
    // Empty until the first main note, so a breath mark before it is ignored.
    std::optional<std::size_t> lastNote_;
};

}  // namespace

// Gives 3 for 2 and 4, 1 for anything up to 1, and otherwise the largest power of two below the
// number: 3 gives 2, 5 to 8 give 4, and 9 gives 8.
int UsualInSpaceOf(int number) {
    if (number == 2 || number == 4) return 3;
    if (number <= 1) return 1;
    int power = 1;
    while (power * 2 < number) power *= 2;
    return power;
}

BuiltMelody MelodyOf(const PageSong& song) { return Builder(song).Build(); }

}  // namespace tonvela::readback
