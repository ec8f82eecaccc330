// A melody as it is played. The events go by in playing order (performance/PlayingOrder.h)
// on one exact clock: lengths are fractions of a whole note (dots and tuplets exact) and
// each time is rounded to ticks on its own, so that roundings never add up. How it sounds:
// - A note lasts its written length and the dashes after it; notes tied at the same pitch
//   sound as one. Notes under a slur are held to the next; others are slightly detached,
//   and a breath mark leaves a short gap before the next note.
// - Grace notes before a note sound short, just before its beat: they take their time from
//   the end of the note or rest before them, so that the main note keeps its beat (at the
//   very start there is none before, and they take it from the main note's start). Grace
//   notes after a note take the end of that note.
// - A fermata doubles its note: the music after it comes later by that much.
// - Rests and unpitched beats are silent.
// - The tempo is the song's (♩=90 when it gives none) until a tempo change.
// - The verses' syllables go with the notes that take them: verse 1 the first time a note
//   is played, verse 2 the second (a repeat, a D.C.), and the last verse after that; where
//   a verse has ended, the one before it.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "melody/ChordSymbol.h"
#include "melody/Fraction.h"
#include "melody/MelodyRules.h"
#include "melody/Pitch.h"
#include "performance/Performance.h"
#include "performance/PlayingOrder.h"

namespace tonvela::performance {

namespace {

using namespace melody;

constexpr std::int64_t TICKS_PER_WHOLE = 4 * TICKS_PER_QUARTER;
// A grace note's length at most: a 32nd.
constexpr std::int64_t GRACE_TICKS = TICKS_PER_QUARTER / 8;
// The most of a note that its grace notes may take.
constexpr std::int64_t GRACE_SHARE_DIVISOR = 2;
// A detached note is cut by an eighth of its length, at most a 32nd.
constexpr std::int64_t DETACH_DIVISOR = 8;
constexpr std::int64_t DETACH_TICKS = TICKS_PER_QUARTER / 8;
// A breath takes up to a 16th from the end of its note.
constexpr std::int64_t BREATH_TICKS = TICKS_PER_QUARTER / 4;
constexpr int MAIN_VELOCITY = 80;
constexpr int GRACE_VELOCITY = 64;
// Tuplets in tuplets beyond these count as plain notes.
constexpr std::size_t MAX_TUPLET_FACTORS = MAX_TUPLET_DEPTH + 1;

// `f` whole notes in ticks, to the nearest; saturated past the longest performance.
std::int64_t RoundTicks(Fraction f) {
    constexpr Fraction TICK{1, TICKS_PER_WHOLE};
    constexpr Fraction HALF_TICK{1, 2 * TICKS_PER_WHOLE};
    if (const std::optional<Fraction> shifted = Add(f, HALF_TICK))
        if (const std::optional<std::int64_t> ticks = FloorDivide(*shifted, TICK))
            return std::clamp(*ticks, -MAX_TICKS - 1, MAX_TICKS + 1);
    return ToDouble(f) < 0 ? -MAX_TICKS - 1 : MAX_TICKS + 1;
}

struct Grace {
    int midi;
    std::size_t event;
};

// A note or rest being played: it lasts until the next one starts.
struct Slot {
    bool sounds = false;
    int midi = -1;
    std::size_t event = 0;
    std::int64_t start = 0;
    std::int64_t fermataFrom = -1;   // the start of the note under a fermata, -1 for none
    bool tieOpen = false;            // tied to the next note
    bool legato = false;
    bool breath = false;
    std::vector<Grace> leading;      // grace notes before it with no note before them
    std::vector<Grace> trailing;     // grace notes after it
};

// Cuts what reaches past `end`, the performance's new end.
void ClipTo(Performance& performance, std::int64_t end) {
    performance.end = end;
    std::erase_if(performance.notes, [&](const PlayedNote& note) { return note.start >= end; });
    for (PlayedNote& note : performance.notes) note.length = std::min(note.length, end - note.start);
    std::erase_if(performance.lyrics, [&](const TimedText& text) { return text.tick >= end; });
    std::erase_if(performance.chords, [&](const TimedText& text) { return text.tick >= end; });
}

// `next` played after `whole`, from its end.
void Append(Performance& whole, Performance next) {
    const std::int64_t offset = whole.end;
    for (PlayedNote& note : next.notes) note.start += offset;
    whole.notes.insert(whole.notes.end(), next.notes.begin(), next.notes.end());
    for (const TempoPoint& tempo : next.tempos) {
        if (!whole.tempos.empty() && whole.tempos.back().quartersPerMinute == tempo.quartersPerMinute) continue;
        if (!whole.tempos.empty() && whole.tempos.back().tick == offset + tempo.tick) whole.tempos.pop_back();
        whole.tempos.push_back({offset + tempo.tick, tempo.quartersPerMinute});
    }
    for (const MeterPoint& meter : next.meters) {
        if (!whole.meters.empty() && whole.meters.back().time == meter.time) continue;
        if (!whole.meters.empty() && whole.meters.back().tick == offset + meter.tick) whole.meters.pop_back();
        whole.meters.push_back({offset + meter.tick, meter.time});
    }
    for (std::vector<TimedText>* texts : {&next.lyrics, &next.chords})
        for (TimedText& text : *texts) text.tick += offset;
    whole.lyrics.insert(whole.lyrics.end(), next.lyrics.begin(), next.lyrics.end());
    whole.chords.insert(whole.chords.end(), next.chords.begin(), next.chords.end());
    ClipTo(whole, std::min(offset + next.end, MAX_TICKS));
}

class Performer {
public:
    explicit Performer(const Melody& melody) : melody_(melody), midi_(MidiNumbers(melody)) {
        FindLengths();
        FindSyllables();
        const int tempo = melody.header.tempo > 0 ? melody.header.tempo : DEFAULT_TEMPO;
        result_.tempos.push_back({0, std::clamp(tempo, MIN_TEMPO, MAX_TEMPO)});
        result_.meters.push_back({0, melody.header.time});
    }

    Performance Play() && {
        for (const Passage& passage : PlayingOrder(melody_)) {
            for (std::size_t i = passage.begin; i < passage.end && i < melody_.events.size(); ++i) {
                std::visit([&](const auto& event) { On(event, i); }, melody_.events[i]);
                if (Now() > MAX_TICKS) break;
            }
            if (Now() > MAX_TICKS) break;
        }
        Close({});
        ClipTo(result_, std::min(Now(), MAX_TICKS));
        return std::move(result_);
    }

private:
    // ---- The clock --------------------------------------------------------------------

    std::int64_t Now() const { return now_; }

    void Advance(Fraction length) {
        if (length.num <= 0) return;
        if (auto next = Add(exact_, length)) {
            exact_ = *next;
        } else {
            // The exact sum no longer fits: move what has passed into whole ticks and go on.
            Rebase();
            if (auto sum = Add(exact_, length)) exact_ = *sum;
            else base_ = std::min(base_ + RoundTicks(length), MAX_TICKS + 1);
        }
        now_ = base_ + RoundTicks(exact_);
    }

    // Bar lines fall on whole ticks in any real song, so the clock moves its whole ticks
    // out of the fraction there and the fraction stays small.
    void Rebase() {
        base_ = now_ = std::min(now_, MAX_TICKS + 1);
        exact_ = {0, 1};
    }

    // Holds the music back by `ticks`.
    void Delay(std::int64_t ticks) {
        base_ = std::min(base_ + ticks, MAX_TICKS + 1);
        now_ = base_ + RoundTicks(exact_);
    }

    // The tick `offset` whole notes from now.
    std::int64_t At(Fraction offset) const {
        if (auto at = Add(exact_, offset)) return std::min(base_ + RoundTicks(*at), MAX_TICKS + 1);
        return Now();
    }

    // ---- Events -----------------------------------------------------------------------

    void On(const Note& note, std::size_t i) {
        const bool legato = Slurred(note);
        if (note.grace) {
            if (midi_[i] < 0) return;
            if (note.graceAfter) {
                if (slot_ && slot_->trailing.size() < MAX_GRACES) slot_->trailing.push_back({midi_[i], i});
            } else if (pendingGraces_.size() < MAX_GRACES) {
                pendingGraces_.push_back({midi_[i], i});
            }
            return;
        }
        const std::optional<Fraction>& length = lengths_[i];
        const bool continuesTie = slot_ && slot_->sounds && slot_->tieOpen && slot_->midi == midi_[i] &&
                                  pendingGraces_.empty();
        if (!continuesTie) {
            Close(std::exchange(pendingGraces_, {}));
            Open(midi_[i], i);
        }
        if (note.fermata) slot_->fermataFrom = slot_->fermataFrom >= 0 ? slot_->fermataFrom : Now();
        slot_->tieOpen = note.tieToNext;
        slot_->legato = legato;
        slot_->breath = note.breathAfter;
        AddSyllable(i);
        AddChords(note.chords);
        if (length) Advance(*length);
    }

    void On(const Dash& dash, std::size_t) {
        AddChords(dash.chords);
        Advance(DASH_LENGTH);
    }

    void On(const Bar&, std::size_t) { Rebase(); }

    void On(const TempoChange& change, std::size_t) {
        EndHold();
        const int tempo = std::clamp(change.tempo, MIN_TEMPO, MAX_TEMPO);
        if (result_.tempos.back().tick == Now()) result_.tempos.back().quartersPerMinute = tempo;
        else if (result_.tempos.back().quartersPerMinute != tempo) result_.tempos.push_back({Now(), tempo});
    }

    void On(const TimeChange& change, std::size_t) {
        EndHold();
        if (result_.meters.back().tick == Now()) result_.meters.back().time = change.time;
        else if (!(result_.meters.back().time == change.time)) result_.meters.push_back({Now(), change.time});
    }

    // Keys are in the pitches and tuplets in the lengths already; endings, jumps and line
    // breaks are in the order.
    void On(const KeyChange&, std::size_t) {}
    void On(const TupletStart&, std::size_t) {}
    void On(const TupletEnd&, std::size_t) {}
    void On(const VoltaStart&, std::size_t) {}
    void On(const VoltaEnd&, std::size_t) {}
    void On(const Jump&, std::size_t) {}
    void On(const LineBreak&, std::size_t) {}

    // ---- Notes ------------------------------------------------------------------------

    // A change of tempo or metre comes after the hold of a fermata before it, which ending
    // its note adds; a note tied on over the change sounds on.
    void EndHold() {
        if (slot_ && slot_->fermataFrom >= 0) Close({});
    }

    // Whether a note is held into the next: inside a slur, not its last note.
    bool Slurred(const Note& note) {
        if (note.slurStart) ++slurDepth_;
        const bool legato = slurDepth_ > 0 && !(note.slurEnd && slurDepth_ == 1);
        if (note.slurEnd && slurDepth_ > 0) --slurDepth_;
        return legato;
    }

    void Open(int midi, std::size_t event) {
        slot_.emplace();
        slot_->sounds = midi >= 0;
        slot_->midi = midi;
        slot_->event = event;
        slot_->start = Now();
        // Grace notes with nothing sounding before them take their time from this note.
        slot_->leading = std::exchange(pendingGraces_, {});
    }

    // Ends the slot now; `following` are the grace notes before the next note, set at its end.
    void Close(std::vector<Grace> following) {
        if (!slot_) {
            // Nothing sounds before them: they go to the next note's start.
            pendingGraces_ = std::move(following);
            return;
        }
        Slot slot = std::move(*slot_);
        slot_.reset();
        std::int64_t end = Now();
        if (slot.fermataFrom >= 0) {
            Delay(std::max<std::int64_t>(0, end - slot.fermataFrom));
            end = Now();
        }
        std::int64_t start = slot.start;
        start += PlaceGraces(slot.leading, start, end - start, false);
        std::vector<Grace> after = std::move(slot.trailing);
        after.insert(after.end(), following.begin(), following.end());
        const std::int64_t mainEnd = end - PlaceGraces(after, start, end - start, true);
        if (slot.sounds && mainEnd > start) {
            const std::int64_t length = mainEnd - start;
            std::int64_t gap = 0;
            if (slot.breath) gap = std::min(BREATH_TICKS, length / 2);
            else if (!slot.legato) gap = std::min(DETACH_TICKS, length / DETACH_DIVISOR);
            // The grace notes after it sit in order behind it; the main note goes before them.
            result_.notes.insert(result_.notes.end() - std::ptrdiff_t(placedAfter_),
                                 {start, std::max<std::int64_t>(1, length - gap), slot.midi, MAIN_VELOCITY, slot.event});
        }
        placedAfter_ = 0;
    }

    // Sets `graces` at the start (or the end) of a slot of `room` ticks from `start`, each
    // a 32nd or less so that together they take at most half of it. Returns the ticks they
    // take; grace notes that find no room are not played.
    std::int64_t PlaceGraces(const std::vector<Grace>& graces, std::int64_t start, std::int64_t room, bool atEnd) {
        if (graces.empty()) return 0;
        const auto count = std::int64_t(graces.size());
        const std::int64_t each = std::min(GRACE_TICKS, room / GRACE_SHARE_DIVISOR / count);
        if (each <= 0) return 0;
        std::int64_t at = atEnd ? start + room - each * count : start;
        for (const Grace& grace : graces) {
            result_.notes.push_back({at, each, grace.midi, GRACE_VELOCITY, grace.event});
            at += each;
        }
        if (atEnd) placedAfter_ = graces.size();
        return each * count;
    }

    void AddChords(const std::vector<TimedChord>& chords) {
        for (const TimedChord& chord : chords) result_.chords.push_back({At(chord.offset), ChordText(chord.symbol)});
    }

    // Each note's length, its dotted type in the tuplets around it as written; none for a
    // length that does not fit or is not positive.
    void FindLengths() {
        lengths_.assign(melody_.events.size(), std::nullopt);
        std::vector<Fraction> tuplets;
        for (std::size_t i = 0; i < melody_.events.size(); ++i) {
            const Event& event = melody_.events[i];
            if (const auto* tuplet = std::get_if<TupletStart>(&event)) {
                std::optional<Fraction> factor;
                if (tuplet->number >= 1 && tuplet->inSpaceOf >= 1) factor = MakeFraction(tuplet->inSpaceOf, tuplet->number);
                // A tuplet too deep or malformed counts its notes plainly, but still pairs with its end.
                tuplets.push_back(factor && tuplets.size() < MAX_TUPLET_FACTORS ? *factor : Fraction{1, 1});
            } else if (std::holds_alternative<TupletEnd>(event)) {
                if (!tuplets.empty()) tuplets.pop_back();
            } else if (const auto* note = std::get_if<Note>(&event)) {
                std::optional<Fraction> length = DottedLength(*note);
                for (const Fraction& factor : tuplets)
                    if (length) length = Multiply(*length, factor);
                if (length && length->num > 0) lengths_[i] = length;
            }
        }
    }

    // Which syllable of a verse each note takes: the n-th of the notes that take one.
    void FindSyllables() {
        syllableIndex_.assign(melody_.events.size(), NO_SYLLABLE);
        timesPlayed_.assign(melody_.events.size(), 0);
        std::uint32_t next = 0;
        bool tied = false;
        for (std::size_t i = 0; i < melody_.events.size(); ++i) {
            const auto* note = std::get_if<Note>(&melody_.events[i]);
            if (note == nullptr || note->grace) continue;
            if (TakesSyllable(*note, tied)) syllableIndex_[i] = next++;
            tied = note->tieToNext;
        }
    }

    // The syllable a note sings: verse 1 the first time it is played, verse 2 the second
    // (a repeat, a D.C.), ..., the last verse from then on; a verse that ends before the
    // note leaves it to the verse before.
    void AddSyllable(std::size_t i) {
        const std::uint32_t times = timesPlayed_[i] < UINT32_MAX ? timesPlayed_[i]++ : timesPlayed_[i];
        const std::uint32_t index = syllableIndex_[i];
        if (index == NO_SYLLABLE || melody_.verses.empty()) return;
        std::size_t v = std::min<std::size_t>(times, melody_.verses.size() - 1);
        while (v > 0 && index >= melody_.verses[v].syllables.size()) --v;
        const Verse& verse = melody_.verses[v];
        if (index >= verse.syllables.size()) return;
        const Syllable& syllable = verse.syllables[index];
        if (!syllable.text.empty()) result_.lyrics.push_back({Now(), syllable.text + (syllable.hyphenAfter ? u"-" : u"")});
    }

    const Melody& melody_;
    const std::vector<int> midi_;
    std::vector<std::optional<Fraction>> lengths_;
    static constexpr std::uint32_t NO_SYLLABLE = UINT32_MAX;
    std::vector<std::uint32_t> syllableIndex_;
    std::vector<std::uint32_t> timesPlayed_;
    Performance result_;
    Fraction exact_{0, 1};
    std::int64_t base_ = 0;
    std::int64_t now_ = 0;   // base_ and exact_ in ticks
    int slurDepth_ = 0;
    std::optional<Slot> slot_;
    std::vector<Grace> pendingGraces_;
    std::size_t placedAfter_ = 0;
};

}  // namespace

Performance Perform(const Melody& melody) { return Performer(melody).Play(); }

Performance Perform(std::span<const Melody> songs) {
    if (songs.empty()) return Perform(Melody{});
    Performance whole = Perform(songs.front());
    for (const Melody& song : songs.subspan(1)) Append(whole, Perform(song));
    return whole;
}

}  // namespace tonvela::performance
