#include "session/TimerFile.h"

#include <charconv>
#include <limits>

#include "core/LogText.h"
#include "storage/Record.h"

namespace tc {
namespace {

// A count as written: digits only, no sign, within a long (the game's counts stop there).
std::optional<long> count(std::string_view v) {
    if (v.empty() || v.front() < '0' || v.front() > '9') return std::nullopt;
    long n = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
    return n;
}

bool hasControlByte(std::string_view line) {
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
        const std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key != "ticks" && key != "deaths" && key != "stopped" && key != "best") continue;
        const auto n = count(value);
        if (!n || (key == "stopped" && *n > 1)) {
            refuse(key == "stopped" ? "needs 0 or 1" : "needs a whole number from 0 to " +
                                                           std::to_string(std::numeric_limits<long>::max()));
            continue;
        }
        if (key == "ticks") t.ticks = *n;
        else if (key == "deaths") t.deaths = *n;
        else if (key == "stopped") t.stopped = *n == 1;
        else {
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
    if (t.best) s += "best=" + std::to_string(*t.best) + "\n";
    return s;
}

}  // namespace tc
