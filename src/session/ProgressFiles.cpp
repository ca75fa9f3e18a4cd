#include "session/ProgressFiles.h"

#include "session/RunTimer.h"
#include "storage/Record.h"

namespace tc {

ProgressFiles::ProgressFiles(const std::string& recordPath, const std::function<void(std::string_view)>& log)
    : recordFile_(recordPath, "progress", log),
      // Without a record there is no progress to keep the counts of.
      timerFile_(recordPath.empty() || recordFile_.unusable() ? std::string() : recordPath + ".timer", "timer", log) {
    // The timer first: its best time is what a refused record must not take with it.
    const KeptFile::Reading t = timerFile_.read(kLargestFile);
    if (t.text) {
        const TimerReading reading = readTimerFile(*t.text);
        if (reading.timer) {
            timer_ = *reading.timer;
        } else {
            timer_.best = reading.best;
            timerFile_.refuse(reading.error + (reading.best ? "; its best time " + runTimeText(*reading.best) +
                                                                   " is kept"
                                                             : std::string()));
        }
    } else if (!t.missing) {
        timerFile_.refuse(t.problem);
    }

    const KeptFile::Reading r = recordFile_.read(kLargestFile);
    if (r.missing) return;
    std::string why = r.problem;
    if (r.text) {
        const RecordReading reading = readRecord(*r.text);
        if (reading.record) {
            record_ = *r.text;
            return;
        }
        why = reading.error;
    }
    // A record that cannot be loaded is refused whole and kept for the player to look at;
    // the next progress goes to a fresh file.
    recordFile_.refuse(why);
}

bool ProgressFiles::write(const std::string& recordText, const TimerFile& timer) {
    if (!recordFile_.write(recordText)) return false;
    timerFile_.write(timerFileText(timer));
    return true;
}

bool ProgressFiles::writeTimer(const TimerFile& timer) { return timerFile_.write(timerFileText(timer)); }

}  // namespace tc
