#include "performance/Performance.h"

#include <algorithm>

namespace tonvela::performance {

namespace {

// A tempo point's quarters a minute as a divisor: never zero, whatever was stored.
double QuartersPerMinute(int tempo) { return std::clamp(tempo, MIN_TEMPO, MAX_TEMPO); }

}  // namespace

double SecondsAt(const Performance& performance, std::int64_t tick) {
    double seconds = 0;
    std::int64_t from = 0;
    double tempo = DEFAULT_TEMPO;
    for (const TempoPoint& point : performance.tempos) {
        if (point.tick >= tick) break;
        if (point.tick > from) {
            seconds += double(point.tick - from) / TICKS_PER_QUARTER * 60.0 / tempo;
            from = point.tick;
        }
        tempo = QuartersPerMinute(point.quartersPerMinute);
    }
    return seconds + double(tick - from) / TICKS_PER_QUARTER * 60.0 / tempo;
}

}  // namespace tonvela::performance
