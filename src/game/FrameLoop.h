// The heart beat: one tick per display refresh, at most 60 accepted per second through the
// pacing gate. An accepted tick moves the picture's easing on a step and paints the whole
// frame, then either steps the world (in play) or draws the title, and last rolls the input
// state over. A driver that shows nothing turns the painting off; the game goes on the same.
//
// The frame loop is also the one door between the game and whatever drives it (the window,
// the headless run, the session, the tools). Through it a driver gives the time and the input
// events, reads the report of each accepted tick and a read-only view of the game, and acts
// through a few named commands. The game root itself stays behind it: nothing outside the
// game's library includes Game.h, and only the game's tests reach inside (GameInside.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "GameView.h"
#include "render/Canvas.h"
#include "TickReport.h"
#include "core/Host.h"
#include "core/Random.h"
#include "core/Scheduler.h"
#include "input/WindowEvents.h"
#include "render/GhostPose.h"
#include "render/PageLayers.h"

namespace tc {

class Game;
struct Level;

class FrameLoop {
public:
    static constexpr double targetFPS = 60;
    static constexpr double msPerFrame = 1000.0 / 60.0;

    // Builds the game root of `level` and starts the pacing gate's time base at `nowMs`.
    FrameLoop(Host& host, PageLayers layers, double nowMs, std::uint64_t seed, std::shared_ptr<const Level> level);
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // The per-refresh callback. Answers whether the tick passed the gate.
    bool tick(double nowMs);
    // Runs the timed sequences due at `nowMs`; the host calls it between ticks and events.
    void runTimers(double nowMs) { scheduler_.runDue(nowMs); }
    // Where input events go: the window's handlers the game registered (keys, buttons,
    // pointer moves, clicks), called between ticks.
    const WindowEvents& input() const;

    // What happened in the last accepted tick (see TickReport.h for which tick an event
    // belongs to); read it after every tick() that answered true.
    const TickReport& report() const { return last_; }
    // What the game shows, read only.
    GameView view() const;

    // What a replay keeps to know this game again (PlayHashes.h): the level's and the rules'
    // hashes, and the hash of the whole state now, the loop's own clock and counts included.
    std::uint64_t levelHash() const { return levelHash_; }
    // The level played, for another game of the same level (the ghost's).
    const std::shared_ptr<const Level>& level() const { return level_; }
    std::uint64_t rulesHash() const { return rulesHash_; }
    std::uint64_t stateHash() const;

    // --- Commands -------------------------------------------------------------------------

    // Continue: the title's fade begins now, as W's does, and when play begins the record of
    // `recordText` lands at the end of the first tick of play, as a clipboard load arriving
    // after that tick would.
    void continueFrom(std::string recordText);
    // Practice from a checkpoint, with the state of `recordText` (a save record: where the
    // checkpoint puts the player, the hooks and colours). In the title the fade begins now, as
    // W's does, and the record lands at the end of the first tick of play, as Continue's does;
    // in play it lands now, as a clipboard load does, and is reported with the next tick.
    void practiceFrom(std::string recordText);
    // The ghost figure of a run raced against, drawn in every frame from now on under the
    // live figure where `pose` puts it (none: no ghost, and not a pixel differs). Only what
    // is drawn: the ghost touches nothing of the world.
    void showGhost(std::optional<GhostPose> pose);
    // Before play: the shorts shaft instead of the main map, the player (and the respawn
    // point) at its foot. A level without a shaft (hasShaft()) stays as it is.
    void startInShaft();
    bool hasShaft() const;
    // The frames-per-second counter in the corner, shown or not (the player's option).
    void showFrameCounter(bool shown);
    // The count the counter shows, kept by the one who drives the game by a clock of its own
    // (the window: ticks accepted in the last second of real time, at any game speed); none:
    // the game's own count. Only what is drawn: the game's count and its state stay as they are.
    void showTickRate(std::optional<int> ticksLastSecond);
    // Every lava row drawn with a bright band inside its edge (the player's option "Hazard
    // edges"), so lava is told from rock by brightness and shape, not by its colour alone. Only
    // what is drawn.
    void showHazardEdges(bool shown);
    // The arrow pointer replaces the hidden one over the layers for the rest of the run, as a
    // hook's pickup shows it: a game continued with a hook in hand has something to aim.
    void showArrowPointer();
    // The sign panel drawn again on the top layer, refitted to the window as it is now, where
    // the last frame left it: the pause shows it under its own panel. Nothing moves.
    void drawSignPanel();
    // The key hints painted on the rock, drawn on the game_screen layer as a frame draws them.
    void drawKeyHints();
    // The player's own keys in the pictures: on every layer, what stands in for each of the
    // game's key pictures (none: every picture as the game draws it), and the key the
    // title's "Press W To Start" names.
    void showKeysAs(const PictureStandIns& standIns, std::string startKey);
    // Whether accepted ticks paint the frame (on from the start). A driver that shows no
    // picture (the verifier, the ghost's track, a headless run with no screenshot, the route
    // tool) turns it off: every step is taken as before, only no pixel is written.
    void paintFrames(bool on);
    bool paintsFrames() const { return painting_; }

    // --- The loop's own parts -------------------------------------------------------------

    // Draws the last tick's picture again, fitted to the window as it is now, while the game
    // stands still (paused): the frame, the debug boxes and the title as the tick drew them.
    // The game is left exactly as it was; the picture may show the renderer's easing one
    // step further on.
    void redrawFrame();

    void updateGame();
    void FPSCalc();

    Scheduler& scheduler() { return scheduler_; }

    double msPrev;
    int fps = 0;
    bool lastFrameMenu = true;
    long acceptedTicks = 0;

private:
    friend struct GameInside;

    Sequence delayedTick(double ms);
    void finishTick();
    // The frame as the game stands: the picture, then the debug boxes over it. Reads only.
    static void paintFrame(const Game& g);
    Sequence fpsExpire();
    // The report of the tick just accepted goes to the driver; the next one starts empty.
    void closeReport();

    Scheduler scheduler_;
    Random random_;
    std::shared_ptr<const Level> level_;
    std::unique_ptr<Game> game_;
    PlayStart start_ = PlayStart::Fresh;
    std::optional<std::string> continueRecord_;
    TickReport last_;
    std::uint64_t rulesHash_ = 0, levelHash_ = 0;
    bool painting_ = true;
};

}  // namespace tc
