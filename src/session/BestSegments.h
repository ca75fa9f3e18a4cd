// The best time the player has ever taken over each stretch of the level: from the start to
// a checkpoint's split, from one split to the next, and from the last split to the end sign.
// Every clean run adds to them as it goes, finished or not, as a speedrun timer counts every
// clean attempt: a run that falls into the lava after a record stretch still set that
// stretch. A marked run (a record loaded, a Continue) changes nothing. Their sum along a
// route is the best possible time: what a run that matched every best stretch would take.
// Kept in the timer file as "bestsegments=start-0:294,0-1:448,1-end:301".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "session/RunTimer.h"

namespace tc {

struct Segment {
    static constexpr int kStart = -1;  // `from`: the start of the run
    static constexpr int kEnd = 64;    // `to`: the end sign
    int from = kStart;
    int to = kEnd;
    long ticks = 0;
    bool operator==(const Segment&) const = default;
};

struct BestSegments {
    std::vector<Segment> segments;  // one per stretch, in the order first run

    // Takes in a clean run's splits so far, and its final ticks once it has reached the end
    // sign: each stretch it ran faster than ever (or for the first time) is its new best.
    // Answers whether any changed.
    bool takeIn(const std::vector<Split>& splits, std::optional<long> finalTicks);
    // The best time of the stretch, if ever run.
    std::optional<long> best(int from, int to) const;
    // The best possible time along a route of splits to the end sign: nothing when a
    // stretch of it was never run cleanly.
    std::optional<long> sumAlong(const std::vector<Split>& route) const;
    bool operator==(const BestSegments&) const = default;
};

// "start-0:294,0-1:448,1-end:301"; empty for none.
std::string bestSegmentsText(const BestSegments& best);
// Reads that text back; nothing when any of it does not read.
std::optional<BestSegments> readBestSegments(std::string_view text);

}  // namespace tc
