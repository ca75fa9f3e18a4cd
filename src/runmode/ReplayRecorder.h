// The window's --record: every event the windowed game takes in, written to the named file as
// a replay (header, events, state hashes; see ReplayWriter), so a played run can be replayed
// headless and checked with --verify.
#pragma once

#include <functional>
#include <string>

#include "files/OutputFile.h"
#include "runmode/ReplayWriter.h"

namespace tc {

class ReplayRecorder {
public:
    // Opens `path` for writing; with an empty path nothing is recorded.
    explicit ReplayRecorder(const std::string& path);

    bool on() const { return !path_.empty(); }
    // Whether the file could not be opened, or a write to it has failed.
    bool failed() const { return on() && (!problem_.empty() || writer_.failed()); }
    // Why the file could not be opened or written, in a few words (the system's reason).
    const std::string& problem() const { return problem_; }

    // What the replay takes, as ReplayWriter says.
    ReplayWriter& writer() { return writer_; }
    // The same lines also go to `copy` (the run kept in the player's runs folder), which
    // answers for its own failures: it never stops the --record file.
    void copyTo(std::function<void(std::string_view)> copy) { copy_ = std::move(copy); }

    // Flushes and closes the file: true when everything written reached it.
    bool finish();

private:
    bool put(std::string_view text);

    std::string path_;
    std::string problem_;
    OutputFile out_;
    ReplayWriter writer_;
    std::function<void(std::string_view)> copy_;
};

}  // namespace tc
