#include "headless/RecordRun.h"

#include "FrameLoop.h"
#include "runmode/LayerSet.h"
#include "runmode/ReplayWriter.h"

namespace tc {

std::string recordRun(HeadlessOptions options, long ticks) {
    std::string text;
    ReplayWriter writer([&text](std::string_view t) {
        text += t;
        return true;
    });
    recordRun(std::move(options), ticks, writer);
    return text;
}

bool recordRun(HeadlessOptions options, long ticks, ReplayWriter& writer) {
    // A plan's buttons act where the pointer last moved to: the run and the file both see
    // them there.
    double x = 0, y = 0;
    for (ReplayEvent& e : options.replay) {
        if (e.kind == ReplayEvent::Move) {
            x = e.x;
            y = e.y;
        } else if (e.kind == ReplayEvent::Press || e.kind == ReplayEvent::Release) {
            e.x = x;
            e.y = y;
        }
    }
    const std::vector<ReplayEvent> events = options.replay;
    RecordingLayerSet layers(RecordingLayerSet::Keep::Nothing);
    HeadlessRun run(options, layers);
    writer.begin(ReplayWriter::headerOf(run.loop(), int(options.size.width), int(options.size.height), options.seed));
    // What the clipboard gave each read, kept as the window keeps it: a replay of the run
    // needs no clipboard of its own.
    std::vector<ReplayEvent> clipboardReads;
    run.host().onClipboardRead([&](const std::optional<std::string>& given) {
        ReplayEvent e{given ? ReplayEvent::Clipboard : ReplayEvent::NoClipboard, run.loop().acceptedTicks + 1};
        if (given) e.text = *given;
        clipboardReads.push_back(std::move(e));
    });
    std::size_t next = 0;
    for (long t = 1; t <= ticks && !writer.failed(); ++t) {
        // The tick's events, written in the order the run takes them.
        for (; next < events.size() && events[next].tick <= t; ++next) {
            ReplayEvent e = events[next];
            e.tick = t;
            writer.event(e);
        }
        run.run(1);
        writer.afterTick(run.loop());
        for (const ReplayEvent& e : clipboardReads) writer.event(e);
        clipboardReads.clear();
    }
    if (writer.failed()) return false;
    writer.close(run.loop());
    return !writer.failed();
}

std::string recordRun(const std::vector<ReplayEvent>& events, long ticks, std::shared_ptr<const Level> level) {
    HeadlessOptions options;
    options.level = std::move(level);
    options.replay = events;
    return recordRun(std::move(options), ticks);
}

}  // namespace tc
