// The run's clock for players who race the level: accepted play ticks and deaths, counted
// from the outside of the world's step, and stopped for good the first time the player
// stands in the end sign's reading box. Counting changes nothing in play.
#pragma once

#include <string>

namespace tc {

class Map;
class Player;

class RunTimer {
public:
    static constexpr double kTicksPerSecond = 60;

    // After every step of play: one more tick unless stopped, one more death when the player
    // has just died (a death that is still waiting out its respawn is counted once), and the
    // stop at the end sign.
    void observe(const Player& player, const Map& map);

    // Seconds of play shown: the final time once stopped.
    double seconds() const { return double(ticks) / kTicksPerSecond; }

    long ticks = 0;       // accepted ticks of play
    long deaths = 0;
    bool stopped = false;  // reached the end sign; ticks hold the final time

private:
    bool wasDead_ = false;
};

// "m:ss.cc": minutes, seconds and hundredths, the hundredths cut (not rounded) so a time
// never shows more than it took.
std::string runTimeText(long ticks);

}  // namespace tc
