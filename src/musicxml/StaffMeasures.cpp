/*
 * Turns a melody's flat list of events into measures of staff items. The Builder first prepares
 * pitches, key, clef and lyrics, then walks the events once in order and appends to the last
 * measure, which is the open one; a bar line closes it and opens the next. A note takes the dashes
 * after it and may become several tied notes. Open tuplets, slurs, ties, the current key and the
 * last note placed are carried from event to event, so the order of the walk decides the result.
 */
#include "musicxml/StaffMeasures.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <map>

#include "melody/ChordSymbol.h"
#include "melody/Fraction.h"
#include "melody/MelodyRules.h"
#include "melody/Pitch.h"
#include "musicxml/KeySpelling.h"

namespace tonvela::musicxml {

namespace {

using melody::Event;
using melody::Note;

// The floor for splitting a length, where a smaller remainder is dropped, and the stand-by when a
// dotted length cannot be computed.
constexpr Fraction SHORTEST{1, 1024};
constexpr char STEPS[] = "CDEFGAB";

// The clef by the octave of the unmarked 1: the staff the song's notes mostly sit on.
struct ClefRange {
    int lowestOctave;
    StaffClef clef;
};
// Rows run from the highest bound down and the first match wins: octave 5 misses 6 and takes the
// row of 4, octave 2 falls to the last row. In another order a low bound would hide the higher
// ones.
constexpr std::array<ClefRange, 4> CLEFS{{
    {6, {'G', 2, 1}},
    {4, {'G', 2, 0}},
    {3, {'F', 4, 0}},
    {-99, {'F', 4, -1}},
}};

StaffClef ClefOf(int referenceOctave) {
    for (const ClefRange& range : CLEFS)
        if (referenceOctave >= range.lowestOctave) return range.clef;
    return CLEFS.back().clef;
}

// C++ division truncates toward zero, so -1 / 7 is 0; here it is -1, which puts a letter below
// octave 0 in the octave beneath it.
int FloorDiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// The figures of an ending's label as <ending number> says them: "1." is 1, "1.2." and
// "1, 2" are "1, 2"; a label without one has none.
std::string EndingNumber(const std::u16string& label) {
    std::string number;
    std::string figure;
    // Ends the figure being collected: leading zeros go, so "007" gives 7 and "0" gives nothing,
    // and a figure of more than four digits is left out.
    const auto flush = [&] {
        while (!figure.empty() && figure.front() == '0') figure.erase(figure.begin());
        if (!figure.empty() && figure.size() <= 4) number += (number.empty() ? "" : ", ") + figure;
        figure.clear();
    };
    for (const char16_t ch : label) {
        if (ch >= u'0' && ch <= u'9')
            figure += char(ch);
        else
            flush();
    }
    // A label that ends in a digit has no separator after it; without this call "1, 2" would lose
    // its 2.
    flush();
    return number;
}

// The written values of a length, longest first, tied where one value does not say it.
std::vector<Written> Pieces(Fraction length) {
    // Takes the value WrittenOf finds, subtracts it and goes on with the rest, until the rest is
    // under SHORTEST, has no written value or cannot be computed.
    std::vector<Written> pieces;
    Written piece;
    while (melody::Compare(length, SHORTEST) >= 0 && WrittenOf(length, piece)) {
        pieces.push_back(piece);
        const std::optional<Fraction> left = melody::Subtract(length, LengthOf(piece));
        if (!left) break;
        length = *left;
    }
    // The list must not be empty: AddNote puts lyrics, fermata and tuplet starts on the first
    // piece, and with no piece the note would vanish.
    if (pieces.empty()) pieces.push_back({SHORTEST, 0});
    return pieces;
}

// A product that cannot be computed becomes zero, while a failed sum below keeps its first
// operand.
Fraction Times(Fraction a, Fraction b) { return melody::Multiply(a, b).value_or(Fraction{0, 1}); }
Fraction Plus(Fraction a, Fraction b) { return melody::Add(a, b).value_or(a); }

// Holds the melody by reference, so the melody must outlive it, and serves for one Run, which
// moves the score out. There is at least one measure from the constructor on, which Current()
// relies on.
class Builder {
public:
    explicit Builder(const melody::Melody& melody)
        : melody_(melody), midi_(melody::MidiNumbers(melody)) {
        score_.fifths = FifthsOfKey(melody.header.key);
        // score_.fifths stays at the opening key, while fifths_ follows the key changes and
        // decides how notes are spelled.
        fifths_ = score_.fifths;
        score_.clef = ClefOf(melody.header.referenceOctave);
        score_.measures.emplace_back();
        AssignLyrics();
    }

    StaffScore Run() {
        const std::vector<Event>& events = melody_.events;
        for (std::size_t i = 0; i < events.size(); ++i) {
            const Event& event = events[i];
            if (const auto* note = std::get_if<Note>(&event)) {
                // AddNote returns the last event it took and the loop steps past it: a note at 4
                // with dashes at 5 and 6 returns 6, so the walk resumes at 7.
                i = AddNote(i, *note);
            } else if (const auto* dash = std::get_if<melody::Dash>(&event)) {
                Continue(*dash);
            } else if (const auto* bar = std::get_if<melody::Bar>(&event)) {
                AddBar(bar->kind);
            } else if (const auto* start = std::get_if<melody::TupletStart>(&event)) {
                tuplets_.push_back(*start);
                // The level is the depth after the push, 1 for the outermost bracket; EndTuplet
                // derives the same number to match start and stop.
                pendingTuplets_.push_back({int(tuplets_.size()), start->number, start->inSpaceOf});
            } else if (std::holds_alternative<melody::TupletEnd>(event)) {
                EndTuplet();
            } else if (const auto* key = std::get_if<melody::KeyChange>(&event)) {
                // Set before the following notes are read, since their letters are counted from
                // the new tonic.
                fifths_ = FifthsOfKey(key->key);
                Current().items.emplace_back(StaffKey{fifths_});
            } else if (const auto* time = std::get_if<melody::TimeChange>(&event)) {
                Current().items.emplace_back(StaffTime{time->time});
            } else if (const auto* tempo = std::get_if<melody::TempoChange>(&event)) {
                if (tempo->tempo > 0) Current().items.emplace_back(StaffTempo{tempo->tempo});
            } else if (const auto* volta = std::get_if<melody::VoltaStart>(&event)) {
                // Kept until the ending closes, because the closing event carries no label.
                endingNumber_ = EndingNumber(volta->label);
                Current().left.endingStart = volta->label;
                Current().left.endingNumber = endingNumber_;
            } else if (std::holds_alternative<melody::VoltaEnd>(event)) {
                // Right after a bar line, the ending closed with the measure before it.
                StaffMeasure& closed = HasNotes(Current()) || score_.measures.size() == 1 ? Current() : Previous();
                // The size test above guards Previous(), which needs two measures; in the first
                // measure an ending closes where it stands, with or without notes.
                closed.right.endingStop = true;
                closed.right.endingNumber = endingNumber_;
            } else if (const auto* jump = std::get_if<melody::Jump>(&event)) {
                Current().items.emplace_back(StaffJump{jump->kind});
            } else if (std::holds_alternative<melody::LineBreak>(event)) {
                Current().newSystem = true;
            }
        }
        // What follows the last bar line without notes belongs to the measure it closed.
        if (score_.measures.size() > 1 && !HasNotes(Current())) {
            // Moved out before the pop, after which Current() is the measure that the last bar
            // line closed. A melody that ends in a bar line thus gets no empty measure at its end.
            StaffMeasure last = std::move(Current());
            score_.measures.pop_back();
            StaffMeasure& closed = Current();
            for (StaffItem& item : last.items) closed.items.push_back(std::move(item));
            closed.right.endingStop = closed.right.endingStop || last.right.endingStop;
            if (last.right.endingStop) closed.right.endingNumber = last.right.endingNumber;
        }
        return std::move(score_);
    }

private:
    StaffMeasure& Current() { return score_.measures.back(); }
    StaffMeasure& Previous() { return score_.measures[score_.measures.size() - 2]; }

    // Rests and unpitched notes count too, being StaffNote items; words, chords, keys and other
    // marks do not.
    static bool HasNotes(const StaffMeasure& measure) {
        return std::any_of(measure.items.begin(), measure.items.end(),
                           [](const StaffItem& item) { return std::holds_alternative<StaffNote>(item); });
    }

    // Places are kept as measure and item indices, because references would dangle when the
    // vectors grow. The item at that place must be a StaffNote.
    StaffNote& NoteRef(std::pair<std::size_t, std::size_t> at) {
        return std::get<StaffNote>(score_.measures[at.first].items[at.second]);
    }

    std::pair<std::size_t, std::size_t> Place(StaffNote note) {
        Current().items.emplace_back(std::move(note));
        const std::pair<std::size_t, std::size_t> at{score_.measures.size() - 1, Current().items.size() - 1};
        // Set for grace notes as well, so a tuplet can stop on one; lastMain_ is the callers'
        // business and skips them.
        lastNote_ = at;
        return at;
    }

    // ---- Lyrics: verse by verse, one syllable per note that takes one -------------------

    void AssignLyrics() {
        bool tied = false;
        // Counts the notes that take a syllable and is the index into each verse.
        std::size_t taker = 0;
        for (std::size_t i = 0; i < melody_.events.size(); ++i) {
            const Note* note = std::get_if<Note>(&melody_.events[i]);
            if (note == nullptr) continue;
            const bool takes = melody::TakesSyllable(*note, tied);
            // Updated after the test above, which needs the tie coming into this note. Grace notes
            // leave it alone, so a tie reaches across them.
            if (!note->grace) tied = note->tieToNext;
            if (!takes) continue;
            for (std::size_t v = 0; v < melody_.verses.size(); ++v) {
                const std::vector<melody::Syllable>& syllables = melody_.verses[v].syllables;
                // A verse that is too short or has an empty syllable here gives the note nothing,
                // yet the count still advances, which keeps later syllables on their notes.
                if (taker >= syllables.size() || syllables[taker].text.empty()) continue;
                const melody::Syllable& syllable = syllables[taker];
                // The place in the word follows from the hyphens before and after: three syllables
                // joined by two hyphens become begin, middle and end. An empty syllable before
                // this one breaks the word.
                const bool continues = taker > 0 && syllables[taker - 1].hyphenAfter && !syllables[taker - 1].text.empty();
                const char* syllabic = continues ? (syllable.hyphenAfter ? "middle" : "end") : (syllable.hyphenAfter ? "begin" : "single");
                lyrics_[i].push_back({int(v + 1), melody_.verses[v].label, syllable.text, syllabic, syllable.extend});
            }
            ++taker;
        }
    }

    // ---- Notes ----------------------------------------------------------------------------

    // The tuplets around the note: sounding time per written time, and the figures.
    Fraction Scale(int& actual, int& normal) const {
        // A bracket of 3 in the space of 2 gives 2/3 with figures 3 and 2; a second one inside it
        // gives 4/9 with 9 and 6. Brackets with a figure of zero or less are skipped, and a
        // product that fails leaves the scale as it was.
        Fraction scale{1, 1};
        actual = 1;
        normal = 1;
        for (const melody::TupletStart& tuplet : tuplets_) {
            if (tuplet.number <= 0 || tuplet.inSpaceOf <= 0) continue;
            scale = melody::Multiply(scale, melody::MakeFraction(tuplet.inSpaceOf, tuplet.number).value_or(Fraction{1, 1}))
                        .value_or(scale);
            actual = std::min(actual * tuplet.number, 1 << 20);
            normal = std::min(normal * tuplet.inSpaceOf, 1 << 20);
        }
        return scale;
    }

    // The letter, alteration and octave of a note that sounds `midi`: the letter counted
    // from the key's tonic, the octave from the song's reference octave.
    void Spell(const Note& note, int midi, StaffNote& out) const {
        const melody::Key key = MajorKeyOfFifths(fifths_);
        // Counts letters from the C of octave 0. In G with reference octave 4, degree 4 without
        // octave dots is 28 + 4 + 3 = 35, which is C in octave 5.
        const int letters = melody_.header.referenceOctave * 7 + StepIndex(key.letter) + std::clamp(note.degree, 1, 7) - 1 +
                            7 * std::clamp(note.octave, -3, 3);
        out.step = STEPS[((letters % 7) + 7) % 7];
        out.octave = std::clamp(FloorDiv(letters, 7), 0, 9);
        // Taken from the sounding pitch, not from the printed sign, so the key signature's
        // alterations are included: MIDI 73 spelled as C in octave 5 is 73 - 72 = 1, a sharp.
        out.alter = std::clamp(midi - (12 * (out.octave + 1) + melody::LetterSemitone(out.step)), -3, 3);
        out.accidental = note.accidental;
    }

    StaffNote Sounding(const Note& note, std::size_t index) const {
        StaffNote out;
        if (note.degree == 0) {
            out.kind = StaffNote::Kind::Rest;
        } else if (note.unpitched) {
            out.kind = StaffNote::Kind::Unpitched;
            // With no pitch to spell, the note is placed on the current key's tonic in the
            // reference octave.
            const melody::Key key = MajorKeyOfFifths(fifths_);
            out.step = key.letter;
            out.octave = std::clamp(melody_.header.referenceOctave, 0, 9);
        } else {
            Spell(note, midi_[index], out);
        }
        return out;
    }

    // The dashes after a note, and the jumps between them with the written time from the
    // note's start where they stand.
    struct Held {
        std::vector<const melody::Dash*> dashes;
        std::vector<std::pair<melody::JumpKind, Fraction>> jumps;
        std::size_t last;   // the last event taken
    };
    // Looks ahead from the note without changing any state. It takes a run of jumps when a dash
    // follows it, and stops at anything else, so jumps after the last dash stay for Run to place.
    Held HeldAfter(std::size_t index, Fraction dotted) const {
        const std::vector<Event>& events = melody_.events;
        Held held{{}, {}, index};
        Fraction at = dotted;
        for (std::size_t next = index + 1; next < events.size(); ++next) {
            std::size_t dash = next;
            while (dash < events.size() && std::holds_alternative<melody::Jump>(events[dash])) ++dash;
            if (dash == events.size() || !std::holds_alternative<melody::Dash>(events[dash])) break;
            // Moves next up to the dash, so the loop's own increment then steps past it.
            for (; next < dash; ++next) held.jumps.emplace_back(std::get<melody::Jump>(events[next]).kind, at);
            held.dashes.push_back(&std::get<melody::Dash>(events[dash]));
            at = Plus(at, melody::DASH_LENGTH);
            held.last = dash;
        }
        return held;
    }

    // A note with the dashes that follow it; returns the last event it took.
    std::size_t AddNote(std::size_t index, const Note& note) {
        const Fraction dotted = melody::DottedLength(note).value_or(SHORTEST);
        // A grace note takes no dashes; one that follows it reaches Continue and lengthens the
        // main note before it.
        const Held held = note.grace ? Held{{}, {}, index} : HeldAfter(index, dotted);
        const std::vector<const melody::Dash*>& dashes = held.dashes;
        const std::size_t last = held.last;

        int actual = 1;
        int normal = 1;
        const Fraction scale = Scale(actual, normal);
        StaffNote sounding = Sounding(note, index);
        sounding.actual = actual;
        sounding.normal = normal;

        if (!note.textAbove.empty()) Current().items.emplace_back(StaffWords{note.textAbove, true});
        if (!note.textBelow.empty()) Current().items.emplace_back(StaffWords{note.textBelow, false});
        for (const melody::TimedChord& chord : note.chords)
            Current().items.emplace_back(StaffHarmony{chord.symbol, Times(chord.offset, scale)});
        for (const auto& [kind, at] : held.jumps) Current().items.emplace_back(StaffJump{kind, Times(at, scale)});
        // Runs along the dashes as the written time since the note's start, so a chord at offset 0
        // of the first dash stands where the dotted note ends. After the loop it is the whole
        // written length, which Pieces splits.
        Fraction dashStart = dotted;
        for (const melody::Dash* dash : dashes) {
            for (const melody::TimedChord& chord : dash->chords)
                Current().items.emplace_back(StaffHarmony{chord.symbol, Times(Plus(dashStart, chord.offset), scale)});
            dashStart = Plus(dashStart, melody::DASH_LENGTH);
        }

        sounding.grace = note.grace;
        sounding.graceAfter = note.grace && note.graceAfter;
        std::vector<Written> pieces;
        // Without dashes the note keeps its own value and dots instead of being split again.
        if (dashes.empty())
            pieces.push_back({note.written, note.dots});
        else
            pieces = Pieces(dashStart);

        // Read before the next line overwrites tieOpen_ with this note's own tie. A rest does not
        // open a tie.
        const bool tiedIn = !note.grace && tieOpen_;
        if (!note.grace) tieOpen_ = note.tieToNext && sounding.kind != StaffNote::Kind::Rest;
        for (std::size_t p = 0; p < pieces.size(); ++p) {
            StaffNote piece = sounding;
            piece.written = pieces[p];
            piece.length = note.grace ? Fraction{0, 1} : Times(LengthOf(pieces[p]), scale);
            // Pieces are chained: three pieces of a note without ties of its own start ties on the
            // first and second and stop them on the second and third. A tie from the note before
            // lands on the first piece, one to the next note leaves from the last.
            piece.tieStop = p > 0 || tiedIn;
            piece.tieStart = p + 1 < pieces.size() || (tieOpen_ && !note.grace);
            if (p == 0) {
                piece.tupletStarts = std::move(pendingTuplets_);
                // A moved-from vector has no guaranteed content, so it is cleared, or brackets
                // might open twice.
                pendingTuplets_.clear();
                piece.fermata = note.fermata;
                const auto found = lyrics_.find(index);
                if (found != lyrics_.end()) piece.lyrics = found->second;
                // In a note of one piece the end comes before the start: a note that closes slur 1
                // and opens another frees the number and takes it again.
                if (note.slurEnd && pieces.size() == 1) EndSlur(piece);
                if (note.slurStart) StartSlur(piece);
            }
            if (p + 1 == pieces.size()) {
                if (note.slurEnd && pieces.size() > 1) EndSlur(piece);
                piece.breath = note.breathAfter;
            }
            Place(std::move(piece));
        }
        // The last piece is remembered, as a later dash must be tied to the end of the note and
        // not to its beginning.
        if (!note.grace) lastMain_ = lastNote_;
        return last;
    }

    void EndSlur(StaffNote& note) {
        if (slurs_.empty()) return;
        note.slurStops.push_back(slurs_.back());
        slurs_.pop_back();
    }

    void StartSlur(StaffNote& note) {
        // Takes the lowest number not in use, so slurs open together differ. MusicXML numbers run
        // to 16, and a slur beyond that is not started.
        int number = 1;
        while (std::find(slurs_.begin(), slurs_.end(), number) != slurs_.end()) ++number;
        if (number > 16) return;
        slurs_.push_back(number);
        note.slurStarts.push_back(number);
    }

    // A dash that follows no note of its own (after a bar line or a bracket): one more beat
    // of the last note, tied to it, or of the last rest.
    void Continue(const melody::Dash& dash) {
        int actual = 1;
        int normal = 1;
        const Fraction scale = Scale(actual, normal);
        StaffNote note;
        // Stays a rest when no main note came before, as in a melody that opens with a dash.
        note.kind = StaffNote::Kind::Rest;
        if (lastMain_) {
            // Used up before anything is added to the measure, since a growing item list could
            // invalidate the reference. Kind and pitch are copied; accidental, lyrics and fermata
            // are not.
            const StaffNote& before = NoteRef(*lastMain_);
            note.kind = before.kind;
            note.step = before.step;
            note.alter = before.alter;
            note.octave = before.octave;
            if (note.kind != StaffNote::Kind::Rest) {
                NoteRef(*lastMain_).tieStart = true;
                note.tieStop = true;
            }
        }
        for (const melody::TimedChord& chord : dash.chords)
            Current().items.emplace_back(StaffHarmony{chord.symbol, Times(chord.offset, scale)});
        note.written = {melody::DASH_LENGTH, 0};
        note.length = Times(melody::DASH_LENGTH, scale);
        note.actual = actual;
        note.normal = normal;
        note.tupletStarts = std::move(pendingTuplets_);
        pendingTuplets_.clear();
        // The new note becomes the last main one, so two dashes after a bar line give two notes,
        // each tied to the one before.
        lastMain_ = Place(std::move(note));
    }

    void EndTuplet() {
        if (tuplets_.empty()) return;
        // Read before the pop, so it equals the level given when the bracket opened.
        const int level = int(tuplets_.size());
        tuplets_.pop_back();
        // A bracket over no note is not written.
        const auto pending = std::find_if(pendingTuplets_.begin(), pendingTuplets_.end(),
                                          [&](const StaffTuplet& t) { return t.level == level; });
        // Still pending means that no note came since the bracket opened; dropping it here leaves
        // neither a start nor a stop.
        if (pending != pendingTuplets_.end()) {
            pendingTuplets_.erase(pending);
            return;
        }
        if (lastNote_) NoteRef(*lastNote_).tupletStops.push_back(level);
    }

    // ---- Bar lines ------------------------------------------------------------------------

    void AddBar(melody::BarKind kind) {
        using melody::BarKind;
        const bool forward = kind == BarKind::RepeatStart || kind == BarKind::RepeatBoth;
        // A repeat sign before the first note opens the first measure.
        if (score_.measures.size() == 1 && Current().items.empty() && kind == BarKind::RepeatStart) {
            // Nothing is closed here, so the melody does not begin with an empty measure.
            Current().left.style = "heavy-light";
            Current().left.repeat = true;
            return;
        }
        // Must not be used after the new measure is added below, as the growing vector may move
        // the measures.
        StaffBarline& right = Current().right;
        switch (kind) {
        case BarKind::Single:
        case BarKind::RepeatStart: break;
        case BarKind::Double: right.style = "light-light"; break;
        case BarKind::Final: right.style = "light-heavy"; break;
        case BarKind::RepeatEnd:
        case BarKind::RepeatBoth:
            right.style = "light-heavy";
            right.repeat = true;
            break;
        }
        // The closed measure has its right side by now. A forward repeat belongs to the left side
        // of the new one, so RepeatBoth marks both measures.
        score_.measures.emplace_back();
        if (forward) {
            Current().left.style = "heavy-light";
            Current().left.repeat = true;
        }
    }

    const melody::Melody& melody_;
    // One entry per event, looked up by event index like lyrics_.
    const std::vector<int> midi_;
    StaffScore score_;
    int fifths_ = 0;
    // Open brackets, outermost first; the size is the level of the innermost.
    std::vector<melody::TupletStart> tuplets_;
    std::vector<StaffTuplet> pendingTuplets_;   // brackets that open on the next note
    std::vector<int> slurs_;                    // open slurs' numbers, innermost last
    std::map<std::size_t, std::vector<StaffLyric>> lyrics_;   // by event
    std::optional<std::pair<std::size_t, std::size_t>> lastNote_;   // measure, item
    std::optional<std::pair<std::size_t, std::size_t>> lastMain_;
    // Whether the last note that is not a grace note is tied to the next one.
    bool tieOpen_ = false;
    std::string endingNumber_;
};

}  // namespace

int FifthsOfKey(const melody::Key& key) {
    // An exact match comes first, so F sharp and G flat keep their own signatures of 6 and -6
    // although they sound the same.
    for (int fifths = -7; fifths <= 7; ++fifths)
        if (MajorKeyOfFifths(fifths) == key) return fifths;
    // No signature prints it: the one of the same tonic by sound, with the fewest signs.
    const auto semitone = [](const melody::Key& k) { return ((melody::LetterSemitone(k.letter) + k.alter) % 12 + 12) % 12; };
    // G sharp major has no signature; its semitone 8 is also that of A flat, so the answer is -4.
    // Where two signatures share the sound, as 7 and -5 do, the smaller count wins.
    std::optional<int> best;
    for (int fifths = -7; fifths <= 7; ++fifths)
        if (semitone(MajorKeyOfFifths(fifths)) == semitone(key) && (!best || std::abs(fifths) < std::abs(*best))) best = fifths;
    return best.value_or(0);
}

StaffScore StaffMeasuresOf(const melody::Melody& melody) { return Builder(melody).Run(); }

}  // namespace tonvela::musicxml
