#include "player/RunTimer.h"

#include <cstdio>
#include <limits>

#include "player/Player.h"
#include "world/Map.h"

namespace tc {

namespace {

// A count stops at the largest it can hold rather than turn negative: a kept count is read
// back as it was written, however long the game has been played.
void countOne(long& n) {
    if (n < std::numeric_limits<long>::max()) ++n;
}

}  // namespace

void RunTimer::observe(const Player& p, const Map& map) {
    if (p.death && !wasDead_) countOne(deaths);
    wasDead_ = p.death;
    if (stopped) return;
    countOne(ticks);
    // The end sign is the first of the level's signs; the box test is the sign's own.
    const auto& signs = map.sign->signs;
    if (signs.empty()) return;
    const Sign& s = signs.front();
    const double px = -p.x, py = -p.y;
    if (s.x < px && px < s.x + s.width && s.y < py && py < s.y + s.height) stopped = true;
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
