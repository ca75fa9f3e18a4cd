// What the board learns of a submitted replay: the game's own verdict (verifyReplay), played
// again by the same code the game plays with, within bounds a board can afford for a
// stranger's file. This is the one place the board meets the game's verifier.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "session/RunTimer.h"

namespace tc {
struct Level;
}

namespace tc::board {

struct RunLimits {
    std::size_t bytes = 1 << 20;  // the largest replay taken
    long ticks = 60L * 60 * 30;   // no sitting longer than half an hour of ticks
    int sittings = 16;
};

// What a replay's header says it was made for, read before anything is played.
struct ReplayIdentity {
    std::string level, rules;  // 16 hexadecimal digits each
};

struct RunCheck {
    bool verified = false;
    std::string reason;  // why it was refused, one line
    long tick = 0;       // the tick it stopped matching at, 0 for none
    ReplayIdentity made;
    long ticks = 0;  // ticks of play to the end sign
    long deaths = 0;
    std::vector<Split> splits;
    unsigned marks = 0;  // RunMark bits
    int sittings = 0;
};

// Reads what a replay needs before it is queued: printable text within the limits, a header
// naming this game's version, level and rules, every tick within bounds. Answers the
// identity, or throws the reason it is refused at once.
struct Refused {
    std::string reason;
};
ReplayIdentity checkSubmission(std::string_view replay, const RunLimits& limits,
                               const std::shared_ptr<const Level>& level);

// Plays the replay again on `level`, every sitting of it.
RunCheck checkRun(std::string_view replay, const RunLimits& limits, const std::shared_ptr<const Level>& level);

}  // namespace tc::board
