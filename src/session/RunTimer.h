// The run's clock for players who race the level: ticks of play and deaths, read from the
// game's tick reports, and stopped for good the first time the player reaches the end sign.
// It plays no part in the world.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TickReport.h"

namespace tc {

// What keeps a run from counting as clean: a record loaded with left Ctrl + V, play taken up
// again with Continue after a quit, practice from a checkpoint, an assist, a developer switch
// that changes play or the view (flight, the free camera, lag, the map editor, an overlay). One
// bit each, as the timer file and a replay's verification name them; a marked run never sets a
// best time.
// Late frames mark a run once the tick periods they dropped during play come to more than
// kMostSkippedPeriods in all: a stall shortens the game's timed waits (a death's respawn
// wait, a pickup's) while every tick still counts, so a run with long stalls is not clean.
enum class RunMark : unsigned {
    RecordLoaded = 1, Continued = 2, Practice = 4, Assist = 8, DeveloperSwitch = 16, LateFrames = 32
};
inline constexpr unsigned kAllRunMarks = 63;
inline constexpr long kMostSkippedPeriods = 60;  // one second of tick periods
// "record loaded, continued after a quit", in the order of the bits; "none" for none.
std::string runMarksText(unsigned marks);

// A checkpoint taken for the first time in the run, and the run's ticks of play by then.
struct Split {
    int checkpoint = 0;
    long ticks = 0;
    bool operator==(const Split&) const = default;
};

class RunTimer {
public:
    static constexpr double kTicksPerSecond = 60;

    // One accepted tick's report: its steps of play count until the end sign is reached (the
    // step that reaches it included), its deaths always; a checkpoint taken for the first time
    // in the run is a split, and a record loaded from the clipboard marks the run.
    void count(const TickReport& report);
    void mark(RunMark m) { marks |= unsigned(m); }
    bool clean() const { return marks == 0; }
    // Takes up the counts a run left behind (Continue).
    void resume(long ticksSoFar, long deathsSoFar, bool stoppedAlready);

    // Seconds of play shown: the final time once stopped.
    double seconds() const { return double(ticks) / kTicksPerSecond; }

    long ticks = 0;       // world steps of play
    long deaths = 0;
    bool stopped = false;  // reached the end sign; ticks hold the final time
    unsigned marks = 0;    // RunMark bits
    std::vector<Split> splits;
    std::uint64_t checkpointsSplit = 0;  // the checkpoints with a split, one bit per index
};

// "m:ss.cc": minutes, seconds and hundredths, the hundredths cut (not rounded) so a time
// never shows more than it took.
std::string runTimeText(long ticks);

// A split against the best's, readable without its colour: "-0:00.50 ▼" ahead (less
// time), "+0:01.20 ▲" behind, "0:00.00 tie" level with it.
std::string splitDifferenceText(long ticks);

}  // namespace tc
