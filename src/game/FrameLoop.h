// The heart beat: one tick per display refresh, at most 60 accepted per second through the
// pacing gate. An accepted tick draws the whole frame, then either steps the world (in play)
// or draws the title, and last rolls the input state over.
#pragma once

#include <memory>

#include "Game.h"

namespace tc {

class FrameLoop {
public:
    static constexpr double targetFPS = 60;
    static constexpr double msPerFrame = 1000.0 / 60.0;

    // Builds the game root and starts the pacing gate's time base at `nowMs`.
    FrameLoop(Host& host, PageLayers layers, double nowMs, std::uint64_t seed);

    // The per-refresh callback. Answers whether the tick passed the gate.
    bool tick(double nowMs);
    // Runs the timed sequences due at `nowMs`; the host calls it between ticks and events.
    void runTimers(double nowMs) { scheduler_.runDue(nowMs); }

    // Draws the last tick's picture again, fitted to the window as it is now, while the game
    // stands still (paused): the frame, the debug boxes and the title as the tick drew them.
    // The game is left exactly as it was; the picture may show the renderer's easing one
    // step further on.
    void redrawFrame();

    void updateGame();
    void FPSCalc();

    Game& game() { return *game_; }
    Scheduler& scheduler() { return scheduler_; }

    double msPrev;
    int fps = 0;
    bool lastFrameMenu = true;
    long acceptedTicks = 0;

private:
    Sequence delayedTick(double ms);
    void finishTick();
    Sequence fpsExpire();

    Scheduler scheduler_;
    Random random_;
    std::unique_ptr<Game> game_;
};

}  // namespace tc
