/*
 * Turns the song reader's result, which names objects by their index in the span it was given,
 * into songs, warnings and leftovers that hold object pointers. ReadSongsOnPage does this for a
 * whole list, and SongsOfSelection narrows such songs to those a selection touches. The pointers
 * do not own anything, so a result must not outlive the objects.
 */
#include "shell/SongsOnPage.h"

#include <algorithm>
#include <unordered_set>

#include "readback/SongReader.h"

namespace tonvela {

SongsOfObjects ReadSongsOf(std::span<const CMuObj* const> objects) {
    readback::ReadResult read = readback::ReadSongs(objects);
    // An index past the end of the span is dropped: with three objects, {0, 2, 5} gives the first
    // and the third.
    const auto pointers = [&objects](const std::vector<std::size_t>& indices) {
        std::vector<const CMuObj*> found;
        found.reserve(indices.size());
        for (std::size_t i : indices)
            if (i < objects.size()) found.push_back(objects[i]);
        return found;
    };
    SongsOfObjects found;
    found.songs.reserve(read.songs.size());
    for (readback::ReadSong& song : read.songs) {
        SongOnPage& onPage = found.songs.emplace_back();
        onPage.melody = std::move(song.melody);
        onPage.eventObjects.reserve(song.eventObjects.size());
        for (const std::vector<std::size_t>& indices : song.eventObjects) onPage.eventObjects.push_back(pointers(indices));
        onPage.objects = pointers(song.objects);
    }
    for (readback::ReadWarning& warning : read.warnings)
        found.warnings.push_back({std::move(warning.message), pointers(warning.objects)});
    found.unread = pointers(read.unread);
    return found;
}

std::vector<SongOnPage> ReadSongsOnPage(const CMuList& list) {
    std::vector<const CMuObj*> objects;
    objects.reserve(list.size());
    for (const auto& object : list) objects.push_back(object.get());
    return ReadSongsOf(objects).songs;
}

std::vector<SongOnPage> SongsOfSelection(std::vector<SongOnPage> songs, std::span<CMuObj* const> chosen) {
    if (chosen.empty()) return songs;
    const std::unordered_set<const CMuObj*> wanted(chosen.begin(), chosen.end());
    // One chosen object keeps its whole song. A song without objects matches nothing and is
    // dropped once there is a selection.
    std::erase_if(songs, [&wanted](const SongOnPage& song) {
        return std::none_of(song.objects.begin(), song.objects.end(),
                            [&wanted](const CMuObj* object) { return wanted.contains(object); });
    });
    return songs;
}

}  // namespace tonvela
