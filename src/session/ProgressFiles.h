// The progress record and the timer's counts beside it ("<record>.timer"), as the player's
// kept files: read once at the start, refused whole and kept aside when they do not read back,
// and written whole, the record first.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "files/KeptFile.h"
#include "session/TimerFile.h"

namespace tc {

class ProgressFiles {
public:
    // A record or timer file is a few hundred bytes: a larger one is not ours.
    static constexpr std::size_t kLargestFile = 64 * 1024;

    // `recordPath` empty: nothing is read or written. Reads both files at once.
    ProgressFiles(const std::string& recordPath, const std::function<void(std::string_view)>& log);

    // The record's text as read at the start, when it loads.
    const std::optional<std::string>& record() const { return record_; }
    // The timer's counts as read at the start (zeros without a file; a refused file keeps
    // only a best time it held in a well-formed line).
    const TimerFile& timer() const { return timer_; }

    // Writes the record, then (when it was written) the counts. Answers whether the record was
    // written.
    bool write(const std::string& recordText, const TimerFile& timer);
    // Writes the counts alone (a death, the time going on between records).
    bool writeTimer(const TimerFile& timer);

    // Whether the record's path cannot hold a file (said once already): the files kept beside
    // it need not say it again.
    bool unusable() const { return recordFile_.unusable(); }
    const std::string& unusableWhy() const { return recordFile_.unusableWhy(); }
    // Whether this copy writes progress at all (see KeptFile::mayWrite).
    bool mayWrite() const { return recordFile_.mayWrite(); }

private:
    KeptFile recordFile_;
    KeptFile timerFile_;
    std::optional<std::string> record_;
    TimerFile timer_;
};

}  // namespace tc
