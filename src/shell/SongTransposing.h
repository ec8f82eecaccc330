#pragma once
// 移调: the songs of a score window's selection (of all its objects when nothing is
// selected), read back from the page, moved to another key with a capo and set again where
// they stood, all of them as one undo step. The digits stay; the key text, the chord names,
// their capo shapes and diagrams follow.

#include <functional>
#include <optional>

#include "shell/TransposeDialog.h"

namespace tonvela {

class CVantoView;

enum class TransposeOutcome { Done, Cancelled, NoSong };

// `ask` is shown the first song's key and capo and answers the choice, none to cancel.
TransposeOutcome TransposeSongs(CVantoView& view,
                                const std::function<std::optional<TransposeChoice>(const TransposeChoice&)>& ask);

}  // namespace tonvela
