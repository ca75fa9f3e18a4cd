// What a run carries besides its time, for those who record it, show it or keep its best:
// practice from a checkpoint, or an assist (a game speed below 100 %). A marked run is
// played and timed like any other, but never sets a best. Both come to the session as
// events a replay holds (`practice`, `speed`), so a replay of the run carries its marks too.
#pragma once

#include <optional>
#include <string>

namespace tc {

struct RunMarks {
    std::optional<int> practiceFrom;  // the checkpoint practice started at, counted from 1
    int slowestSpeed = 100;           // the slowest game speed the run was played at, percent

    bool assisted() const { return slowestSpeed < 100; }
    bool marked() const { return practiceFrom.has_value() || assisted(); }

    // "practice from checkpoint 3, game speed 50 %"; empty for a run with no mark.
    std::string text() const {
        std::string t;
        if (practiceFrom) t = "practice from checkpoint " + std::to_string(*practiceFrom);
        if (assisted()) t += (t.empty() ? "" : ", ") + std::string("game speed ") + std::to_string(slowestSpeed) + " %";
        return t;
    }

    void noteSpeed(int percent) {
        if (percent < slowestSpeed) slowestSpeed = percent;
    }
};

}  // namespace tc
