#include "runmode/GhostReplay.h"

#include <cmath>
#include <fstream>

#include "FrameLoop.h"
#include "files/FileRead.h"
#include "runmode/EventDelivery.h"
#include "runmode/LayerSet.h"
#include "runmode/Replay.h"

namespace tc {
namespace {

// The ghost's machine: a window of the replay's size, a clipboard that holds what it is
// given, no sound, no log. Clipboard calls complete between ticks, as the real ones do.
class GhostHost : public Host {
public:
    explicit GhostHost(std::string clipboard) : clipboard_(std::move(clipboard)) {}
    void attach(Scheduler& s) { scheduler_ = &s; }
    void log(std::string_view) override {}
    WindowSize windowSize() const override { return size; }
    int createPlayback(std::string_view) override { return ++playbacks_; }
    void setPlaybackVolume(int, double) override {}
    void startPlayback(int) override {}
    void readClipboard(std::function<void(std::optional<std::string>)> done) override {
        scheduler_->after(0, [this, done = std::move(done)] { done(clipboard_); });
    }
    void writeClipboard(std::string text, std::function<void(bool)> done) override {
        scheduler_->after(0, [this, done = std::move(done), text = std::move(text)]() mutable {
            clipboard_ = std::move(text);
            done(true);
        });
    }
    void showArrowPointer() override {}

    WindowSize size;

private:
    std::string clipboard_;
    Scheduler* scheduler_ = nullptr;
    int playbacks_ = 0;
};

std::optional<GhostPose> poseOf(const PlayerView& p) {
    if (p.hidden) return std::nullopt;
    return GhostPose{p.x, p.y, p.avgVelY};
}

}  // namespace

GhostTrack ghostFromReplay(const GhostSource& source) {
    GhostTrack track;
    const FileRead check = checkRegularFile(source.replayPath);
    if (!check.ok()) {
        track.problem = "cannot read the replay " + source.replayPath + ": " + check.problem;
        return track;
    }
    std::ifstream in(source.replayPath, std::ios::binary);
    if (!in) {
        track.problem = "cannot read the replay " + source.replayPath;
        return track;
    }
    try {
        ReplayReader reader(in);
        GhostHost host(source.clipboard);
        host.size = source.size;
        RecordingLayerSet layers(RecordingLayerSet::Keep::Nothing);
        double now = 0;
        FrameLoop loop(host, layers.layers(), now, source.seed);
        host.attach(loop.scheduler());
        EventDelivery delivery(loop.input());
        std::optional<ReplayEvent> next = reader.next();
        std::optional<GhostPose> beforePlay;
        bool playing = false;
        long steps = 0;
        // Past the replay's last event the run plays on for as long as the live game's
        // longest wait (a death's respawn, the title's fade) lets the figure come to rest.
        long tailTicks = 240;
        while (steps < source.mostSteps) {
            if (!next && tailTicks-- <= 0) break;
            // As the headless run does: the next callback exactly one period after the gate's base.
            double t = loop.msPrev + FrameLoop::msPerFrame;
            while (t - loop.msPrev < FrameLoop::msPerFrame) t = std::nextafter(t, INFINITY);
            now = t;
            loop.runTimers(now);
            const long tick = loop.acceptedTicks + 1;
            while (next && next->tick <= tick) {
                if (next->kind == ReplayEvent::Size) host.size = WindowSize{next->x, next->y};
                if (next->kind == ReplayEvent::Practice) loop.practiceFrom(next->code);
                delivery.deliver(*next);
                next = reader.next();
            }
            if (!loop.tick(now)) continue;
            const TickReport& r = loop.report();
            const PlayerView p = loop.view().player();
            if (!playing && !r.started()) {
                beforePlay = poseOf(p);
                continue;
            }
            if (!playing) {
                playing = true;
                track.poses.push_back(beforePlay);
            }
            for (int s = 0; s < r.steps(); ++s) track.poses.push_back(poseOf(p));
            steps += r.steps();
            for (std::size_t i = 0; i < TickReport::kMostIndexed; ++i)
                if (r.checkpointTaken(i)) track.checkpointSteps.try_emplace(int(i) + 1, steps);
        }
    } catch (const ReplayError& e) {
        track.poses.clear();
        track.problem = "the replay " + source.replayPath + ", " + e.message;
        return track;
    }
    if (track.poses.empty()) track.problem = "the replay " + source.replayPath + " never starts play";
    return track;
}

std::future<GhostTrack> ghostFromReplayLater(GhostSource source) {
    return std::async(std::launch::async, [source = std::move(source)] { return ghostFromReplay(source); });
}

}  // namespace tc
