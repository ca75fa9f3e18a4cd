#include "runmode/ReplayRecorder.h"

#include <cerrno>
#include <cstring>

namespace tc {

ReplayRecorder::ReplayRecorder(const std::string& path) : path_(path) {
    if (path_.empty()) return;
    errno = 0;
    out_.open(path_, std::ios::trunc);
    if (!out_.is_open()) problem_ = errno ? std::strerror(errno) : "cannot be opened";
}

void ReplayRecorder::write(const ReplayEvent& e) {
    if (!out_.is_open()) return;
    if (e.kind == ReplayEvent::Press || e.kind == ReplayEvent::Release) {
        if (!moved_ || e.x != lastX_ || e.y != lastY_) line(ReplayEvent{ReplayEvent::Move, e.tick, {}, 0, e.x, e.y});
    } else if (e.kind == ReplayEvent::Move) {
        moved_ = true;
        lastX_ = e.x;
        lastY_ = e.y;
    }
    line(e);
}

void ReplayRecorder::size(long tick, int width, int height) {
    if (width <= 0 || height <= 0 || (width == width_ && height == height_)) return;
    width_ = width;
    height_ = height;
    line(ReplayEvent{ReplayEvent::Size, tick, {}, 0, double(width), double(height)});
}

void ReplayRecorder::line(const ReplayEvent& e) {
    if (!out_.is_open()) return;
    out_ << replayLine(e) << '\n';
    out_.flush();  // a crash or a kill keeps what was played
}

bool ReplayRecorder::finish() {
    if (!out_.is_open()) return !on();
    out_.flush();
    out_.close();
    return bool(out_);
}

}  // namespace tc
