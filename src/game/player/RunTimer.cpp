#include "player/RunTimer.h"

#include <cstdio>

#include "player/Player.h"
#include "world/Map.h"

namespace tc {

void RunTimer::observe(const Player& p, const Map& map) {
    if (p.death && !wasDead_) ++deaths;
    wasDead_ = p.death;
    if (stopped) return;
    ++ticks;
    // The end sign is the first of the level's signs; the box test is the sign's own.
    const auto& signs = map.sign->signs;
    if (signs.empty()) return;
    const Sign& s = signs.front();
    const double px = -p.x, py = -p.y;
    if (s.x < px && px < s.x + s.width && s.y < py && py < s.y + s.height) stopped = true;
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
