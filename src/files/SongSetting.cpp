/*
 * Text becomes a melody, then a typeset song, with the messages of both stages merged into one
 * list. Melodies from elsewhere enter at SetSongMelody, the second stage. ScoreOfSong then moves
 * the set objects into a document sized from the song's bottom.
 */
#include "files/SongSetting.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "shorthand/Shorthand.h"

namespace tonvela {

SongSetting SetSongText(std::string_view utf8, const typeset::LayoutSettings& settings) {
    shorthand::ShorthandResult read = shorthand::ReadShorthand(utf8);
    SongSetting setting = SetSongMelody(std::move(read.melody), settings);
    setting.diagnostics = std::move(read.diagnostics);
    // What the page could not show stands where the text says what it is about.
    for (const typeset::SetWarning& warning : setting.song.warnings) {
        const shorthand::SourcePosition at =
            warning.event < read.eventPositions.size() ? read.eventPositions[warning.event] : shorthand::SourcePosition{1, 1};
        setting.diagnostics.push_back({at.line, at.column, melody::Severity::Warning, warning.message});
    }
    // Stability keeps the reader's messages ahead of the typesetter's at the same position.
    std::stable_sort(setting.diagnostics.begin(), setting.diagnostics.end(), [](const melody::Diagnostic& a, const melody::Diagnostic& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    return setting;
}

SongSetting SetSongMelody(melody::Melody melody, const typeset::LayoutSettings& settings) {
    SongSetting setting;
    // Typesetting must come first, because the next line moves `melody` away.
    setting.song = typeset::SetMelody(melody, settings);
    setting.melody = std::move(melody);
    return setting;
}

std::unique_ptr<CVantoDoc> ScoreOfSong(typeset::SetSong song) {
    auto document = std::make_unique<CVantoDoc>();
    for (std::unique_ptr<CMuObj>& object : song.objects.ReleaseAll()) document->Adopt(std::move(object));
    document->pageCount = PagesReaching(song.bottom);
    return document;
}

std::int32_t PagesReaching(double bottom) {
    // Written negated so that NaN also gives one page.
    if (!(bottom > 0)) return 1;
    const double pages = std::ceil(bottom / PAGE_ASPECT);
    // The cap is tested before the cast, which would be undefined for a huge or infinite value.
    return pages >= 1e6 ? 1000000 : std::max<std::int32_t>(1, static_cast<std::int32_t>(pages));
}

}  // namespace tonvela
