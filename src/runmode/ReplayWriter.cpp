/*
 * Builds replay text in pending_ and hands it to the owner's sink in batches. A sitting starts
 * with begin(), which forgets what the last one wrote. Then event() and size() queue lines until
 * afterTick() adds a hash if the tick gave cause and flushes. close() comes last, with a final
 * hash and the close line.
 */
#include "runmode/ReplayWriter.h"

#include "FrameLoop.h"

namespace tc {

ReplayHeader ReplayWriter::headerOf(const FrameLoop& loop, int width, int height, std::uint64_t seed) {
    ReplayHeader h;
    h.version = gameVersion();
    h.build = gameBuild();
    h.level = loop.levelHash();
    h.rules = loop.rulesHash();
    h.width = width;
    h.height = height;
    h.seed = seed;
    return h;
}

void ReplayWriter::begin(const ReplayHeader& header) {
    pending_ += replayHeaderText(header);
    heard_ = false;
    // With the remembered size back at zero and no move known, the new sitting writes its first
    // size and pointer place even when they equal the last sitting's.
    lastHash_ = 0;
    moved_ = false;
    width_ = height_ = 0;
    flush();
}

void ReplayWriter::line(const std::string& text) {
    pending_ += text;
    pending_ += '\n';
}

void ReplayWriter::event(const ReplayEvent& e) {
    if (e.kind == ReplayEvent::Press || e.kind == ReplayEvent::Release) {
        if (!moved_ || e.x != lastX_ || e.y != lastY_) line(replayLine(ReplayEvent{ReplayEvent::Move, e.tick, {}, 0, e.x, e.y}));
    } else if (e.kind == ReplayEvent::Move) {
        moved_ = true;
        lastX_ = e.x;
        lastY_ = e.y;
    }
    // Only keys and buttons count here: a hash after each pointer move would swell the replay.
    if (e.input() && e.kind != ReplayEvent::Move) heard_ = true;
    if (e.kind == ReplayEvent::Size) {
        size(e.tick, int(e.x), int(e.y));
        // size() has already written the line, or dropped it as a repeat.
        return;
    }
    line(replayLine(e));
}

void ReplayWriter::size(long tick, int width, int height) {
    if (width <= 0 || height <= 0 || (width == width_ && height == height_)) return;
    width_ = width;
    height_ = height;
    line(replayLine(ReplayEvent{ReplayEvent::Size, tick, {}, 0, double(width), double(height)}));
}

void ReplayWriter::afterTick(const FrameLoop& loop) {
    const TickReport& r = loop.report();
    const long tick = loop.acceptedTicks;
    // With no other cause, a hash at tick 120 is followed by one at tick 240.
    const bool cause = heard_ || r.started() || r.checkpointsTaken() || r.deaths() || r.respawns() ||
                       r.loaded(RecordSource::Clipboard) ||
                       r.loaded(RecordSource::Progress) || r.endSignReached() || tick - lastHash_ >= kHashGap;
    heard_ = false;
    if (cause) {
        ReplayEvent h{ReplayEvent::Hash, tick};
        h.hash = loop.stateHash();
        line(replayLine(h));
        lastHash_ = tick;
    }
    flush();
}

void ReplayWriter::close(const FrameLoop& loop) {
    // The last ticks are checked too: the state at the close, unless its tick was just checked.
    const long tick = loop.acceptedTicks;
    if (tick > 0 && lastHash_ != tick) {
        ReplayEvent h{ReplayEvent::Hash, tick};
        h.hash = loop.stateHash();
        line(replayLine(h));
        lastHash_ = tick;
    }
    // Ticks count from 1, so a game closed before its first tick still names tick 1.
    line(replayLine(ReplayEvent{ReplayEvent::Close, tick < 1 ? 1 : tick}));
    flush();
}

void ReplayWriter::flush() {
    if (pending_.empty()) return;
    // After one failure the sink is not called again, but the text is still cleared, so pending_
    // cannot grow for the rest of the run.
    if (!failed_ && sink_ && !sink_(pending_)) failed_ = true;
    pending_.clear();
}

}  // namespace tc
