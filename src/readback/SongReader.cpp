#include "readback/SongReader.h"

namespace tonvela::readback {

ReadResult ReadSongs(std::span<const CMuObj* const> objects) {
    ReadResult result;
    for (std::size_t i = 0; i < objects.size(); ++i) result.unread.push_back(i);
    return result;
}

}  // namespace tonvela::readback
