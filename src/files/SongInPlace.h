#pragma once
// A song set again where it stood: what 替换所选 and 移调 share. The new song is set from the
// old one's top and moved so that its top-left corner is where the old one's was; the view
// then puts it in place of the old objects as one undo step.

#include <memory>
#include <vector>

#include "model/MuList.h"
#include "typeset/LayoutSettings.h"

namespace tonvela {

// The layout that sets a song from the top of `old` (objects of a score).
typeset::LayoutSettings SettingsInPlaceOf(const ObjectRefs& old);

// Moves `objects` so that their top-left corner stands where that of `old` does.
void MoveToPlaceOf(const ObjectRefs& old, const std::vector<std::unique_ptr<CMuObj>>& objects);

}  // namespace tonvela
