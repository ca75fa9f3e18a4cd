// Writes a replay as a game is played: the header of each sitting, every event the game takes
// in (keys, buttons, the pointer, the window's size, a late frame's skipped periods, the
// clipboard's text, a Continue's record), the state's hash after the ticks that matter, and
// the close. Each tick's lines go out together once the tick is over, so a crash or a kill
// keeps every tick played but the last; where they go is the owner's (a file named with
// --record, a run's file in the player's runs folder, a string).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "runmode/Replay.h"

namespace tc {

class FrameLoop;

class ReplayWriter {
public:
    // Ticks between two hash lines at most: a replay that stops matching is caught within
    // this many ticks of play, or at once where an input, a checkpoint or a death falls.
    static constexpr long kHashGap = 120;

    // The lines' way out: answers false when they could not be written whole.
    using Sink = std::function<bool(std::string_view)>;
    explicit ReplayWriter(Sink sink) : sink_(std::move(sink)) {}

    // A sitting begins: its header, written at once.
    void begin(const ReplayHeader& header);
    // The header of `loop`'s game, in a window of the given size, with its seed.
    static ReplayHeader headerOf(const FrameLoop& loop, int width, int height, std::uint64_t seed);

    // An event, in the order the game takes it. A button pressed or let go at a place no move
    // has reported yet is preceded by a move there.
    void event(const ReplayEvent& e);
    // The window's size from tick `tick` on, when it differs from the last written.
    void size(long tick, int width, int height);
    // After each accepted tick: the state's hash when the tick gave cause (an input heard
    // before it, play begun, a checkpoint taken, a death, a respawn, a record loaded, the end
    // sign reached, or kHashGap ticks since the last), then the tick's lines go out.
    void afterTick(const FrameLoop& loop);
    // The game closes after its last accepted tick: the state's hash then (unless that tick
    // has one), the close line, and everything goes out.
    void close(const FrameLoop& loop);
    // Sends what waits (a pause may hold a few events for a long time).
    void flush();

    // Whether a write has failed (the writer then writes nothing more).
    bool failed() const { return failed_; }

private:
    void line(const std::string& text);

    Sink sink_;
    std::string pending_;
    bool failed_ = false;
    bool heard_ = false;  // an input other than a pointer move came in before the tick
    long lastHash_ = 0;
    bool moved_ = false;
    double lastX_ = 0, lastY_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace tc
