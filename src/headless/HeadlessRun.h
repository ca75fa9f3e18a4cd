// A run of the game on a virtual clock, with no window and no audio device: the clock moves
// one frame period per accepted tick, replay events arrive between ticks, and at the end the
// state, the trace and a screenshot can be written.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Host.h"
#include "headless/HeadlessHost.h"
#include "runmode/EventDelivery.h"
#include "runmode/LayerSet.h"
#include "runmode/Replay.h"

namespace tc {

class EventStream;
struct Level;
class FrameLoop;
class PlaySession;

struct HeadlessOptions {
    // The level played (levelFromFolder, storedLevel): a run needs one.
    std::shared_ptr<const Level> level;
    long ticks = 0;
    WindowSize size{800, 600};
    std::uint64_t seed = 1;
    std::vector<ReplayEvent> replay;
    std::string replayPath;      // a replay file read as the run goes, after the events above
    // Or a replay read by its owner, one sitting per run (--verify plays every sitting).
    ReplayReader* replayReader = nullptr;
    std::string clipboard;
    std::string eventsPath;      // --events: the run's moments as JSON lines
    std::string statePath;       // "-" for standard output
    std::string tracePath;
    std::string screenshotPath;
    std::string dumpLevelPath;   // "-" for standard output
    std::string levelMapPath;    // the designers' map of the whole level, a PNG
    bool shorts = false;         // the shorts shaft instead of the main map, player at its foot
    // The player's files, only when named: a progress record to continue from (C in the
    // title) and to write, and options to show the frame counter and the timer by.
    std::string progressPath;
    std::string settingsPath;
    // Practice from this checkpoint (counted from 1), with the record the progress's list of
    // checkpoints reached keeps for it; 0: no practice.
    int practice = 0;
    // A replay whose run is shown as the ghost figure.
    std::string ghostPath;
};

class HeadlessRun {
public:
    HeadlessRun(const HeadlessOptions& options, LayerSet& layers);
    ~HeadlessRun();

    // Before the first tick: the ghost worked out, practice begun. Answers why the run cannot
    // start as asked (one line), or empty.
    std::string startOptions();
    // Runs until `ticks` more ticks have been accepted. Each accepted tick calls onTick.
    // A replay file that turns out bad midway throws ReplayError.
    void run(long ticks, const std::function<void(FrameLoop&)>& onTick = {});
    // Delivers one input event now, as the window would; a clipboard or continue line acts
    // as it does in a replay.
    void deliver(const ReplayEvent& e);

    // A replay's state hash that differs from the game's after the same tick.
    struct Mismatch {
        long tick = 0;
        std::uint64_t replay = 0, game = 0;
        long lastMatched = 0;  // the last tick whose hash matched, 0 for none
        long line = 0;         // the hash line's place in the replay file, 0 for none
    };
    // The first one met so far, if any.
    const std::optional<Mismatch>& mismatch() const { return mismatch_; }
    // State hashes compared so far, and the tick of the last one.
    long hashesChecked() const { return hashesChecked_; }
    // The replay's close line, once reached: the game was closed after that tick.
    std::optional<long> closedAt() const { return closedAt_; }
    // Whether the replay (this sitting of it) has no event left, and the tick of its last.
    bool replayOver() const;
    long lastReplayTick() const { return lastReplayTick_; }
    // Whether the replay goes on with another sitting that this run does not play.
    bool laterSittings() const { return laterSittings_; }

    FrameLoop& loop() { return *loop_; }
    HeadlessHost& host() { return host_; }
    const HeadlessHost& host() const { return host_; }
    double now() const { return now_; }
    // The session around the game (progress, Continue, timer); inert without the options.
    PlaySession& session();
    // The game is closing: the progress of the moment is written.
    void close();

private:
    // The replay's next event due by `tick`, if any, left in place; taken() moves past it.
    const ReplayEvent* due(long tick);
    void taken();
    // After the tick: its hash lines compared, its close line noted.
    void checkTick();

    HeadlessOptions options_;
    LayerSet& layers_;
    HeadlessHost host_;
    std::unique_ptr<FrameLoop> loop_;
    std::unique_ptr<PlaySession> session_;
    bool showTimer_ = false;
    double now_ = 0;
    std::size_t nextEvent_ = 0;
    std::unique_ptr<std::istream> replayFile_;
    std::unique_ptr<ReplayReader> ownReader_;
    ReplayReader* replayReader_ = nullptr;
    std::optional<ReplayEvent> fileEvent_;  // the file's next event, read ahead
    std::unique_ptr<EventDelivery> delivery_;
    std::unique_ptr<EventStream> events_;
    bool fromFile_ = false;                 // due() answered the file's event
    std::vector<ReplayEvent> checks_;       // this tick's hash and close lines
    std::optional<Mismatch> mismatch_;
    long hashesChecked_ = 0, lastMatched_ = 0;
    std::optional<long> closedAt_;
    long lastReplayTick_ = 0;
    bool laterSittings_ = false;
};

// The whole --headless command: runs, then writes what the options ask for. Answers the
// process exit status; errors go to `err` as one line.
int runHeadlessCommand(const HeadlessOptions& options, LayerSet& layers, std::ostream& err);

// Whether a replay line tells what the window did before the tick's timed waits ran (the
// periods a late frame dropped, what the clipboard gave, a pause): such lines come first
// among a tick's lines.
bool beforeTheTick(const ReplayEvent& e);

// One line for a replay that stops matching: the tick, both hashes, the last tick that matched.
std::string mismatchText(const HeadlessRun::Mismatch& m);

}  // namespace tc
