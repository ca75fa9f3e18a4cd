#include "files/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tc {

OutputFile::~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool OutputFile::fail(int error) {
    failed_ = true;
    problem_ = std::strerror(error);
    return false;
}

bool OutputFile::open(const std::string& path) {
    struct stat st {};
    const bool fifo = ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
    // A FIFO's open for writing alone fails at once (ENXIO) when no one has it open to read,
    // where a plain open would wait for a reader for ever.
    fd_ = fifo ? ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)
               : ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
    if (fd_ < 0) {
        if (fifo && errno == ENXIO) {
            failed_ = true;
            problem_ = "a FIFO that no one reads";
            return false;
        }
        return fail(errno);
    }
    // Opened: from here writes wait for a slow reader rather than drop what it has not read.
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    return true;
}

bool OutputFile::write(std::string_view piece) {
    if (fd_ < 0 || failed_) return false;
    while (!piece.empty()) {
        const ssize_t n = ::write(fd_, piece.data(), piece.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(n < 0 ? errno : EIO);
        piece.remove_prefix(std::size_t(n));
    }
    return true;
}

bool OutputFile::close() {
    if (fd_ < 0) return !failed_;
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && !failed_) return fail(errno);
    return !failed_;
}

}  // namespace tc
