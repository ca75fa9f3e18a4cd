/*
 * Converts the timer's counts between a TimerFile and its key=value text. readTimerFile goes
 * through every line even after one is refused, because a best time further down must still be
 * found; the counts are handed out only if no line was refused. An unreadable value for the
 * splits, the segments or the run name is passed over instead. timerFileText writes the same keys
 * and leaves out what is empty, which reads back as empty.
 */
#include "session/TimerFile.h"

#include <charconv>
#include <limits>

#include "core/LogText.h"
#include "session/RunRecord.h"
#include "session/RunTimer.h"
#include "storage/Record.h"

namespace tc {
namespace {

// "0:294,1:742": checkpoint:ticks pairs; nothing when any of it does not read.
std::vector<Split> readSplits(std::string_view text) {
    std::vector<Split> out;
    while (!text.empty()) {
        const auto comma = text.find(',');
        const std::string_view pair = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        const auto colon = pair.find(':');
        if (colon == std::string_view::npos) return {};
        Split s;
        const auto a = std::from_chars(pair.data(), pair.data() + colon, s.checkpoint);
        const auto b = std::from_chars(pair.data() + colon + 1, pair.data() + pair.size(), s.ticks);
        // from_chars accepts a minus sign and stops at trailing characters, hence the range and
        // end checks. "0:294x" leaves b.ptr short of the end and drops the whole list, not just
        // that pair. Checkpoints stay below 64 because RunTimer keeps one bit for each in a 64-bit
        // mask.
        if (a.ec != std::errc() || a.ptr != pair.data() + colon || b.ec != std::errc() ||
            b.ptr != pair.data() + pair.size() || s.checkpoint < 0 || s.checkpoint >= 64 || s.ticks < 0 ||
            out.size() >= 64)
            return {};
        out.push_back(s);
    }
    return out;
}

// A count as written: digits only, no sign, within a long (the game's counts stop there).
std::optional<long> count(std::string_view v) {
    // The first-character test turns away "-0", which from_chars would read as 0. A number too
    // large for a long sets ec and is refused, not cut to the limit.
    if (v.empty() || v.front() < '0' || v.front() > '9') return std::nullopt;
    long n = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
    return n;
}

bool hasControlByte(std::string_view line) {
    // Where char is signed, bytes from 0x80 up (UTF-8 text) would be negative and pass for control
    // bytes without the cast.
    for (char c : line)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return true;
    return false;
}

}  // namespace

TimerReading readTimerFile(std::string_view text) {
    TimerReading r;
    TimerFile t;
    std::string error;
    int lineNo = 0;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        auto refuse = [&](const std::string& why) {
            if (error.empty()) error = "line " + std::to_string(lineNo) + " " + why + ": " + logExcerpt(line, 60);
        };
        const auto eq = line.find('=');
        if (eq == std::string_view::npos || hasControlByte(line)) {
            refuse("is not key=value");
            continue;
        }
        // Nothing is trimmed here: "ticks= 5" is refused for its space, while " ticks=5" counts as
        // another key and is skipped.
        const std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "bestsplits" || key == "splits") {
            (key == "splits" ? t.splits : t.bestSplits) = readSplits(value);
            continue;
        }
        if (key == "bestsegments") {
            t.bestSegments = readBestSegments(value).value_or(BestSegments{});
            continue;
        }
        if (key == "run") {
            if (RunRecord::isRunName(value)) t.run = std::string(value);
            continue;
        }
        // This comes before the number check so that another key's value may be any text.
        if (key != "ticks" && key != "deaths" && key != "stopped" && key != "best" && key != "marks") continue;
        const auto n = count(value);
        if (!n || (key == "stopped" && *n > 1) || (key == "marks" && *n > long(kAllRunMarks))) {
            refuse(key == "stopped" ? "needs 0 or 1"
                   : key == "marks" ? "needs a whole number from 0 to " + std::to_string(kAllRunMarks)
                                    : "needs a whole number from 0 to " + std::to_string(std::numeric_limits<long>::max()));
            continue;
        }
        if (key == "ticks") t.ticks = *n;
        else if (key == "deaths") t.deaths = *n;
        else if (key == "stopped") t.stopped = *n == 1;
        else if (key == "marks") t.marks = unsigned(*n);
        else {
            // Kept twice: t is dropped if any line is refused, r.best is not.
            t.best = *n;
            r.best = *n;
        }
    }
    if (error.empty())
        r.timer = t;
    else
        r.error = error;
    return r;
}

std::string timerFileText(const TimerFile& t) {
    std::string s = "ticks=" + std::to_string(t.ticks) + "\ndeaths=" + std::to_string(t.deaths) +
                    "\nstopped=" + (t.stopped ? "1" : "0") + "\n";
    if (t.marks) s += "marks=" + std::to_string(t.marks) + "\n";
    if (!t.run.empty()) s += "run=" + t.run + "\n";
    // Tests whether there is a best, not its value, so a best of 0 is written too.
    if (t.best) s += "best=" + std::to_string(*t.best) + "\n";
    auto splitsLine = [&s](const char* key, const std::vector<Split>& splits) {
        if (splits.empty()) return;
        s += key;
        // The first pair follows "=" and the later ones ",": {0, 301} and {1, 760} give
        // splits=0:301,1:760.
        for (std::size_t i = 0; i < splits.size(); ++i)
            s += (i ? "," : "=") + std::to_string(splits[i].checkpoint) + ":" + std::to_string(splits[i].ticks);
        s += "\n";
    };
    splitsLine("splits", t.splits);
    splitsLine("bestsplits", t.bestSplits);
    if (!t.bestSegments.segments.empty()) s += "bestsegments=" + bestSegmentsText(t.bestSegments) + "\n";
    return s;
}

}  // namespace tc
