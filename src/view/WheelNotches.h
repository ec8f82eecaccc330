#pragma once
// Turns wheel deltas into whole notches. A mouse wheel reports 120 units a notch; a
// smooth-scrolling touchpad or a high-resolution wheel reports small deltas, which add up
// here until they make a notch. A turn the other way starts counting afresh, so that a
// leftover part-notch never swallows the first notch back.

namespace tonvela {

class WheelNotches {
public:
    static constexpr int UNITS_PER_NOTCH = 120;

    // Adds `delta` units; returns the whole notches completed (negative: towards the user).
    int Add(int delta);
    // Forgets a part-notch, when a gesture ends or the wheel is used for something else.
    void Reset() { pending_ = 0; }

private:
    int pending_ = 0;
};

}  // namespace tonvela
