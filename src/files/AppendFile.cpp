/*
 * Keeps a file that is only added to, under a lock on its folder. The constructor takes the lock,
 * makes the folder, opens the file and writes the first piece if there is one; write() then
 * appends and sync() flushes to disk. Trouble never throws: fail() records it and the object stays
 * behind without writing.
 */
#include "files/AppendFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/Durable.h"
#include "files/FileWrite.h"

namespace tc {

AppendFile::AppendFile(std::string path, std::string lockFolder, std::string what, Log log)
    : AppendFile(std::move(path), std::move(lockFolder), std::move(what), std::move(log), {}) {}

AppendFile::AppendFile(std::string path, std::string lockFolder, std::string what, Log log, std::string_view firstPiece)
    : path_(std::move(path)), what_(std::move(what)), log_(std::move(log)) {
    lock_ = FolderLock::of(lockFolder);
    if (!lock_ || !lock_->mayWrite()) return;  // another copy keeps the folder: nothing written
    std::string problem;
    if (!makeFolders(folderOf(path_), problem)) {
        fail("its folder cannot be made: " + problem);
        return;
    }
    struct stat there {};
    bool begun = false;
    // lstat does not follow links, so a link that leads nowhere counts as present. Only a name
    // that is truly absent is begun with a whole write.
    if (!firstPiece.empty() && ::lstat(path_.c_str(), &there) != 0 && errno == ENOENT) {
        const FileWrite w = writeWholeFile(path_, firstPiece);
        if (!w.ok) {
            fail(w.problem);
            return;
        }
        begun = true;
    }
    // Non-blocking, so a pipe under the name is refused instead of waited on; not a new
    // controlling terminal, should it be one.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd_ < 0) {
        fail(std::strerror(errno));
        return;
    }
    struct stat st {};
    // Asks the open descriptor rather than the path, so what is checked is what will be written.
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        // Keeps the destructor from syncing and closing the descriptor a second time.
        fd_ = -1;
        fail("not a regular file");
        return;
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    // A file that was already there gets the first piece appended; one begun above holds it
    // already and would have it twice.
    if (!firstPiece.empty() && !begun && !write(firstPiece)) return;
    // A new file's name is flushed into its folder, so a power loss keeps the file.
    const int dir = ::open(folderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    keptWritten();
}

AppendFile::~AppendFile() {
    if (fd_ < 0) return;
    sync();
    ::close(fd_);
}

// Only the first failure is logged.
void AppendFile::fail(const std::string& why) {
    if (failed_) return;
    failed_ = true;
    if (log_) log_("tumblecrag: cannot write the " + what_ + " " + path_ + ": " + why + " (play goes on)");
}

bool AppendFile::write(std::string_view piece) {
    if (!writing()) return false;
    while (!piece.empty()) {
        // The system may take part of a piece: if 60 of 100 bytes go, the loop sends the other 40.
        // A failure after that leaves the 60 in the file.
        const ssize_t n = ::write(fd_, piece.data(), piece.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            fail(n < 0 ? std::strerror(errno) : "nothing could be written");
            return false;
        }
        piece.remove_prefix(std::size_t(n));
    }
    keptWritten();
    return true;
}

void AppendFile::sync() {
    // Flushes the contents and the length needed to read them back, without forcing out times;
    // skipped once a write has failed.
    if (fd_ >= 0 && !failed_) ::fdatasync(fd_);
    keptWritten();
}

}  // namespace tc
