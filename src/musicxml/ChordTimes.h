#pragma once
// Chord names at their times: each goes on the note, rest or dash of the melody that sounds
// at its position in the measure, that far after the event's start, so that a change inside
// a long note lands on its dash or between its beats.

#include <cstddef>
#include <vector>

#include "melody/Melody.h"

namespace tonvela::musicxml {

// A chord name waiting for the event at its time.
struct WaitingChord {
    double position;     // quarter notes from the measure's start; -1 before the measure
    melody::ChordSymbol symbol;
};

// What one main note or rest of the measure became.
struct SoundingSpan {
    double start;        // quarter notes from the measure's start
    double end;
    melody::Fraction ratio;            // written time per sounding time: 3/2 in a triplet
    std::vector<std::size_t> events;   // its notes and dashes in `events`, in order
};

struct PlacedChords {
    std::vector<WaitingChord> waiting;   // after the measure's last span: for the next one
    int replaced = 0;                    // chords that another at the same time replaced
};

// Places `chords` on the events of `spans`: in the span sounding at a chord's time, else at
// the start of the next span after it. Of two chords at one time on one event the later
// (in `chords`' order) stays.
PlacedChords PlaceChords(const std::vector<WaitingChord>& chords, const std::vector<SoundingSpan>& spans,
                         std::vector<melody::Event>& events);

}  // namespace tonvela::musicxml
