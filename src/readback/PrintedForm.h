#pragma once
// What a page can hold of a melody: the melody that reading its set song gives back.

#include "melody/Melody.h"

namespace tonvela::readback {

// The melody as the typesetter prints it, built from the typesetter's own timeline. It
// drops what no page shows: line breaks, the reference octave, chord diagrams and capo,
// which tuplet count a figure stands for (the usual one is taken), hyphens and extender
// lines (drawn only where there is room), chords on grace notes and chords' times within
// a column (a chord stands over the column whose time it falls in), changes and endings
// with no column after them, texts on grace notes and dashes, the key, time and tempo of
// a song with no notes, and verses that print nothing. Long notes become a quarter and
// dashes, long rests one rest per beat, a tie between notes of different pitches a slur
// and a slur between neighbouring notes of one pitch a tie; the changes before a bar line
// come after it.
melody::Melody PrintedForm(const melody::Melody& melody);

}  // namespace tonvela::readback
