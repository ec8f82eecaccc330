#include "view/WheelNotches.h"

namespace tonvela {

int WheelNotches::Add(int delta) {
    if ((delta > 0 && pending_ < 0) || (delta < 0 && pending_ > 0)) pending_ = 0;
    // Widened, so that no delta a device reports can overflow the sum.
    const long long sum = static_cast<long long>(pending_) + delta;
    const long long notches = sum / UNITS_PER_NOTCH;  // truncates toward zero: part-notches stay
    pending_ = static_cast<int>(sum - notches * UNITS_PER_NOTCH);
    return static_cast<int>(notches);
}

}  // namespace tonvela
