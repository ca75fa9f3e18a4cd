// The timer's counts kept beside the progress record ("progress.txt.timer"): the run in
// progress (restored by Continue) and the best final time ever reached, as "key=value" lines:
//   ticks=12345
//   deaths=7
//   stopped=0
//   marks=1
//   run=run-20261215-203000.replay
//   best=12590
//   splits=0:301,1:760
//   bestsplits=0:294,1:742,4:1190
//   bestsegments=start-0:290,0-1:440,1-4:430,4-end:300
// `marks` holds the run's RunMark bits (what keeps it from counting as clean), written only
// when there is one; a game that predates marks leaves the line alone. `run` names the run's
// replay in the runs folder (RunRecord), which a Continue goes on writing; a name that is not
// one of the folder's is passed over. `splits` are the run's splits so far (checkpoint:ticks,
// taken up by a Continue), `bestsplits` the best run's,
// which the timer compares each split with; `bestsegments` the best of each stretch ever run
// cleanly (BestSegments); a line of these that does not read is passed over, and a file
// without one reads as none kept.
// The best time is what a player races for, so a file that does not read back exactly is
// refused whole and kept aside, never taken for zeros and overwritten.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "session/BestSegments.h"
#include "session/RunTimer.h"

namespace tc {

struct TimerFile {
    long ticks = 0;
    long deaths = 0;
    bool stopped = false;
    unsigned marks = 0;
    std::string run;
    std::optional<long> best;
    std::vector<Split> splits;
    std::vector<Split> bestSplits;
    BestSegments bestSegments;
    bool operator==(const TimerFile&) const = default;
};

struct TimerReading {
    std::optional<TimerFile> timer;  // the counts, when the whole text reads
    std::string error;               // otherwise why not, one line
    // A refused text may still hold a well-formed best time: it is kept, not lost.
    std::optional<long> best;
};

// Reads a timer text. Blank lines are skipped; every other line is "key=value" with a
// carriage return allowed at its end. Counts are whole numbers from 0 to the largest the
// game counts to, "stopped" is 0 or 1; a line of another key is left for newer versions of
// the game. Anything else refuses the whole text: a line that is not key=value, a number
// that does not read or is out of range, a control byte.
TimerReading readTimerFile(std::string_view text);

// The text of the counts, which readTimerFile reads back exactly.
std::string timerFileText(const TimerFile& timer);

}  // namespace tc
