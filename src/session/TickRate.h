// What the window's frame counter shows: the ticks accepted in the last second of the
// window's own clock. At a game speed below 100 % the game's clock runs slower than the
// window's, so the game's own count (ticks within a second of game time) would read 60 while
// the window accepts 30 a second.
#pragma once

#include <deque>

namespace tc {

class TickRate {
public:
    // A tick accepted at window time `ms` (never earlier than the one before): answers the
    // ticks accepted in the second that ends with it, this one counted.
    int accept(double ms) {
        times_.push_back(ms);
        while (times_.front() <= ms - 1000) times_.pop_front();
        return int(times_.size());
    }

private:
    std::deque<double> times_;
};

}  // namespace tc
