#include "musicxml/KeyFromNotes.h"

#include <algorithm>
#include <cstdint>

#include "musicxml/KeySpelling.h"

namespace tonvela::musicxml {

namespace {

// The shares, as fractions: at least IN_SCALE of the notes in the scale and ALTERED of
// them altered against C.
constexpr std::int64_t IN_SCALE_NUM = 95, IN_SCALE_DEN = 100;
constexpr std::int64_t ALTERED_NUM = 10, ALTERED_DEN = 100;

bool InScale(const WrittenPitch& note, int fifths) {
    return StepIndex(note.step) >= 0 && note.alter == SignatureAlter(fifths, note.step);
}

}  // namespace

std::optional<KeyFromNotes> ScaleOfNotes(const std::vector<WrittenPitch>& notes) {
    const auto total = static_cast<std::int64_t>(notes.size());
    if (total == 0) return std::nullopt;
    const auto altered = std::count_if(notes.begin(), notes.end(), [](const WrittenPitch& n) { return n.alter != 0; });
    if (altered * ALTERED_DEN < ALTERED_NUM * total) return std::nullopt;
    // Fewest accidentals first; of a sharp and a flat key as far from C, no note altered
    // against C lies in both, so the order between them never decides.
    for (int accidentals = 1; accidentals <= 7; ++accidentals) {
        for (const int fifths : {-accidentals, accidentals}) {
            const auto in = std::count_if(notes.begin(), notes.end(), [&](const WrittenPitch& n) { return InScale(n, fifths); });
            if (in * IN_SCALE_DEN >= IN_SCALE_NUM * total)
                return KeyFromNotes{fifths, static_cast<int>(in * 100 / total)};
        }
    }
    return std::nullopt;
}

std::optional<KeyFromNotes> KeyOfUnsignedPart(const XmlPart& part, int voice) {
    std::vector<WrittenPitch> notes;
    for (const XmlMeasure& measure : part.measures) {
        for (const XmlMark& mark : measure.marks)
            if (mark.kind == XmlMark::Kind::Key && mark.fifths != 0) return std::nullopt;
        for (const XmlNote& note : measure.notes)
            if (note.voice == voice && !note.rest && !note.unpitched && !note.badStep && !note.cue && note.printed)
                notes.push_back({note.step, note.alter});
    }
    return ScaleOfNotes(notes);
}

}  // namespace tonvela::musicxml
