#pragma once
// Sets the song's header: the title centred at the top (wrapped when longer than a line),
// the subtitle centred below it, then key, time and tempo at the left and the lyricist and
// composer at the right. Positions are relative to the header's top.

#include "melody/Melody.h"
#include "model/MuList.h"

namespace tonvela::typeset {

using namespace melody;

// `withInfo`: print the key, time and tempo (a song with notes has them).
CMuList SetHeader(const Header& header, bool withInfo, double left, double right);

}  // namespace tonvela::typeset
