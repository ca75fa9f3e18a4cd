#include "runmode/ReplayRecorder.h"

namespace tc {

ReplayRecorder::ReplayRecorder(const std::string& path)
    : path_(path), writer_([this](std::string_view text) { return put(text); }) {
    if (path_.empty()) return;
    if (!out_.open(path_)) problem_ = out_.problem();
}

bool ReplayRecorder::put(std::string_view text) {
    if (copy_) copy_(text);
    if (!out_.isOpen()) return true;
    // Each piece reaches the system as it is written: a crash or a kill keeps what was played.
    if (out_.write(text)) return true;
    problem_ = out_.problem();
    return false;
}

bool ReplayRecorder::finish() {
    if (!on()) return true;
    writer_.flush();
    if (!out_.close() && problem_.empty()) problem_ = out_.problem();
    return problem_.empty() && !writer_.failed();
}

}  // namespace tc
