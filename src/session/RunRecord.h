// Every run played in the window, kept as a replay in the player's runs folder beside the
// progress record ("<data>/runs/run-YYYYMMDD-HHMMSS.replay"), so any run can be checked with
// --verify afterwards. The replay's lines (header, input, state hashes; see ReplayWriter) reach
// the file as each tick ends, so a crash keeps what was played.
//
// A sitting's lines are held while the title shows: whether they start a run's file or go on
// in one is known only when play begins. A fresh start (W) begins a new file; Continue takes
// up the run the timer file names and adds this sitting to the end of its file. The folder is
// kept small: the newest kKeptRuns runs, and every run that set a personal best (renamed
// "best-YYYYMMDD-HHMMSS.replay" when it did). A failure to write is said once; play goes on.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "files/AppendFile.h"

namespace tc {

class RunRecord {
public:
    using Log = std::function<void(std::string_view)>;
    static constexpr int kKeptRuns = 20;
    // The most a sitting holds before play begins (a title left open for hours with the mouse
    // moving): beyond it this sitting is not recorded.
    static constexpr std::size_t kMostHeld = 16u << 20;
    // The longest run copied to best.replay.
    static constexpr std::size_t kLargestBest = 256u << 20;

    // `folder` empty: nothing is kept. `lockFolder`: the data folder whose lock lets this copy
    // write (a second copy records nothing). `clock`: seconds since the epoch, for names.
    RunRecord(std::string folder, std::string lockFolder, Log log, std::function<long long()> clock = {});

    // The replay's text as its writer sends it.
    void put(std::string_view text);
    // Play began: `continued` names the file of the run a Continue takes up (empty for a fresh
    // start, or when that file is gone: a new one is begun). Answers the run's file name.
    std::string playBegan(const std::string& continued);
    // The run set a personal best: kept for good, and copied as it stands (to the end sign)
    // to `bestPath` (best.replay beside the progress record), written whole or not at all.
    // Answers the file's name now.
    std::string keepAsBest(const std::string& bestPath);
    // The run's file (its name in the folder), empty before play or when nothing is kept.
    const std::string& name() const { return name_; }
    std::string path() const { return name_.empty() ? std::string() : folder_ + "/" + name_; }
    // Flushes the file to the disk (the window closes).
    void sync();

    // Whether `name` is one of the folder's run files.
    static bool isRunName(std::string_view name);

private:
    std::string newName() const;
    void prune();

    std::string folder_, lockFolder_;
    Log log_;
    std::function<long long()> clock_;
    std::string held_;
    bool began_ = false, dropped_ = false;
    std::string name_;
    std::unique_ptr<AppendFile> file_;
};

}  // namespace tc
