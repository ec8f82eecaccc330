/*
 * Draws melodies from one seeded generator for tests that set a song and read it back. Next makes
 * the header first, then a run of events chosen by percentage, then the verses, and each call goes
 * on from where the last one left the generator. The order and number of draws are therefore part
 * of what a seed means: one draw added or removed changes what follows it. What was already
 * written limits some choices, so that dashes and bar lines stand where a song could have them.
 */
#pragma once
// Random melodies for the reader's property tests: every kind of event and mark the
// typesetter prints, in sizes that stay quick to set and read.

#include <random>
#include <string>

#include "melody/ChordSymbol.h"
#include "melody/Melody.h"

namespace tonvela::readback::testing {

// `Marks::All` draws every kind the typesetter prints; `Marks::Plain` keeps to notes, rests,
// dashes, bars, ties, fermatas, breath marks, chords on notes and lyrics.
enum class Marks { All, Plain };

class RandomMelodies {
public:
    explicit RandomMelodies(unsigned seed, Marks marks = Marks::All) : rng_(seed), all_(marks == Marks::All) {}

    melody::Melody Next() {
        using namespace melody;
        Melody m;
        m.header.title = Pick(4) == 0 ? u"" : Word(1 + Pick(6));
        if (Pick(3) == 0) m.header.subtitle = Word(1 + Pick(5));
        if (Pick(3) == 0) m.header.composer = Word(1 + Pick(3));
        if (Pick(3) == 0) m.header.lyricist = Word(1 + Pick(3));
        // The letter runs from A to G and the second value is -1, 0 or 1.
        m.header.key = {static_cast<char>('A' + Pick(7)), Pick(3) - 1};
        static constexpr TimeSignature TIMES[] = {{4, 4}, {3, 4}, {2, 4}, {6, 8}, {3, 8}, {2, 2}, {0, 4}};
        m.header.time = TIMES[Pick(7)];
        m.header.tempo = Pick(2) == 0 ? 0 : 40 + Pick(160);
        // This counts steps, 4 to 63, not events: a step may also add a line break or the end of a
        // tuplet.
        const int length = 4 + Pick(60);
        bool volta = false;
        // Steps left until the open tuplet is closed. The step that opens it already uses one, so
        // a value of 4 leaves three more steps inside; no second tuplet starts while it is above
        // zero.
        int tuplet = 0;
        for (int i = 0; i < length; ++i) {
            const int what = Pick(100);
            // A branch whose condition fails passes its number on to the later ones. With 57 after
            // a grace note no dash may follow, so a bar line is drawn instead; in Plain, 74 and
            // above fall through to the last branch and give ordinary notes.
            if (what < 55) {
                m.events.push_back(RandomNote(false));
            } else if (what < 62 && HoldsOn(m)) {
                Dash dash;
                if (Pick(4) == 0 && all_) dash.chords.push_back(Chord());
                m.events.push_back(dash);
            } else if (what < 74 && !EndsInBar(m)) {
                // The cast relies on the values 0 to 5 all being bar kinds; a kind with a higher
                // value is not drawn until the bound is raised.
                m.events.push_back(Bar{static_cast<BarKind>(Pick(6))});
                if (Pick(5) == 0) m.events.push_back(LineBreak{});
            } else if (what < 79 && all_) {
                Note grace = RandomNote(true);
                m.events.push_back(grace);
            } else if (what < 82 && tuplet == 0 && all_) {
                const int n = 2 + Pick(6);
                // Counts run from 2 to 7; 3 is paired with 2 and the others with 4.
                m.events.push_back(TupletStart{n, n == 3 ? 2 : 4});
                tuplet = 1 + Pick(4);
            } else if (what < 86 && all_) {
                static constexpr int KINDS = 4;
                switch (Pick(KINDS)) {
                case 0: m.events.push_back(KeyChange{{static_cast<char>('A' + Pick(7)), Pick(3) - 1}}); break;
                // Pick(6) leaves out the last entry of TIMES, {0, 4}, which can thus appear in the
                // header but not as a change.
                case 1: m.events.push_back(TimeChange{TIMES[Pick(6)]}); break;
                case 2: m.events.push_back(TempoChange{30 + Pick(200)}); break;
                default: m.events.push_back(Jump{static_cast<JumpKind>(Pick(6))}); break;
                }
            } else if (what < 89 && all_) {
                // The flag makes starts and ends alternate, so endings are not nested.
                if (volta) m.events.push_back(VoltaEnd{});
                else m.events.push_back(VoltaStart{NumberLabel()});
                volta = !volta;
            } else {
                m.events.push_back(RandomNote(false));
            }
            if (tuplet > 0 && --tuplet == 0) m.events.push_back(TupletEnd{});
        }
        const int verses = Pick(all_ ? 4 : 2);
        for (int v = 0; v < verses; ++v) {
            Verse verse;
            if (Pick(2) == 0 && all_) verse.label = NumberLabel();
            // Between none and `length` syllables, independent of the notes drawn, so a verse may
            // be shorter or longer than the melody.
            const int count = Pick(length + 1);
            for (int k = 0; k < count; ++k) verse.syllables.push_back({Pick(8) == 0 ? u"" : Word(1 + Pick(3)), Pick(4) == 0, false});
            m.verses.push_back(verse);
        }
        return m;
    }

private:
    // A dash goes on after a note or another dash, as songs write it.
    static bool HoldsOn(const melody::Melody& m) {
        // Only the last event counts: a bar, a mark or a grace note in between rules out a dash.
        if (m.events.empty()) return false;
        if (std::holds_alternative<melody::Dash>(m.events.back())) return true;
        const auto* note = std::get_if<melody::Note>(&m.events.back());
        return note != nullptr && !note->grace;
    }

    // No bar is empty: a bar line follows some note.
    static bool EndsInBar(const melody::Melody& m) {
        // Looks back past line breaks, changes and marks to the last bar, note or dash. An empty
        // melody counts as ending in a bar, so no song opens with a bar line.
        for (std::size_t e = m.events.size(); e-- > 0;) {
            if (std::holds_alternative<melody::Bar>(m.events[e])) return true;
            if (std::holds_alternative<melody::Note>(m.events[e]) || std::holds_alternative<melody::Dash>(m.events[e])) return false;
        }
        return true;
    }

    // Gives 0 to n - 1, so n must be at least 1. The standard leaves the distribution's method
    // open, so another standard library may give other melodies for the same seed.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    std::u16string Word(int n) {
        static constexpr char16_t LETTERS[] = u"abcdefghijklmnopqrstuvwxyz月亮出来汪想起我的阿哥在深山";
        std::u16string word;
        // The size of the array includes the closing null character; the - 1 keeps it from being
        // drawn.
        for (int i = 0; i < n; ++i) word += LETTERS[Pick(static_cast<int>(std::size(LETTERS)) - 1)];
        return word;
    }
    std::u16string NumberLabel() { return std::u16string(1, static_cast<char16_t>(u'1' + Pick(3))) + u"."; }

    melody::TimedChord Chord() {
        static constexpr const char16_t* NAMES[] = {u"C", u"G7", u"Am", u"F", u"B♭7", u"D/F♯", u"Em7"};
        return {melody::ParseChordSymbol(NAMES[Pick(7)]), {0, 1}};
    }

    melody::Note RandomNote(bool grace) {
        using namespace melody;
        Note n;
        n.unpitched = Pick(20) == 0;
        n.degree = Pick(8);
        n.octave = Pick(3) == 0 ? Pick(7) - 3 : 0;
        n.accidental = Pick(5) == 0 ? static_cast<Accidental>(1 + Pick(3)) : Accidental::None;
        // 1/4 and 1/8 stand twice and so come up two times in eight, the other lengths once.
        static constexpr Fraction WRITTEN[] = {{1, 4}, {1, 8}, {1, 16}, {1, 32}, {1, 2}, {1, 1}, {1, 8}, {1, 4}};
        n.written = WRITTEN[Pick(8)];
        n.dots = Pick(4) == 0 ? 1 + Pick(2) : 0;
        n.grace = grace;
        n.graceAfter = grace && Pick(2) == 0;
        n.tieToNext = Pick(8) == 0;
        // The draw comes before `all_` is tested, so it uses up a number in both modes and the
        // mode only masks the result.
        n.slurStart = Pick(10) == 0 && all_;
        n.slurEnd = Pick(10) == 0 && all_;
        n.fermata = Pick(12) == 0;
        n.breathAfter = Pick(12) == 0;
        if (Pick(5) == 0) n.chords.push_back(Chord());
        if (Pick(15) == 0 && all_) n.textAbove = Word(1 + Pick(4));
        if (Pick(15) == 0 && all_) n.textBelow = Word(1 + Pick(4));
        return n;
    }

    std::mt19937 rng_;
    bool all_;
};

}  // namespace tonvela::readback::testing
