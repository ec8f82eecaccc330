// Coverage-guided fuzzing of the song reader over any list of score objects. Besides
// crashes, sanitizer reports, leaks, runaway memory and time, it checks what every result
// must keep: each object is some songs' or unread, never both; every index names an object;
// every event has its list of objects; warnings name objects that exist.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ObjectList.h"
#include "readback/SongReader.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tonvela;
    const std::vector<std::unique_ptr<CMuObj>> objects = fuzz::DecodeObjects({data, size});
    std::vector<const CMuObj*> view;
    for (const auto& object : objects) view.push_back(object.get());
    const readback::ReadResult result = readback::ReadSongs(view);
    std::vector<int> owner(view.size(), 0);
    for (const readback::ReadSong& song : result.songs) {
        Check(song.eventObjects.size() == song.melody.events.size());
        for (const auto& list : song.eventObjects)
            for (std::size_t i : list) Check(i < view.size());
        for (std::size_t i : song.objects) {
            Check(i < view.size());
            ++owner[i];
        }
    }
    for (std::size_t i : result.unread) {
        Check(i < view.size() && owner[i] == 0);
        owner[i] = -1;
    }
    for (int o : owner) Check(o != 0);
    for (const readback::ReadWarning& warning : result.warnings) {
        Check(!warning.message.empty());
        for (std::size_t i : warning.objects) Check(i < view.size());
    }
    return 0;
}
