#include "files/FileRead.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tc {
namespace {

// Closes the descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

FileRead refused(std::string why) { return FileRead{FileRead::Refused, std::move(why)}; }
FileRead notAFile(std::string why) { return FileRead{FileRead::Refused, std::move(why), true}; }

// Why an open failed, told apart by what the path names: a missing file is no error of its
// own; a path that names something else than a file (a socket cannot even be opened), that goes
// through a file or round a loop of links, or behind a folder that is shut, can never hold one;
// a file that exists but may not be read is a regular file refused (its owner may keep it aside).
FileRead openFailure(const std::string& path, int e) {
    if (e == ENOENT) return FileRead{FileRead::Missing, "no such file"};
    if (e == ENOTDIR) return notAFile("a part of its path is not a folder");
    if (e == ELOOP) return notAFile("a link that leads round in a loop");
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return notAFile(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return notAFile(notAFileProblem(st.st_mode));
    return refused(std::strerror(e));
}

// Opens without blocking (a FIFO's open would wait for a writer) and answers the open
// descriptor of a regular file with its size.
FileRead openRegular(const std::string& path, int& fdOut, std::size_t& sizeOut) {
    fdOut = -1;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return openFailure(path, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        return refused(std::strerror(e));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return notAFile(notAFileProblem(st.st_mode));
    }
    fdOut = fd;
    sizeOut = std::size_t(st.st_size);
    return FileRead{FileRead::Read, {}};
}

template <class Bytes>
FileRead readInto(const std::string& path, std::size_t limit, Bytes& bytes) {
    bytes.clear();
    int raw = -1;
    std::size_t size = 0;
    FileRead opened = openRegular(path, raw, size);
    if (!opened.ok()) return opened;
    Descriptor fd(raw);
    if (size > limit) return refused(tooLargeProblem(limit));
    // The size is read first; a file that grows while it is read is followed to one byte past
    // the limit, which is enough to refuse it.
    bytes.resize(size);
    std::size_t got = 0;
    for (;;) {
        char spare[4096];
        const bool intoBytes = got < bytes.size();
        char* to = intoBytes ? reinterpret_cast<char*>(bytes.data()) + got : spare;
        const std::size_t room = intoBytes ? bytes.size() - got : sizeof spare;
        const ssize_t n = ::read(fd.get(), to, room);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            bytes.clear();
            return refused(std::strerror(e));
        }
        if (n == 0) break;
        if (!intoBytes) {
            if (got + std::size_t(n) > limit) {
                bytes.clear();
                return refused(tooLargeProblem(limit));
            }
            bytes.insert(bytes.end(), spare, spare + n);
        }
        got += std::size_t(n);
    }
    bytes.resize(got);
    return FileRead{FileRead::Read, {}};
}

}  // namespace

std::string notAFileProblem(unsigned mode) {
    if (S_ISDIR(mode)) return "a folder, not a file";
    if (S_ISFIFO(mode)) return "a pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a file";
    if (S_ISSOCK(mode)) return "a socket, not a file";
    return "not a regular file";
}

FileRead readRegularFile(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes) {
    return readInto(path, limit, bytes);
}

FileRead readRegularFile(const std::string& path, std::size_t limit, std::string& bytes) {
    return readInto(path, limit, bytes);
}

PathKind pathKind(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return PathKind::Nothing;
    return S_ISREG(st.st_mode) ? PathKind::RegularFile : PathKind::Other;
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    DIR* d = ::opendir(folder.c_str());
    if (!d) return names;
    while (const dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
    return names;
}

FileRead checkRegularFile(const std::string& path) {
    int raw = -1;
    std::size_t size = 0;
    FileRead r = openRegular(path, raw, size);
    Descriptor fd(raw);
    return r;
}

}  // namespace tc
