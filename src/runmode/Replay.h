// Replays: what a player did, one event per line, so that a run can be played again
// headless. `T down CODE`, `T up CODE`, `T press B`, `T release B`, `T move X Y`, and
// `T size W H` (the window's size in pixels from then on); `#` starts a comment. Events of
// tick T reach the input handlers after accepted tick T-1, before tick T.
// Two lines are the session's, not the game's input, and mark the run (RunMarks): `T speed P`
// (the game speed in percent from then on: the ticks are the same, only the window's pace
// differs) and `T practice K L1 ... L11` (practice from checkpoint K, counted from 1, with the
// eleven lines of the save record the checkpoint starts from, one word each).
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace tc {

struct ReplayEvent {
    enum Kind { KeyDown, KeyUp, Press, Release, Move, Size, Speed, Practice } kind;
    long tick = 1;
    std::string code;  // key name; for Practice the save record's text
    int button = 0;    // for Speed the percent, for Practice the checkpoint
    double x = 0, y = 0;  // pointer position; for Size the window's width and height
};

struct ReplayError {
    std::string message;  // "line N: ..."
};

// The largest window side, in pixels, the game draws a frame for: an 8K screen's width. A
// window (and --size, and a replay's size line) stays within it on both sides, so a frame
// takes at most a few hundred megabytes (16384 on a side took 1.9 GB).
inline constexpr int kLargestWindowSide = 7680;

// The longest replay line read; a recorded line is a few dozen bytes.
inline constexpr std::size_t kLongestReplayLine = 65536;

// Reads a replay one event at a time, so that a replay of any length is never held whole.
class ReplayReader {
public:
    explicit ReplayReader(std::istream& in) : in_(in) {}
    // The next event, or nothing at the end; throws ReplayError naming the first bad line.
    std::optional<ReplayEvent> next();

private:
    bool readLine();
    std::istream& in_;
    std::string line_;
    long lineNo_ = 0;
    long lastTick_ = 0;
};

// Reads a whole replay; throws ReplayError naming the first bad line.
std::vector<ReplayEvent> parseReplay(std::istream& in);

// One replay line for an event, as the windowed game's --record writes it.
std::string replayLine(const ReplayEvent& e);

}  // namespace tc
