#pragma once
// One road from a song to score objects, taken by every place that sets one: the jianpu
// panel as the song is typed and placed, song files, and MusicXML files. Shorthand text is
// read into a melody with its errors and warnings; the melody is set by the typesetter.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "document/VantoDoc.h"
#include "melody/Diagnostic.h"
#include "melody/Melody.h"
#include "typeset/LayoutSettings.h"
#include "typeset/Typesetter.h"

namespace tonvela {

struct SongSetting {
    melody::Melody melody;
    std::vector<melody::Diagnostic> diagnostics;  // the reader's errors and warnings, in text order
    // The melody set, as far as it read: with errors this is only for showing, never for
    // placing in a score.
    typeset::SetSong song;

    bool HasErrors() const { return melody::HasErrors(diagnostics); }
};

// Reads `utf8` in the jianpu shorthand and sets what it reads.
SongSetting SetSongText(std::string_view utf8, const typeset::LayoutSettings& settings = {});
// Sets a melody read in some other way (from a MusicXML part); it has no diagnostics.
SongSetting SetSongMelody(melody::Melody melody, const typeset::LayoutSettings& settings = {});

// The set song's objects on the pages of a new score, every page they reach. The score
// has no path, no title and is not modified.
std::unique_ptr<CVantoDoc> ScoreOfSong(typeset::SetSong song);

// The page count a score needs for objects reaching down to `bottom` (in page widths).
std::int32_t PagesReaching(double bottom);

}  // namespace tonvela
