/*
 * Finds the player's folders from the environment, reads small files whole, replaces them in one
 * step and sets bad ones aside. The functions share no state: each works from its arguments and
 * reports failure through its result. A replacement first makes the folder, then fills a temporary
 * neighbour and renames it over the target, so a reader finds either the old text or the new.
 */
#include "session/PlayerFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tc {
namespace {

std::string xdgFolder(const char* variable, const char* fallbackUnderHome) {
    const char* v = std::getenv(variable);
    // The XDG rules: an empty or relative value is ignored.
    if (v && v[0] == '/') return std::string(v) + "/tumblecrag";
    const char* home = std::getenv("HOME");
    // With HOME=/home/u and the fallback ".config" this gives "/home/u/.config/tumblecrag"; a
    // relative HOME counts as none.
    if (home && home[0] == '/') return std::string(home) + "/" + fallbackUnderHome + "/tumblecrag";
    return {};
}

// "/a/b" gives "/a" and "b" gives "."; "/a" needs its own case, since the plain cut would leave an
// empty string.
std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Climbs to the nearest folder that exists, then makes the missing ones on the way back: with only
// /a there, /a/b is made before /a/b/c.
bool makeFolders(const std::string& folder) {
    if (folder.empty() || folder == "." || folder == "/") return true;
    struct stat st{};
    if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    if (!makeFolders(folderOf(folder))) return false;
    // EEXIST counts as success because another process may have made the folder since the stat
    // above.
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write() may take only a part: if 4096 of 5000 bytes went, the next turn offers the
        // remaining 904.
        done += std::size_t(n);
    }
    return true;
}

}  // namespace

std::string configFolder() { return xdgFolder("XDG_CONFIG_HOME", ".config"); }
std::string dataFolder() { return xdgFolder("XDG_DATA_HOME", ".local/share"); }

FileReading readPlayerFile(const std::string& path, std::size_t limit) {
    FileReading r;
    // Without blocking: a pipe put where the file should be would otherwise hang the game at
    // its start, waiting for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        r.missing = errno == ENOENT;
        r.error = std::strerror(errno);
        return r;
    }
    struct stat st{};
    // Asks about the open descriptor, not the path, so the file checked is the file read even if
    // the name is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        r.error = "not a regular file";
        ::close(fd);
        return r;
    }
    std::string text;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            r.error = std::strerror(errno);
            ::close(fd);
            return r;
        }
        if (n == 0) break;
        text.append(buf, std::size_t(n));
        // Tested after each piece, so the text never runs more than one buffer past the limit;
        // exactly `limit` bytes still pass.
        if (text.size() > limit) {
            r.error = "larger than " + std::to_string(limit) + " bytes";
            ::close(fd);
            return r;
        }
    }
    ::close(fd);
    r.text = std::move(text);
    return r;
}

bool writePlayerFileAtomically(const std::string& path, const std::string& text, std::string& error) {
    const std::string folder = folderOf(path);
    if (!makeFolders(folder)) {
        error = "cannot make the folder " + folder + ": " + std::strerror(errno);
        return false;
    }
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = "cannot write beside " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    // Saved now because close() may overwrite errno before the message is made.
    const int writeErrno = errno;
    if (::close(fd) != 0 || !written) {
        error = "cannot write " + temp + ": " + std::strerror(written ? errno : writeErrno);
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself lives in the folder: flush it too.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

std::optional<std::string> keepAside(const std::string& path) {
    for (int n = 0; n < 1000; ++n) {
        const std::string aside = path + ".bad" + (n == 0 ? std::string() : "." + std::to_string(n));
        struct stat st{};
        // lstat, not stat: a dangling symbolic link also counts as a taken name.
        if (::lstat(aside.c_str(), &st) == 0) continue;
        // link() refuses an existing name, so a bad file kept by a racing run is not lost.
        if (::link(path.c_str(), aside.c_str()) == 0) {
            ::unlink(path.c_str());
            return aside;
        }
        if (errno == EEXIST) continue;
        if (::rename(path.c_str(), aside.c_str()) == 0) return aside;  // no hard links here
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace tc
