/*
 * Turns degrees into MIDI numbers in one pass over the events, carrying the current key and the
 * signs of the current bar along. The result stays parallel to the events, so an index into one
 * fits the other.
 */
#include "melody/Pitch.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include "melody/ChordSymbol.h"

namespace tonvela::melody {

namespace {

constexpr std::array<int, 7> MAJOR_SCALE{0, 2, 4, 5, 7, 9, 11};

// Natural and None both give 0; MidiNumbers tells them apart, since only a natural overrides a
// sign held from earlier in the bar.
int SignSemitones(Accidental accidental) {
    switch (accidental) {
    case Accidental::Sharp: return 1;
    case Accidental::Flat: return -1;
    default: return 0;
    }
}

}  // namespace

// C in octave 4 is 12 × 5 = 60, and B flat there is 60 + 11 - 1 = 70. An unknown letter counts as
// C.
int TonicMidi(const Key& key, int referenceOctave) {
    const int letter = LetterSemitone(key.letter);
    const int octave = std::clamp(referenceOctave, -1, 9);
    return 12 * (octave + 1) + (letter < 0 ? 0 : letter) + std::clamp(key.alter, -2, 2);
}

std::vector<int> MidiNumbers(const Melody& melody) {
    std::vector<int> pitches(melody.events.size(), -1);
    Key key = melody.header.key;
    // Signs in force in this bar, by (octave, degree).
    std::map<std::pair<int, int>, int> barSigns;
    for (std::size_t i = 0; i < melody.events.size(); ++i) {
        const Event& event = melody.events[i];
        if (const KeyChange* change = std::get_if<KeyChange>(&event)) {
            key = change->key;
            barSigns.clear();
        } else if (std::holds_alternative<Bar>(event)) {
            barSigns.clear();
        } else if (const Note* note = std::get_if<Note>(&event)) {
            // Skipped events keep the -1 they were filled with.
            if (note->unpitched || note->degree < 1 || note->degree > 7) continue;
            const int octave = std::clamp(note->octave, -3, 3);
            int sign = 0;
            const auto slot = std::pair{octave, note->degree};
            if (note->accidental != Accidental::None) {
                sign = SignSemitones(note->accidental);
                // A natural is stored as 0, so later notes in this slot find it in place of the
                // earlier sharp or flat.
                barSigns[slot] = sign;
            } else if (const auto held = barSigns.find(slot); held != barSigns.end()) {
                sign = held->second;
            }
            // Degree 3 with one dot above and a sharp, in C at octave 4: 60 + 4 + 12 + 1 = 77.
            const int midi = TonicMidi(key, melody.header.referenceOctave) +
                             MAJOR_SCALE[std::size_t(note->degree - 1)] + 12 * octave + sign;
            pitches[i] = std::clamp(midi, 0, 127);
        }
    }
    return pitches;
}

}  // namespace tonvela::melody
