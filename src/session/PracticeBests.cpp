#include "session/PracticeBests.h"

#include <charconv>

#include "core/Trim.h"

namespace tc {
namespace {

// A stretch longer than this (a day of ticks) is no time the game kept.
constexpr long kLongest = 60L * 60 * 60 * 24;

template <typename T>
bool number(std::string_view w, T& out) {
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
    return ec == std::errc() && end == w.data() + w.size();
}

}  // namespace

PracticeBests::PracticeBests(const std::string& recordPath, const std::function<void(std::string_view)>& log)
    : file_(recordPath.empty() ? std::string() : recordPath + ".practice", "practice bests", log) {
    const KeptFile::Reading r = file_.read(kLargestFile);
    if (r.missing || !file_.on()) return;
    std::string why = r.problem;
    if (r.text) {
        if (auto b = read(*r.text, why)) {
            bests_ = std::move(*b);
            return;
        }
    }
    file_.refuse(why);
}

std::optional<long> PracticeBests::at(int stretch) const {
    const auto it = bests_.find(stretch);
    if (it == bests_.end()) return std::nullopt;
    return it->second;
}

bool PracticeBests::note(int stretch, long ticks) {
    if (stretch < 1 || ticks < 0) return false;
    auto [it, fresh] = bests_.try_emplace(stretch, ticks);
    if (!fresh && ticks >= it->second) return false;
    it->second = ticks;
    if (file_.on()) file_.write(text(bests_));
    return true;
}

long PracticeBests::sum() const {
    long total = 0;
    for (const auto& [k, t] : bests_) total += t;
    return total;
}

std::string PracticeBests::text(const std::map<int, long>& bests) {
    std::string out;
    for (const auto& [k, t] : bests) out += std::to_string(k) + " " + std::to_string(t) + "\n";
    return out;
}

std::optional<std::map<int, long>> PracticeBests::read(std::string_view text, std::string& why) {
    std::map<int, long> bests;
    int lineNo = 0;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        const std::string_view line = trim(text.substr(0, nl));
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        ++lineNo;
        if (line.empty()) continue;
        const auto gap = line.find(' ');
        int k = 0;
        long t = 0;
        if (gap == std::string_view::npos || !number(line.substr(0, gap), k) || !number(trim(line.substr(gap + 1)), t) ||
            k < 1 || t < 0 || t > kLongest || bests.count(k)) {
            why = "line " + std::to_string(lineNo) + " is not a stretch and its time";
            return std::nullopt;
        }
        bests[k] = t;
    }
    return bests;
}

}  // namespace tc
