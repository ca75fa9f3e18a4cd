#include "session/RunTimer.h"

#include <cstdio>
#include <iterator>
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
    if (r.loaded(RecordSource::Clipboard)) mark(RunMark::RecordLoaded);
    if (r.endSignReached()) {
        add(ticks, r.endSignStep());
        stopped = true;
        return;
    }
    add(ticks, r.steps());
    // A checkpoint splits the run the first time it is taken: walking back through it, or a
    // respawn inside it, does not split again.
    const std::uint64_t fresh = r.checkpointsTaken() & ~checkpointsSplit;
    for (std::size_t i = 0; i < TickReport::kMostIndexed; ++i)
        if (fresh >> i & 1) splits.push_back(Split{int(i), ticks});
    checkpointsSplit |= fresh;
}

std::string runMarksText(unsigned marks) {
    static const char* const names[] = {"record loaded", "continued after a quit", "practice", "assist",
                                        "developer switch", "late frames"};
    std::string out;
    for (unsigned i = 0; i < std::size(names); ++i)
        if (marks >> i & 1) out += (out.empty() ? "" : ", ") + std::string(names[i]);
    return out.empty() ? "none" : out;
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

std::string splitDifferenceText(long ticks) {
    if (ticks == 0) return runTimeText(0) + " tie";
    // The face's black triangles: down for time saved, up for time lost.
    return ticks < 0 ? "-" + runTimeText(-ticks) + " \u25bc" : "+" + runTimeText(ticks) + " \u25b2";
}

}  // namespace tc
