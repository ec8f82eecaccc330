/*
 * Reads the songs out of the chosen objects, asks once for a key and capo, and sets each song
 * again in that key where its old objects stood. The view's objects are replaced only by the
 * single ReplaceObjects call at the end, after all songs are set. Leaving early with NoSong or
 * Cancelled therefore replaces nothing.
 */
#include "shell/SongTransposing.h"

#include <memory>
#include <utility>
#include <vector>

#include "files/SongSetting.h"
#include "melody/Transposition.h"
#include "files/SongInPlace.h"
#include "shell/SongReadBack.h"
#include "shell/SongsOnPage.h"
#include "view/VantoView.h"

namespace tonvela {

TransposeOutcome TransposeSongs(CVantoView& view,
                                const std::function<std::optional<TransposeChoice>(const TransposeChoice&)>& ask) {
    const ObjectRefs objects = view.GetSelection().empty() ? view.GetDocument().objects.Refs() : view.GetSelection();
    const std::vector<const CMuObj*> given(objects.begin(), objects.end());
    const SongsOfObjects read = ReadSongsOf(given);
    if (read.songs.empty()) return TransposeOutcome::NoSong;
    const EditableObjects editable(objects);
    // Only the first song's key and capo fill the question, but the answer goes to every song:
    // songs in two different keys both end in the chosen one.
    const melody::Header& first = read.songs.front().melody.header;
    const std::optional<TransposeChoice> choice = ask({first.key, first.capo});
    if (!choice) return TransposeOutcome::Cancelled;

    // Every song's old objects and the new ones in their place, replaced at once.
    ObjectRefs old;
    std::vector<std::unique_ptr<CMuObj>> placed;
    for (const SongOnPage& song : read.songs) {
        const ObjectRefs source = editable.Of(song.objects);
        melody::Melody moved = melody::TransposedMelody(song.melody, choice->key);
        moved.header.capo = choice->capo;
        SongSetting setting = SetSongMelody(std::move(moved), SettingsInPlaceOf(source));
        std::vector<std::unique_ptr<CMuObj>> set = setting.song.objects.ReleaseAll();
        MoveToPlaceOf(source, set);
        old.insert(old.end(), source.begin(), source.end());
        for (auto& object : set) placed.push_back(std::move(object));
    }
    view.ReplaceObjects(old, std::move(placed));
    return TransposeOutcome::Done;
}

}  // namespace tonvela
