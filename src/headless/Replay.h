// Replays: what a player did, one event per line, so that a run can be played again
// headless. `T down CODE`, `T up CODE`, `T press B`, `T release B`, `T move X Y`; `#` starts
// a comment. Events of tick T reach the input handlers after accepted tick T-1, before tick T.
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace tc {

struct ReplayEvent {
    enum Kind { KeyDown, KeyUp, Press, Release, Move } kind;
    long tick = 1;
    std::string code;  // key name
    int button = 0;
    double x = 0, y = 0;
};

struct ReplayError {
    std::string message;  // "line N: ..."
};

// Reads a replay; throws ReplayError naming the first bad line.
std::vector<ReplayEvent> parseReplay(std::istream& in);

// One replay line for an event, as the windowed game's --record writes it.
std::string replayLine(const ReplayEvent& e);

}  // namespace tc
