// The game's clock in a window: the window's counter with the paused spans left out, running
// at the game speed the player chose. At 50 % the game's clock moves half a millisecond per
// millisecond of the window's, so the frame loop's gate (one tick per 1/60 s of the game's
// clock) lets 30 ticks a second through. Each tick stays the same tick: the timed sequences
// wait in the game's milliseconds, so they wait the same number of ticks at any speed, and a
// replay of the run plays the same on the virtual clock. Sounds are not the game's clock:
// they play at their own pitch.
#pragma once

namespace tc {

class GameClock {
public:
    // The slowest and fastest speeds, in percent of the game's own pace.
    static constexpr int kSlowest = 50, kFastest = 100;

    // The game's time for a reading of the window's clock.
    double now(double windowNow) const { return paused_ ? gameAt_ : gameAt_ + (windowNow - windowAt_) * rate_; }
    bool paused() const { return paused_; }
    int speed() const { return speed_; }

    void pause(double windowNow) {
        if (paused_) return;
        gameAt_ = now(windowNow);
        paused_ = true;
    }
    // Stands still from the game's time `gameNow` on (the last tick's, when a run ends under
    // the finish panel); no resume follows.
    void standAt(double gameNow) {
        gameAt_ = gameNow;
        paused_ = true;
    }
    void resume(double windowNow) {
        if (!paused_) return;
        windowAt_ = windowNow;
        paused_ = false;
    }
    // From `windowNow` on the game's clock runs at `percent` (kept between the slowest and the
    // fastest); the time already passed stays as it was.
    void setSpeed(int percent, double windowNow) {
        const double at = now(windowNow);
        speed_ = percent < kSlowest ? kSlowest : percent > kFastest ? kFastest : percent;
        rate_ = speed_ / 100.0;
        gameAt_ = at;
        windowAt_ = windowNow;
    }
    // How long the window waits, in its own milliseconds, for the game's clock to pass `gameMs`.
    double windowMsFor(double gameMs) const { return gameMs / rate_; }

private:
    double gameAt_ = 0;    // the game's time at windowAt_ (or since the pause began)
    double windowAt_ = 0;  // the window's time the present stretch of play began
    double rate_ = 1;
    int speed_ = kFastest;
    bool paused_ = false;
};

}  // namespace tc
