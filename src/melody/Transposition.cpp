/*
 * Moves chord symbols and keys by intervals, either for a capo or to set the whole song in another
 * key. Note degrees are relative to the key and stay as they are; only chords, keys and the
 * reference octave change. The capo functions go through CapoShapeKey, so the header text and the
 * converted chords agree on the key of the shapes. Each melody function returns a changed copy.
 */
#include "melody/Transposition.h"

#include <algorithm>
#include <array>

#include "melody/Diagnostic.h"
#include "melody/MelodyRules.h"
#include "melody/MusicText.h"
#include "melody/Pitch.h"

namespace tonvela::melody {

namespace {

int PitchClassOf(const Key& key) { return ((LetterSemitone(key.letter) + key.alter) % 12 + 12) % 12; }

void MoveChords(std::vector<TimedChord>& chords, Interval interval) {
    for (TimedChord& chord : chords) chord.symbol = Transposed(chord.symbol, interval);
}

}  // namespace

// One fixed spelling per pitch class, with at most one sign: 6 is F sharp, not G flat. Any int is
// accepted; -1 wraps to 11, B.
Key UsualKey(int pitchClass) {
    static constexpr std::array<Key, 12> KEYS{{{'C', 0}, {'D', -1}, {'D', 0}, {'E', -1}, {'E', 0}, {'F', 0},
                                               {'F', 1}, {'G', 0}, {'A', -1}, {'A', 0}, {'B', -1}, {'B', 0}}};
    return KEYS[std::size_t((pitchClass % 12 + 12) % 12)];
}

// The tonic travels as a bare chord root, so it is spelled the same way as the chords. A result
// without a root or with more than one sign falls back to the usual key of that pitch.
Key TransposedKey(const Key& key, Interval interval) {
    ChordSymbol tonic;
    tonic.root = key.letter;
    tonic.rootAlter = key.alter;
    const ChordSymbol moved = Transposed(tonic, interval);
    if (moved.root == 0 || moved.rootAlter < -1 || moved.rootAlter > 1)
        return UsualKey(PitchClassOf(key) + interval.semitones);
    return Key{moved.root, moved.rootAlter};
}

// A capo raises the sound, so the shapes lie lower by its fret: D (2) with capo 2 gives 0, C.
Key CapoShapeKey(const Key& key, int capo) {
    if (capo <= 0) return key;
    return UsualKey(PitchClassOf(key) - std::min(capo, MAX_CAPO));
}

// The interval depends on the key and capo alone, so all chords under one key move alike.
ChordSymbol CapoShape(const ChordSymbol& chord, const Key& key, int capo) {
    if (capo <= 0) return chord;
    return Transposed(chord, IntervalBetween(key, CapoShapeKey(key, capo)));
}

std::u16string CapoText(const Key& key, int capo) {
    if (capo <= 0) return {};
    // The key's name without "1=": "C", "♭B".
    const std::u16string shapes = KeyText(CapoShapeKey(key, capo)).substr(2);
    return u"选" + shapes + u"调 变调夹" + NumberText(std::min(capo, MAX_CAPO)) + u"品";
}

namespace {

// Every chord of `melody` moved by `move` (a chord, the key that stands where it does).
template <typename Move>
Melody WithChordsMoved(const Melody& melody, Move move) {
    // Events are walked in order so that each chord is moved under the key in force at its place;
    // the key changes themselves are not altered.
    Melody moved = melody;
    Key key = melody.header.key;
    const auto each = [&](std::vector<TimedChord>& chords) {
        for (TimedChord& chord : chords) chord.symbol = move(chord.symbol, key);
    };
    for (Event& event : moved.events) {
        if (Note* note = std::get_if<Note>(&event)) each(note->chords);
        else if (Dash* dash = std::get_if<Dash>(&event)) each(dash->chords);
        else if (const KeyChange* change = std::get_if<KeyChange>(&event)) key = change->key;
    }
    return moved;
}

}  // namespace

Melody WithCapoShapes(const Melody& melody) {
    const int capo = melody.header.capo;
    if (capo <= 0) return melody;
    return WithChordsMoved(melody, [capo](const ChordSymbol& chord, const Key& key) { return CapoShape(chord, key, capo); });
}

// Undoes WithCapoShapes by swapping the ends of the interval. This works because neither direction
// touches the keys or the capo; for the same reason, applying one of them twice moves the chords
// twice.
Melody FromCapoShapes(const Melody& shaped) {
    const int capo = shaped.header.capo;
    if (capo <= 0) return shaped;
    return WithChordsMoved(shaped, [capo](const ChordSymbol& chord, const Key& key) {
        return Transposed(chord, IntervalBetween(CapoShapeKey(key, capo), key));
    });
}

Melody TransposedMelody(const Melody& melody, const Key& key) {
    Melody moved = melody;
    const Interval interval = IntervalBetween(melody.header.key, key);
    moved.header.key = key;
    // The nearest octave: a move of more than a tritone up is a move down.
    const int rise = TonicMidi(key, melody.header.referenceOctave) - TonicMidi(melody.header.key, melody.header.referenceOctave);
    // From C to A the rise is 9, so the octave drops by one and the tonic ends 3 lower; from B to
    // C it is -11, so the octave goes up and the tonic ends 1 higher. A rise of exactly 6 stays.
    const int octave = melody.header.referenceOctave + (rise > 6 ? -1 : rise < -5 ? 1 : 0);
    // At the ends of the allowed range the limit wins over the nearest octave.
    moved.header.referenceOctave = std::clamp(octave, MIN_REFERENCE_OCTAVE, MAX_REFERENCE_OCTAVE);
    // Later key changes move by the same interval as the opening key, which keeps their distance
    // from it.
    for (Event& event : moved.events) {
        if (Note* note = std::get_if<Note>(&event)) MoveChords(note->chords, interval);
        else if (Dash* dash = std::get_if<Dash>(&event)) MoveChords(dash->chords, interval);
        else if (KeyChange* change = std::get_if<KeyChange>(&event)) change->key = TransposedKey(change->key, interval);
    }
    return moved;
}

}  // namespace tonvela::melody
