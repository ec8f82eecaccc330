#include "shell/SongReadBack.h"

#include <algorithm>
#include <set>

#include "readback/SongReader.h"
#include "shorthand/ShorthandWriter.h"

namespace tonvela {

ObjectRefs Picked(const ObjectRefs& objects, const std::vector<std::size_t>& indices) {
    ObjectRefs picked;
    for (const std::size_t i : indices)
        if (i < objects.size()) picked.push_back(objects[i]);
    return picked;
}

SongsRead ReadSongsAsText(const ObjectRefs& objects) {
    const std::vector<const CMuObj*> given(objects.begin(), objects.end());
    const readback::ReadResult read = readback::ReadSongs(given);

    SongsRead songs;
    if (!read.songs.empty()) {
        const readback::ReadSong& first = read.songs.front();
        songs.text = QString::fromStdString(shorthand::WriteShorthand(first.melody));
        songs.source = Picked(objects, first.objects);
    }
    for (std::size_t i = 1; i < read.songs.size(); ++i) {
        const std::u16string& title = read.songs[i].melody.header.title;
        songs.leftOut.push_back(
            {QStringLiteral("第 %1 首乐曲%2没有读入：一次编辑一首，请单独选中它再以简谱编辑")
                 .arg(i + 1)
                 .arg(title.empty() ? QString() : QStringLiteral("「%1」").arg(QString::fromStdU16String(title))),
             Picked(objects, read.songs[i].objects)});
    }

    std::set<std::size_t> named;
    for (const readback::ReadWarning& warning : read.warnings) {
        songs.leftOut.push_back({QString::fromStdU16String(warning.message), Picked(objects, warning.objects)});
        named.insert(warning.objects.begin(), warning.objects.end());
    }
    std::vector<std::size_t> unnamed;
    std::copy_if(read.unread.begin(), read.unread.end(), std::back_inserter(unnamed),
                 [&](std::size_t i) { return !named.count(i); });
    if (!unnamed.empty())
        songs.leftOut.push_back({QStringLiteral("%1 个对象不属于任何乐曲，留在原处").arg(unnamed.size()),
                                 Picked(objects, unnamed)});
    return songs;
}

}  // namespace tonvela
