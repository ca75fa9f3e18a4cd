#include "headless/HeadlessRun.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "FrameLoop.h"
#include "core/Hash64.h"
#include "files/OutputFile.h"
#include "headless/LevelMap.h"
#include "runmode/GhostReplay.h"
#include "headless/State.h"
#include "runmode/TickClock.h"
#include "session/EventStream.h"
#include "session/PlaySession.h"

namespace tc {

bool beforeTheTick(const ReplayEvent& e) {
    switch (e.kind) {
        case ReplayEvent::Skip:
        case ReplayEvent::Clipboard:
        case ReplayEvent::NoClipboard:
        case ReplayEvent::Pause:
        case ReplayEvent::Resume: return true;
        default: return false;
    }
}

HeadlessRun::HeadlessRun(const HeadlessOptions& options, LayerSet& layers) : options_(options), layers_(layers) {
    host_.size = options.size;
    host_.clipboard = options.clipboard;
    if (!options.level) throw std::invalid_argument("a headless run needs a level to play");
    loop_ = std::make_unique<FrameLoop>(host_, layers_.layers(), now_, options.seed, options.level);
    // Layers that keep nothing are not painted: the run takes the same steps without a frame.
    loop_->paintFrames(layers_.paints());
    host_.attach(loop_->scheduler());
    delivery_ = std::make_unique<EventDelivery>(loop_->input());
    if (options.replayReader) {
        replayReader_ = options.replayReader;
    } else if (!options.replayPath.empty()) {
        replayFile_ = std::make_unique<std::ifstream>(options.replayPath, std::ios::binary);
        if (!*replayFile_) throw ReplayError{"cannot be read"};
        ownReader_ = std::make_unique<ReplayReader>(*replayFile_);
        replayReader_ = ownReader_.get();
    }
    if (replayReader_) {
        fileEvent_ = replayReader_->next();
        if (fileEvent_) lastReplayTick_ = fileEvent_->tick;
    }
    for (const ReplayEvent& e : options_.replay) lastReplayTick_ = std::max(lastReplayTick_, e.tick);
    if (options.shorts) loop_->startInShaft();
}

std::string HeadlessRun::startOptions() {
    if (options_.shorts && !loop_->hasShaft()) return "no shaft: the level played has none to start in (--shorts)";
    if (!options_.ghostPath.empty()) {
        // Worked out before the first tick, so every frame that should show the ghost does.
        GhostTrack track = ghostFromReplay(GhostSource{options_.ghostPath, options_.size, options_.seed, options_.clipboard, GhostSource{}.mostSteps, options_.level});
        if (!track.usable()) return "no ghost: " + track.problem;
        std::promise<GhostTrack> ready;
        ready.set_value(std::move(track));
        session().race(ready.get_future());
    }
    if (options_.practice > 0) {
        const auto record = session().checkpointsReached().recordAt(options_.practice);
        if (!record)
            return "no practice: checkpoint " + std::to_string(options_.practice) +
                   (options_.progressPath.empty() ? " needs the progress of a player who reached it (--progress FILE)"
                                                  : " has not been reached in " + options_.progressPath);
        ReplayEvent e{ReplayEvent::Practice, 1, *record};
        e.button = options_.practice;
        deliver(e);
    }
    return {};
}

PlaySession& HeadlessRun::session() {
    // Made at first use, so what it logs while reading the files reaches the log's sink.
    if (session_) return *session_;
    auto log = [this](std::string_view line) { host_.log(line); };
    session_ = std::make_unique<PlaySession>(*loop_, layers_.layers(), options_.progressPath, log);
    if (!options_.eventsPath.empty()) {
        events_ = std::make_unique<EventStream>(options_.eventsPath, [this](std::string_view l) { host_.log(l); });
        session_->streamTo(events_.get());
    }
    if (!options_.settingsPath.empty()) {
        // Read only: a headless run never changes the player's options.
        const Settings settings = readSettingsFile(options_.settingsPath, log);
        loop_->showFrameCounter(settings.showFrameCounter);
        loop_->showHazardEdges(settings.hazardEdges);
        showTimer_ = settings.showTimer;
    }
    return *session_;
}

void HeadlessRun::close() {
    session().close();
    if (events_) events_->reset(loop_->acceptedTicks);
}

HeadlessRun::~HeadlessRun() = default;

void HeadlessRun::deliver(const ReplayEvent& e) {
    switch (e.kind) {
        case ReplayEvent::Size: host_.size = WindowSize{e.x, e.y}; break;
        case ReplayEvent::Clipboard:
            host_.clipboard = e.text;
            host_.clipboardFails = false;
            return;
        case ReplayEvent::NoClipboard: host_.clipboardFails = true; return;
        case ReplayEvent::Continue: session().continueWith(e.text); return;
        case ReplayEvent::Skip:
        case ReplayEvent::Hash:
        case ReplayEvent::Close: return;  // the run's own (see run())
        case ReplayEvent::Pause:
        case ReplayEvent::Resume: return;  // the clock stood still: no tick came between
        // The session's lines: the same calls as the window's session makes when it hears them.
        case ReplayEvent::Speed: session().noteSpeed(e.button); break;
        case ReplayEvent::Practice: session().practice(e.button, e.code); break;
        default: break;
    }
    delivery_->deliver(e);
}

bool HeadlessRun::replayOver() const { return nextEvent_ >= options_.replay.size() && !fileEvent_; }

const ReplayEvent* HeadlessRun::due(long tick) {
    if (nextEvent_ < options_.replay.size() && options_.replay[nextEvent_].tick <= tick) {
        fromFile_ = false;
        return &options_.replay[nextEvent_];
    }
    fromFile_ = true;
    return fileEvent_ && fileEvent_->tick <= tick ? &*fileEvent_ : nullptr;
}

void HeadlessRun::taken() {
    if (!fromFile_) {
        ++nextEvent_;
        return;
    }
    fileEvent_ = replayReader_->next();
    if (fileEvent_) lastReplayTick_ = fileEvent_->tick;
    else if (replayReader_->atSittingEnd()) laterSittings_ = true;
}

void HeadlessRun::checkTick() {
    const long tick = loop_->acceptedTicks;
    for (const ReplayEvent& e : checks_) {
        if (e.kind == ReplayEvent::Close) closedAt_ = e.tick;
        if (e.kind != ReplayEvent::Hash || e.tick != tick) continue;
        ++hashesChecked_;
        const std::uint64_t game = loop_->stateHash();
        if (game == e.hash)
            lastMatched_ = tick;
        else if (!mismatch_)
            mismatch_ = Mismatch{tick, e.hash, game, lastMatched_, e.line};
    }
    checks_.clear();
}

void HeadlessRun::run(long ticks, const std::function<void(FrameLoop&)>& onTick) {
    const long target = loop_->acceptedTicks + ticks;
    while (loop_->acceptedTicks < target) {
        const long next = loop_->acceptedTicks + 1;
        // What the window did with its clock and the clipboard before the tick's timed waits
        // ran, written ahead of the tick's input: the periods a late frame dropped, the text a
        // read of the clipboard found.
        long periods = 1;
        for (const ReplayEvent* e; (e = due(next)) && beforeTheTick(*e); taken()) {
            if (e->kind == ReplayEvent::Skip) periods += e->periods;
            else deliver(*e);
        }
        // The next callback comes exactly one period after the gate's time base.
        now_ = tickTimeAfter(loop_->msPrev, periods);
        loop_->runTimers(now_);
        // The tick's input, delivered as it is read (a tick may hold any number of events);
        // its checks kept for after the tick.
        for (const ReplayEvent* e; (e = due(next)); taken()) {
            if (e->kind == ReplayEvent::Skip)
                throw ReplayError{"tick " + std::to_string(next) + ": a skip line comes after the tick's input"};
            if (e->kind == ReplayEvent::Hash || e->kind == ReplayEvent::Close) checks_.push_back(*e);
            else deliver(*e);
        }
        host_.currentTick = next;
        PlaySession& session = this->session();
        session.noteSkipped(periods - 1);
        session.beforeTick();
        if (loop_->tick(now_)) {
            session.afterTick();
            if (loop_->paintsFrames()) {
                session.drawOverlays(showTimer_);
                layers_.frameDrawn(host_.size);
            }
            checkTick();
            if (onTick) onTick(*loop_);
        }
    }
}

namespace {

bool writeTo(const std::string& path, const std::string& text, std::ostream& err) {
    if (path == "-") {
        std::cout << text;
        std::cout.flush();
        if (!std::cout) err << "tumblecrag: cannot write to standard output\n";
        return bool(std::cout);
    }
    // A full disk shows only when the last buffer goes out: the close is checked too.
    std::ofstream f(path, std::ios::binary);
    f << text;
    f.flush();
    f.close();
    if (!f) {
        err << "tumblecrag: cannot write " << path << "\n";
        return false;
    }
    return true;
}

// An output opened before play (--trace, --state), so that one that cannot be written, a FIFO
// with no reader among them, is said at once rather than after the run or never.
struct EarlyOutput {
    std::string path;
    OutputFile file;
    // Opens the file a path names ("-" and no path need nothing); false said in one line.
    bool open(const std::string& p, const char* what, std::ostream& err) {
        path = p;
        if (path.empty() || path == "-" || file.open(path)) return true;
        err << "tumblecrag: cannot write the " << what << " to " << path << ": " << file.problem() << "\n";
        return false;
    }
    bool write(const std::string& text, const char* what, std::ostream& err) {
        if (path.empty()) return true;
        if (path == "-") return writeTo(path, text, err);
        if (file.write(text) && file.close()) return true;
        err << "tumblecrag: cannot write the " << what << " to " << path << ": " << file.problem() << "\n";
        return false;
    }
};

}  // namespace

int runHeadlessCommand(const HeadlessOptions& options, LayerSet& layers, std::ostream& err) {
    EarlyOutput traceOut, stateOut;
    if (!traceOut.open(options.tracePath, "trace", err) || !stateOut.open(options.statePath, "state", err)) return 1;
    HeadlessRun run(options, layers);
    run.host().logSink = [](std::string_view line) { std::cerr << line << '\n'; };
    if (const std::string why = run.startOptions(); !why.empty()) {
        err << "tumblecrag: " << why << "\n";
        return 2;
    }

    std::string trace;
    if (!options.tracePath.empty()) trace = traceHeader() + "\n";
    run.run(options.ticks, [&](FrameLoop& loop) {
        if (!options.tracePath.empty()) trace += traceRow(loop) + "\n";
    });
    run.close();
    if (run.laterSittings())
        err << "tumblecrag: the replay goes on with a later sitting (Continue after a quit), which --headless does "
               "not play; --verify plays every sitting\n";

    bool ok = true;
    ok = traceOut.write(trace, "trace", err) && ok;
    if (!options.statePath.empty())
        // The clipboard may hold any bytes; text that is not UTF-8 is shown with stand-ins.
        ok = stateOut.write(
                 gameState(run.loop(), run.host()).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n",
                 "state", err) &&
             ok;
    if (!options.dumpLevelPath.empty()) {
        ok = writeTo(options.dumpLevelPath, levelDump(run.loop().view()).dump() + "\n", err) && ok;
    }
    if (!options.levelMapPath.empty()) {
        std::string why;
        if (!writeLevelMap(options.levelMapPath, why, options.level)) {
            err << "tumblecrag: cannot write the level map " << options.levelMapPath << ": " << why << "\n";
            ok = false;
        }
    }
    if (!options.screenshotPath.empty()) {
        std::string why;
        // The size the window had at the end: a replay may have resized it.
        if (!layers.screenshot(options.screenshotPath, run.host().size, why)) {
            err << "tumblecrag: cannot write the screenshot " << options.screenshotPath << ": " << why << "\n";
            ok = false;
        }
    }
    // A replay that no longer plays the same game says where, and the run does not pass.
    if (const auto& m = run.mismatch()) {
        err << "tumblecrag: " << mismatchText(*m) << "\n";
        ok = false;
    }
    return ok ? 0 : 1;
}

std::string mismatchText(const HeadlessRun::Mismatch& m) {
    return "the replay stops matching the game at tick " + std::to_string(m.tick) + " (its state hash " +
           hashText(m.replay) + ", the game's " + hashText(m.game) + ")" +
           (m.lastMatched ? "; it matched at tick " + std::to_string(m.lastMatched) : std::string());
}

}  // namespace tc
