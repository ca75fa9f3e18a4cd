#include "runmode/GhostReplay.h"

#include <cmath>
#include <fstream>
#include <set>
#include <string>

#include "FrameLoop.h"
#include "files/FileRead.h"
#include "runmode/EventDelivery.h"
#include "runmode/LayerSet.h"
#include "runmode/Replay.h"
#include "runmode/TickClock.h"
#include "session/HeldInputs.h"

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
    // What a recorded run's clipboard line says a read gave (nothing: the read failed).
    void setClipboard(std::optional<std::string> text) { clipboard_ = std::move(text); }

    WindowSize size;

private:
    std::optional<std::string> clipboard_;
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
        std::uint64_t seed = source.seed;
        const std::optional<ReplayHeader> header = reader.header();
        if (header) {
            // A recorded run says what it was made with: it plays at its own window size and
            // seed, and a run of another level or other rules is not raced at all.
            host.size = WindowSize{double(header->width), double(header->height)};
            seed = header->seed;
        }
        RecordingLayerSet layers(RecordingLayerSet::Keep::Nothing);
        double now = 0;
        if (!source.level) {
            track.problem = "no level to play the replay " + source.replayPath + " on";
            return track;
        }
        FrameLoop loop(host, layers.layers(), now, seed, source.level);
        loop.paintFrames(false);  // only the figure's places are wanted
        host.attach(loop.scheduler());
        if (header && (header->level != loop.levelHash() || header->rules != loop.rulesHash())) {
            track.problem = "the replay " + source.replayPath + " was made for " +
                            (header->level != loop.levelHash() ? "another level" : "other rules");
            return track;
        }
        EventDelivery delivery(loop.input());
        std::optional<ReplayEvent> next = reader.next();
        std::optional<GhostPose> beforePlay;
        std::set<std::string> keysHeld;  // the game's keys the run holds, and its buttons
        unsigned buttonsHeld = 0;
        bool playing = false;
        long steps = 0;
        // Past the replay's last event the run plays on for as long as the live game's
        // longest wait (a death's respawn, the title's fade) lets the figure come to rest.
        long tailTicks = 240;
        while (steps < source.mostSteps) {
            if (!next && tailTicks-- <= 0) break;
            // As the headless run does: the next tick one period after the last, or as many
            // more as a late frame's skip line says the window dropped.
            const long tick = loop.acceptedTicks + 1;
            long periods = 1;
            // What the window did with its clock and the clipboard before the tick's timed
            // waits ran come first in a tick's lines.
            for (; next && next->tick <= tick &&
                   (next->kind == ReplayEvent::Skip || next->kind == ReplayEvent::Clipboard ||
                    next->kind == ReplayEvent::NoClipboard || next->kind == ReplayEvent::Pause ||
                    next->kind == ReplayEvent::Resume);
                 next = reader.next()) {
                if (next->kind == ReplayEvent::Skip) periods += next->periods;
                else if (next->kind == ReplayEvent::Clipboard || next->kind == ReplayEvent::NoClipboard)
                    host.setClipboard(next->kind == ReplayEvent::Clipboard ? std::optional(next->text) : std::nullopt);
            }
            now = tickTimeAfter(loop.msPrev, periods);
            loop.runTimers(now);
            while (next && next->tick <= tick) {
                switch (next->kind) {
                    case ReplayEvent::Size: host.size = WindowSize{next->x, next->y}; break;
                    case ReplayEvent::Practice: loop.practiceFrom(next->code); break;
                    case ReplayEvent::Continue: loop.continueFrom(next->text); break;
                    default: break;
                }
                switch (next->kind) {
                    case ReplayEvent::KeyDown: keysHeld.insert(next->code); break;
                    case ReplayEvent::KeyUp: keysHeld.erase(next->code); break;
                    case ReplayEvent::Press: buttonsHeld |= 1u << unsigned(next->button & 7); break;
                    case ReplayEvent::Release: buttonsHeld &= ~(1u << unsigned(next->button & 7)); break;
                    default: break;
                }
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
            const unsigned held = heldActions(keysHeld, buttonsHeld);
            if (!playing) {
                playing = true;
                track.poses.push_back(beforePlay);
                track.held.push_back(held);
            }
            for (int s = 0; s < r.steps(); ++s) {
                track.poses.push_back(poseOf(p));
                track.held.push_back(held);
            }
            steps += r.steps();
            for (std::size_t i = 0; i < TickReport::kMostIndexed; ++i)
                if (r.checkpointTaken(i)) track.checkpointSteps.try_emplace(int(i) + 1, steps);
        }
    } catch (const ReplayError& e) {
        track.poses.clear();
        track.held.clear();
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
