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

class FrameLoop;
class PlaySession;

struct HeadlessOptions {
    long ticks = 0;
    WindowSize size{800, 600};
    std::uint64_t seed = 1;
    std::vector<ReplayEvent> replay;
    std::string replayPath;      // a replay file read as the run goes, after the events above
    std::string clipboard;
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
    // Delivers one input event now, as the window would.
    void deliver(const ReplayEvent& e);

    FrameLoop& loop() { return *loop_; }
    HeadlessHost& host() { return host_; }
    const HeadlessHost& host() const { return host_; }
    double now() const { return now_; }
    // The session around the game (progress, Continue, timer); inert without the options.
    PlaySession& session();
    // The game is closing: the progress of the moment is written.
    void close();

private:
    HeadlessOptions options_;
    LayerSet& layers_;
    HeadlessHost host_;
    std::unique_ptr<FrameLoop> loop_;
    std::unique_ptr<PlaySession> session_;
    bool showTimer_ = false;
    double now_ = 0;
    std::size_t nextEvent_ = 0;
    std::unique_ptr<std::istream> replayFile_;
    std::unique_ptr<ReplayReader> replayReader_;
    std::optional<ReplayEvent> fileEvent_;  // the file's next event, read ahead
    std::unique_ptr<EventDelivery> delivery_;
};

// The whole --headless command: runs, then writes what the options ask for. Answers the
// process exit status; errors go to `err` as one line.
int runHeadlessCommand(const HeadlessOptions& options, LayerSet& layers, std::ostream& err);

}  // namespace tc
