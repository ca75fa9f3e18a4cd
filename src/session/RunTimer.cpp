#include "session/RunTimer.h"

#include <cstdio>

namespace tc {

void RunTimer::count(const TickReport& r) {
    deaths += r.deaths();
    if (stopped) return;
    if (r.endSignReached()) {
        ticks += r.endSignStep();
        stopped = true;
        return;
    }
    ticks += r.steps();
}

void RunTimer::resume(long ticksSoFar, long deathsSoFar, bool stoppedAlready) {
    ticks = ticksSoFar;
    deaths = deathsSoFar;
    stopped = stoppedAlready;
}

std::string runTimeText(long ticks) {
    if (ticks < 0) ticks = 0;
    // Hundredths from whole ticks, in integers, so 60 ticks is exactly 0:01.00.
    const long long hundredths = (long long)ticks * 100 / 60;
    const long long minutes = hundredths / 6000;
    const long long rest = hundredths % 6000;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%lld:%02lld.%02lld", minutes, rest / 100, rest % 100);
    return buf;
}

}  // namespace tc
