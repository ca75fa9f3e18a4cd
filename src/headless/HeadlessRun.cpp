#include "headless/HeadlessRun.h"

#include <cmath>
#include <fstream>
#include <iostream>

#include "FrameLoop.h"
#include "headless/LevelMap.h"
#include "runmode/GhostReplay.h"
#include "headless/State.h"
#include "session/PlaySession.h"

namespace tc {

HeadlessRun::HeadlessRun(const HeadlessOptions& options, LayerSet& layers) : options_(options), layers_(layers) {
    host_.size = options.size;
    host_.clipboard = options.clipboard;
    loop_ = std::make_unique<FrameLoop>(host_, layers_.layers(), now_, options.seed);
    host_.attach(loop_->scheduler());
    delivery_ = std::make_unique<EventDelivery>(loop_->input());
    if (!options.replayPath.empty()) {
        replayFile_ = std::make_unique<std::ifstream>(options.replayPath, std::ios::binary);
        if (!*replayFile_) throw ReplayError{"cannot be read"};
        replayReader_ = std::make_unique<ReplayReader>(*replayFile_);
        fileEvent_ = replayReader_->next();
    }
    if (options.shorts) loop_->startInShaft();
}

std::string HeadlessRun::startOptions() {
    if (!options_.ghostPath.empty()) {
        // Worked out before the first tick, so every frame that should show the ghost does.
        GhostTrack track = ghostFromReplay(GhostSource{options_.ghostPath, options_.size, options_.seed, options_.clipboard});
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
    if (!options_.settingsPath.empty()) {
        // Read only: a headless run never changes the player's options.
        const Settings settings = readSettingsFile(options_.settingsPath, log);
        loop_->showFrameCounter(settings.showFrameCounter);
        showTimer_ = settings.showTimer;
    }
    return *session_;
}

void HeadlessRun::close() { session().close(); }

HeadlessRun::~HeadlessRun() = default;

void HeadlessRun::deliver(const ReplayEvent& e) {
    if (e.kind == ReplayEvent::Size) host_.size = WindowSize{e.x, e.y};
    // The session's lines: the same calls as the window's session makes when it hears them.
    if (e.kind == ReplayEvent::Speed) session().noteSpeed(e.button);
    if (e.kind == ReplayEvent::Practice) session().practice(e.button, e.code);
    delivery_->deliver(e);
}

void HeadlessRun::run(long ticks, const std::function<void(FrameLoop&)>& onTick) {
    const long target = loop_->acceptedTicks + ticks;
    while (loop_->acceptedTicks < target) {
        // The next callback comes exactly one period after the gate's time base.
        double t = loop_->msPrev + FrameLoop::msPerFrame;
        while (t - loop_->msPrev < FrameLoop::msPerFrame) t = std::nextafter(t, INFINITY);
        now_ = t;
        loop_->runTimers(now_);
        const long next = loop_->acceptedTicks + 1;
        while (nextEvent_ < options_.replay.size() && options_.replay[nextEvent_].tick <= next)
            deliver(options_.replay[nextEvent_++]);
        while (fileEvent_ && fileEvent_->tick <= next) {
            deliver(*fileEvent_);
            fileEvent_ = replayReader_->next();
        }
        host_.currentTick = next;
        PlaySession& session = this->session();
        session.beforeTick();
        if (loop_->tick(now_)) {
            session.afterTick();
            session.drawOverlays(showTimer_);
            layers_.frameDrawn(host_.size);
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

}  // namespace

int runHeadlessCommand(const HeadlessOptions& options, LayerSet& layers, std::ostream& err) {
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

    bool ok = true;
    if (!options.tracePath.empty()) ok = writeTo(options.tracePath, trace, err) && ok;
    if (!options.statePath.empty())
        // The clipboard may hold any bytes; text that is not UTF-8 is shown with stand-ins.
        ok = writeTo(options.statePath,
                     gameState(run.loop(), run.host()).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) +
                         "\n",
                     err) &&
             ok;
    if (!options.dumpLevelPath.empty()) {
        ok = writeTo(options.dumpLevelPath, levelDump(run.loop().view()).dump() + "\n", err) && ok;
    }
    if (!options.levelMapPath.empty()) {
        std::string why;
        if (!writeLevelMap(options.levelMapPath, why)) {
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
    return ok ? 0 : 1;
}

}  // namespace tc
