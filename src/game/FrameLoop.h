// The heart beat: one tick per display refresh, at most 60 accepted per second through the
// pacing gate. An accepted tick draws the whole frame, then either steps the world (in play)
// or draws the title, and last rolls the input state over.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Game.h"
#include "TickReport.h"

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

    // What happened in the last accepted tick (see TickReport.h for which tick an event
    // belongs to); read it after every tick() that answered true.
    const TickReport& report() const { return last_; }

    // Continue: the title's fade begins now, as W's does, and when play begins the record of
    // `recordText` lands at the end of the first tick of play, as a clipboard load arriving
    // after that tick would.
    void continueFrom(std::string recordText);
    // Before play: the shorts shaft instead of the main map, the player (and the respawn
    // point) at its foot.
    void startInShaft();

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
    // The report of the tick just accepted goes to the driver; the next one starts empty.
    void closeReport();

    Scheduler scheduler_;
    Random random_;
    std::unique_ptr<Game> game_;
    PlayStart start_ = PlayStart::Fresh;
    std::optional<std::string> continueRecord_;
    TickReport last_;
};

}  // namespace tc
