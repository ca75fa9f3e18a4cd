#include "session/RunTimer.h"

#include <cstdio>
#include <limits>

namespace tc {
namespace {

// A count stops at the largest it can hold rather than turn negative: a kept count is read
// back as it was written, however long the game has been played.
void add(long& n, long more) {
    if (more <= 0) return;
    n = n > std::numeric_limits<long>::max() - more ? std::numeric_limits<long>::max() : n + more;
}

}  // namespace

void RunTimer::count(const TickReport& r) {
    add(deaths, r.deaths());
    if (stopped) return;
    if (r.endSignReached()) {
        add(ticks, r.endSignStep());
        stopped = true;
        return;
    }
    add(ticks, r.steps());
}

void RunTimer::resume(long ticksSoFar, long deathsSoFar, bool stoppedAlready) {
    ticks = ticksSoFar;
    deaths = deathsSoFar;
    stopped = stoppedAlready;
}

std::string runTimeText(long ticks) {
    if (ticks < 0) ticks = 0;
    // Hundredths from whole ticks, in integers, so 60 ticks is exactly 0:01.00; whole
    // minutes first, so the largest count does not overflow.
    const long long minutes = ticks / 3600;
    const long long rest = (ticks % 3600) * 100 / 60;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%lld:%02lld.%02lld", minutes, rest / 100, rest % 100);
    return buf;
}

}  // namespace tc
