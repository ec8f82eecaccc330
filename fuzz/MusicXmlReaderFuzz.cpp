// Coverage-guided fuzzing of the MusicXML reader, plain and compressed (a zip is told by
// its first bytes). Besides crashes, sanitizer reports, leaks and runaway memory, it checks
// that every melody it maps is one the typesetter can take: tuplets and slurs (also on
// grace notes) balanced, octaves within three dots, ties only from a pitched note to a
// pitched note, lengths that are real fractions, and at most two warnings (the key read off
// the notes, and one summary of what was left out); and that the
// melody, written as shorthand and read again, is the same melody.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <variant>

#include "melody/Diagnostic.h"
#include "musicxml/MusicXmlReader.h"
#include "shorthand/Shorthand.h"
#include "shorthand/ShorthandWriter.h"

namespace {

namespace jp = tonvela::melody;

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckMelody(const jp::Melody& melody) {
    int tuplets = 0;
    int slurs = 0;
    const jp::Note* tied = nullptr;
    for (const jp::Event& event : melody.events) {
        if (std::holds_alternative<jp::TupletStart>(event)) ++tuplets;
        if (std::holds_alternative<jp::TupletEnd>(event)) Check(--tuplets >= 0);
        if (std::holds_alternative<jp::Bar>(event)) Check(tuplets == 0);
        const auto* note = std::get_if<jp::Note>(&event);
        if (note == nullptr) continue;
        // Slurs join grace notes and main notes alike.
        if (note->slurEnd) Check(--slurs >= 0);
        if (note->slurStart) ++slurs;
        if (note->grace) continue;
        Check(note->octave >= -3 && note->octave <= 3);
        Check(note->degree >= 0 && note->degree <= 7);
        Check(note->written.num > 0 && note->written.den > 0 && note->dots >= 0 && note->dots <= 3);
        // A tie across a key change joins the same pitch under another degree.
        if (tied != nullptr) Check(note->degree != 0 && !note->unpitched);
        tied = note->tieToNext ? note : nullptr;
    }
    Check(tuplets == 0 && slurs == 0 && tied == nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const tonvela::musicxml::LoadedScore loaded = tonvela::musicxml::LoadMusicXml(bytes);
    if (loaded.error != tonvela::musicxml::ReadError::None) {
        Check(!loaded.ErrorText().isEmpty() && loaded.score.parts.empty());
        return 0;
    }
    for (const int part : loaded.PartsWithNotes()) {
        // A part is parsed only when it is mapped: it may still be refused then.
        const tonvela::musicxml::MelodyRead read = tonvela::musicxml::MelodyOf(loaded, part);
        if (read.error != tonvela::musicxml::ReadError::None) {
            Check(!tonvela::musicxml::ReadErrorText(read.error, read.line, read.column).isEmpty() && read.melody.events.empty());
            continue;
        }
        Check(read.warnings.size() <= 2);
        CheckMelody(read.melody);
        const tonvela::shorthand::ShorthandResult again =
            tonvela::shorthand::ReadShorthand(tonvela::shorthand::WriteShorthand(read.melody));
        Check(!jp::HasErrors(again.diagnostics));
        Check(again.melody == read.melody);
    }
    return 0;
}
