// The game's clock at each accepted tick, the same in both run modes: tick k comes one tick
// period after tick k-1, or a whole number of periods more when the window drew a frame late
// and dropped the periods it missed (a replay's `skip` line says how many). The window
// paces these times by its own clock; a headless run takes them as they come. Both hand the
// game exactly the same numbers, so a replay of a window's run plays the same game.
#pragma once

#include <cmath>

#include "FrameLoop.h"

namespace tc {

// The time of the next accepted tick, `periods` tick periods (at least 1) after the last
// one, `msPrev`: the first time from there at which the pacing gate takes that many periods.
inline double tickTimeAfter(double msPrev, long periods) {
    const double span = double(periods) * FrameLoop::msPerFrame;
    double t = msPrev + span;
    while (t - msPrev < span) t = std::nextafter(t, INFINITY);
    return t;
}

}  // namespace tc
