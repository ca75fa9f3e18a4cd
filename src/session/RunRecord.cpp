#include "session/RunRecord.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <vector>

#include "files/FileRead.h"
#include "files/FileWrite.h"

namespace tc {
namespace {

bool digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

RunRecord::RunRecord(std::string folder, std::string lockFolder, Log log, std::function<long long()> clock)
    : folder_(std::move(folder)), lockFolder_(std::move(lockFolder)), log_(std::move(log)), clock_(std::move(clock)) {
    if (!clock_) clock_ = [] { return static_cast<long long>(std::time(nullptr)); };
}

bool RunRecord::isRunName(std::string_view n) {
    // run-YYYYMMDD-HHMMSS[-N].replay or best-...; nothing else in the folder is ours.
    const std::string_view ext = ".replay";
    std::size_t at = 0;
    if (n.substr(0, 4) == "run-") at = 4;
    else if (n.substr(0, 5) == "best-") at = 5;
    else return false;
    // 15 is the stamp's length: 8 digits, a dash and 6 digits. This check also keeps the fixed
    // positions read below within the name.
    if (n.size() < at + 15 + ext.size() || n.substr(n.size() - ext.size()) != ext) return false;
    n = n.substr(at, n.size() - at - ext.size());
    if (!digits(n.substr(0, 8)) || n[8] != '-' || !digits(n.substr(9, 6))) return false;
    n.remove_prefix(15);
    // After the stamp comes nothing, or a dash with one to five digits, which covers the largest
    // number newName() tries, 99999. A dash alone fails because digits() refuses an empty string.
    return n.empty() || (n[0] == '-' && n.size() <= 6 && digits(n.substr(1)));
}

std::string RunRecord::newName() const {
    const std::time_t t = std::time_t(clock_());
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    // Two runs begun in the same second get their own files.
    for (int n = 1; n < 100000; ++n) {
        const std::string name = std::string("run-") + stamp + (n > 1 ? "-" + std::to_string(n) : "") + ".replay";
        if (pathKind(folder_ + "/" + name) == PathKind::Nothing &&
            pathKind(folder_ + "/best-" + name.substr(4)) == PathKind::Nothing)
            return name;
    }
    return {};
}

void RunRecord::put(std::string_view text) {
    if (folder_.empty() || dropped_) return;
    if (began_) {
        // With no file, because no name could be found, text after the start of play is simply let
        // go.
        if (file_) file_->write(text);
        return;
    }
    if (held_.size() + text.size() > kMostHeld) {
        // Nothing of this sitting can be kept whole: none of it is.
        dropped_ = true;
        held_.clear();
        held_.shrink_to_fit();
        if (log_) log_("tumblecrag: this sitting's run is not recorded: the title was open too long before play");
        return;
    }
    held_.append(text);
}

std::string RunRecord::playBegan(const std::string& continued) {
    if (folder_.empty() || began_ || dropped_) return name_;
    began_ = true;
    const bool takeUp =
        !continued.empty() && isRunName(continued) && checkRegularFile(folder_ + "/" + continued).ok();
    name_ = takeUp ? continued : newName();
    if (name_.empty()) return name_;
    // A new run's file appears with the sitting's first lines (its header), never empty.
    file_ = std::make_unique<AppendFile>(folder_ + "/" + name_, lockFolder_, "run replay", log_, held_);
    if (!file_->writing()) {
        // Another copy keeps the folder, or the file cannot be written: no run file.
        if (!file_->failed()) name_.clear();
        held_.clear();
        return name_;
    }
    held_.clear();
    held_.shrink_to_fit();
    if (!takeUp) prune();
    return name_;
}

std::string RunRecord::keepAsBest(const std::string& bestPath) {
    if (!file_ || !file_->writing()) return name_;
    if (name_.rfind("run-", 0) == 0) {
        const std::string best = "best-" + name_.substr(4);
        // The open file keeps being written under its new name.
        if (renameFile(folder_ + "/" + name_, folder_ + "/" + best)) name_ = best;
    }
    if (!bestPath.empty()) {
        std::string text;
        const FileRead r = readRegularFile(path(), kLargestBest, text);
        const FileWrite w = r.ok() ? writeWholeFile(bestPath, text) : FileWrite{};
        if (!r.ok() || !w.ok) {
            if (log_)
                log_("tumblecrag: cannot keep the best run as " + bestPath + ": " + (r.ok() ? w.problem : r.problem));
        }
    }
    return name_;
}

void RunRecord::sync() {
    if (file_) file_->sync();
}

void RunRecord::prune() {
    std::vector<std::string> runs;
    for (const std::string& n : namesIn(folder_)) {
        if (n.rfind("run-", 0) != 0 || !isRunName(n) || n == name_) continue;
        // An empty run file (left by a kill of an earlier version before its first line) is
        // no run: taken away, not counted among the kept.
        const std::string p = folder_ + "/" + n;
        std::error_code error;
        if (pathKind(p) == PathKind::RegularFile && std::filesystem::file_size(p, error) == 0 && !error) {
            removeFile(p);
            continue;
        }
        runs.push_back(n);
    }
    // Names sort by when the run began: the oldest go first. This run is one of the kept.
    std::sort(runs.begin(), runs.end());
    const std::size_t keep = kKeptRuns - 1;
    for (std::size_t i = 0; i + keep < runs.size(); ++i) {
        const std::string p = folder_ + "/" + runs[i];
        if (pathKind(p) == PathKind::RegularFile) removeFile(p);
    }
}

}  // namespace tc
