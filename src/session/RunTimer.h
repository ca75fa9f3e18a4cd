// The run's clock for players who race the level: ticks of play and deaths, read from the
// game's tick reports, and stopped for good the first time the player reaches the end sign.
// It plays no part in the world.
#pragma once

#include <string>

#include "TickReport.h"

namespace tc {

class RunTimer {
public:
    static constexpr double kTicksPerSecond = 60;

    // One accepted tick's report: its steps of play count until the end sign is reached (the
    // step that reaches it included), its deaths always.
    void count(const TickReport& report);
    // Takes up the counts a run left behind (Continue).
    void resume(long ticksSoFar, long deathsSoFar, bool stoppedAlready);

    // Seconds of play shown: the final time once stopped.
    double seconds() const { return double(ticks) / kTicksPerSecond; }

    long ticks = 0;       // world steps of play
    long deaths = 0;
    bool stopped = false;  // reached the end sign; ticks hold the final time
};

// "m:ss.cc": minutes, seconds and hundredths, the hundredths cut (not rounded) so a time
// never shows more than it took.
std::string runTimeText(long ticks);

}  // namespace tc
