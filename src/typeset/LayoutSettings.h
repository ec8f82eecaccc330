#pragma once
// What the typesetter needs to know about the page it sets a song on. All lengths are
// fractions of the page width, like every position of a score object.

namespace tonvela::typeset {

struct LayoutSettings {
    double pageHeight = 1.4315126;   // one page's height; pages are stacked without gaps
    double marginLeft = 0.08;
    double marginRight = 0.08;
    double marginTop = 0.08;
    double marginBottom = 0.08;
    double top = 0.08;               // where the song begins, measured from the top of page 1
};

}  // namespace tonvela::typeset
