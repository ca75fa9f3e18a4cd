// Writes every event the windowed game receives as a replay line (--record), so a played
// run can be replayed headless. Button presses happen where the pointer is: a press at a
// place no move has reported yet is preceded by a move there. The window's size is written
// when recording starts and after every change, because pointer positions are window pixels.
#pragma once

#include <fstream>
#include <string>

#include "runmode/Replay.h"

namespace tc {

class ReplayRecorder {
public:
    // Opens `path` for writing; with an empty path nothing is recorded.
    explicit ReplayRecorder(const std::string& path);

    bool on() const { return !path_.empty(); }
    // Whether the file could not be opened, or a write to it has failed.
    bool failed() const { return on() && (!out_.is_open() || !out_); }
    // Why the file could not be opened, in a few words (the system's reason).
    const std::string& problem() const { return problem_; }

    void write(const ReplayEvent& e);
    // Records the window's size from tick `tick` on, when it differs from the last recorded.
    void size(long tick, int width, int height);

    // Flushes and closes the file: true when everything written reached it.
    bool finish();

private:
    void line(const ReplayEvent& e);

    std::string path_;
    std::string problem_;
    std::ofstream out_;
    bool moved_ = false;
    double lastX_ = 0, lastY_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace tc
