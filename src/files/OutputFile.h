// A file an output option names (--record, --trace, --state), opened before the run and
// written as the run goes or at its end. It never waits: a FIFO that no one reads is refused
// at once instead of hanging the game before play starts, and every failure says why in the
// system's words ("No space left on device").
#pragma once

#include <string>
#include <string_view>

namespace tc {

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens `path` for writing from its start (made when missing, emptied when a file); false
    // with problem() when it cannot be, a FIFO with no reader included.
    bool open(const std::string& path);
    bool isOpen() const { return fd_ >= 0; }
    // Writes the piece whole; false with problem() when it could not (nothing more is written).
    bool write(std::string_view piece);
    // Closes the file: false with problem() when something written did not reach it.
    bool close();
    const std::string& problem() const { return problem_; }

private:
    bool fail(int error);

    int fd_ = -1;
    bool failed_ = false;
    std::string problem_;
};

}  // namespace tc
