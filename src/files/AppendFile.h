// A file the game writes as it goes, a piece at a time, at its end (a run's replay): every
// piece reaches the system as it is written, so a crash or a kill of the game keeps all that was
// written before it. The same care as the other kept files:
//   - only a regular file is written; a folder, a device, a pipe or a socket under the name is
//     refused at once and left as it is (a pipe is never waited on);
//   - a symbolic link is followed to the file it names;
//   - missing folders are made and flushed into their parents;
//   - only the copy of the game that holds the given folder's lock writes (FolderLock.h);
//   - a write that fails is said once, in one line starting with "tumblecrag: ", and nothing
//     more is written; the game plays on.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "files/FolderLock.h"

namespace tc {

class AppendFile {
public:
    using Log = std::function<void(std::string_view)>;

    // Opens `path` to write at its end (made when missing), if the copy holds `lockFolder`'s
    // lock; `what` names the file in what is said ("run replay").
    AppendFile(std::string path, std::string lockFolder, std::string what, Log log);
    // The same for a file that must begin with `firstPiece`: when there is no file yet, it is
    // made whole with that piece (written beside it and renamed into place), so it appears
    // with its beginning or not at all, never empty; an existing file gets the piece at its end.
    AppendFile(std::string path, std::string lockFolder, std::string what, Log log, std::string_view firstPiece);
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // Whether pieces are written (the file is open and no write has failed).
    bool writing() const { return fd_ >= 0 && !failed_; }
    bool failed() const { return failed_; }
    const std::string& path() const { return path_; }

    // Writes the piece whole at the end; false (said once) when it could not.
    bool write(std::string_view piece);
    // Flushes what was written to the disk (at the end of a sitting).
    void sync();

private:
    void fail(const std::string& why);

    std::string path_, what_;
    Log log_;
    std::shared_ptr<FolderLock> lock_;
    int fd_ = -1;
    bool failed_ = false;
};

}  // namespace tc
