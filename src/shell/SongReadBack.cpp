/*
 * Divides what the song reader found into one song to edit, written as shorthand, and a list of
 * the rest with a message for each group. The reader works on const pointers, so its objects go
 * through a lookup table back to the editable pointers the caller gave. The list holds the further
 * songs first, then the warnings, then the unread objects no warning names.
 */
#include "shell/SongReadBack.h"

#include <algorithm>
#include <unordered_set>

#include "shell/SongsOnPage.h"
#include "shorthand/ShorthandWriter.h"

namespace tonvela {

EditableObjects::EditableObjects(const ObjectRefs& objects) {
    for (CMuObj* object : objects) editable_.emplace(object, object);
}

// Keeps the order of `found` and drops any object that was not among those given to the
// constructor.
ObjectRefs EditableObjects::Of(const std::vector<const CMuObj*>& found) const {
    ObjectRefs refs;
    refs.reserve(found.size());
    for (const CMuObj* object : found)
        if (auto it = editable_.find(object); it != editable_.end()) refs.push_back(it->second);
    return refs;
}

SongsRead ReadSongsAsText(const ObjectRefs& objects) {
    const std::vector<const CMuObj*> given(objects.begin(), objects.end());
    SongsOfObjects read = ReadSongsOf(given);
    const EditableObjects editable(objects);
    const auto picked = [&editable](const std::vector<const CMuObj*>& found) { return editable.Of(found); };

    SongsRead songs;
    if (!read.songs.empty()) {
        const SongOnPage& first = read.songs.front();
        songs.text = QString::fromStdString(shorthand::WriteShorthand(first.melody));
        songs.source = picked(first.objects);
    }
    // Starts at 1 because the first song became the text. The message counts from one, so songs[1]
    // is announced as number 2.
    for (std::size_t i = 1; i < read.songs.size(); ++i) {
        const std::u16string& title = read.songs[i].melody.header.title;
        songs.leftOut.push_back(
            {QStringLiteral("第 %1 首乐曲%2没有读入：一次编辑一首，请单独选中它再以简谱编辑")
                 .arg(i + 1)
                 .arg(title.empty() ? QString() : QStringLiteral("「%1」").arg(QString::fromStdU16String(title))),
             picked(read.songs[i].objects)});
    }

    std::unordered_set<const CMuObj*> named;
    for (const PageWarning& warning : read.warnings) {
        songs.leftOut.push_back({QString::fromStdU16String(warning.message), picked(warning.objects)});
        named.insert(warning.objects.begin(), warning.objects.end());
    }
    std::vector<const CMuObj*> unnamed;
    // Objects that a warning already names are not reported again: with a, b and c unread and a
    // warning about b, the last entry counts two objects.
    std::copy_if(read.unread.begin(), read.unread.end(), std::back_inserter(unnamed),
                 [&](const CMuObj* object) { return !named.contains(object); });
    if (!unnamed.empty())
        songs.leftOut.push_back({QStringLiteral("%1 个对象不属于任何乐曲，留在原处").arg(unnamed.size()), picked(unnamed)});
    return songs;
}

}  // namespace tonvela
