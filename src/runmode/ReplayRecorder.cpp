/*
 * Passes the writer's text to the optional copy and to the file, flushing each piece.
 */
#include "runmode/ReplayRecorder.h"

#include <cerrno>
#include <cstring>

namespace tc {

ReplayRecorder::ReplayRecorder(const std::string& path)
    : path_(path), writer_([this](std::string_view text) { return put(text); }) {
    if (path_.empty()) return;
    // Cleared first, so that an older error is not reported as the reason.
    errno = 0;
    out_.open(path_, std::ios::trunc);
    if (!out_.is_open()) problem_ = errno ? std::strerror(errno) : "cannot be opened";
}

bool ReplayRecorder::put(std::string_view text) {
    if (copy_) copy_(text);
    if (!out_.is_open()) return true;
    out_.write(text.data(), std::streamsize(text.size()));
    out_.flush();  // a crash or a kill keeps what was played
    return bool(out_);
}

bool ReplayRecorder::finish() {
    if (!out_.is_open()) return !on();
    // Must precede the close: put() drops text once the file is closed, yet answers true.
    writer_.flush();
    out_.flush();
    out_.close();
    return bool(out_) && !writer_.failed();
}

}  // namespace tc
