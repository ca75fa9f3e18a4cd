/*
 * Puts files in place, moves them aside and clears up after interrupted writes. Links are followed
 * by hand first: landingOf walks the chain, and writeWholeFile and keepAside then work on the file
 * at its end, so the links themselves stay. New text goes to a temporary file in the landing's
 * folder, which makeFolders has made if need be, and takes the final name by a rename. These steps
 * call flushFolder only after the new name is in place, since it is the folder's entry that must
 * last.
 */
#include "files/FileWrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "files/Durable.h"
#include "files/FileRead.h"
#include "files/RenameNoReplace.h"

namespace tc {
namespace {

constexpr int kMostLinks = 40;  // as the system follows them

std::string baseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string errorText(int e) { return std::strerror(e); }

// The rename or the new entry lives in the folder: flushing the folder makes it last.
void flushFolder(const std::string& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
    keptWritten();
}

// Writes all of `text`; answers 0 or the error.
int writeAll(int fd, std::string_view text) {
    // write may take only part of the text: of 10 bytes it may take 6, and the next round then
    // asks for the 4 left from offset 6. EINTR means nothing was taken, so the same call is made
    // again.
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += std::size_t(n);
    }
    return 0;
}

// readlink cuts a long target without an error, so an answer that fills the buffer may be
// incomplete: a target of 256 bytes fills the first buffer and is read again with 512.
std::optional<std::string> readLink(const std::string& path, int& error) {
    std::vector<char> buf(256);
    for (;;) {
        const ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
        if (n < 0) {
            error = errno;
            return std::nullopt;
        }
        if (std::size_t(n) < buf.size()) return std::string(buf.data(), std::size_t(n));
        buf.resize(buf.size() * 2);
    }
}

int removeTemporariesIn(const std::string& folder, const std::string& kept) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    // Names are gathered first and removed once the folder is closed, since unlinking during the
    // walk would change the listing being read.
    std::vector<std::string> stale;
    while (const dirent* e = ::readdir(dir))
        if (isOwnTemporary(e->d_name, kept)) stale.emplace_back(e->d_name);
    ::closedir(dir);
    int removed = 0;
    for (const std::string& name : stale) {
        const std::string path = folder + "/" + name;
        struct stat st {};
        // lstat looks at the name itself, so a link or a folder that happens to match the pattern
        // is left alone.
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0) ++removed;
    }
    return removed;
}

}  // namespace

Landing landingOf(const std::string& path) {
    std::string p = path;
    // Hop 0 looks at `path` itself, so a chain of 40 links still reaches its file at hop 40; a
    // 41st link runs out of the loop and is answered as going round.
    for (int hop = 0; hop <= kMostLinks; ++hop) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0) {
            const int e = errno;
            // Nothing there is no problem: a missing file, or a link whose target is missing,
            // lands on the name to be made.
            if (e == ENOENT) return {p, false, {}};
            if (e == ENOTDIR) return {p, false, "a part of its path is not a folder"};
            return {p, false, errorText(e)};
        }
        if (S_ISREG(st.st_mode)) return {p, true, {}};
        if (!S_ISLNK(st.st_mode)) return {p, false, notAFileProblem(st.st_mode)};
        int e = 0;
        const auto target = readLink(p, e);
        if (!target) return {p, false, errorText(e)};
        if (target->empty()) return {p, false, "an empty link"};
        // A relative target counts from the folder of the link that holds it, not from the working
        // folder: /a/b/x pointing to ../c/y becomes /a/b/../c/y.
        p = target->front() == '/' ? *target : folderOf(p) + "/" + *target;
    }
    return {path, false, "a link that leads round in a loop"};
}

bool makeFolders(const std::string& folder, std::string& problem) {
    if (folder.empty() || folder == "." || folder == "/") return true;
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        problem = folder + " is not a folder";
        return false;
    }
    if (errno != ENOENT) {
        problem = errno == ENOTDIR ? "a part of " + folder + " is not a folder"
                                   : "cannot reach the folder " + folder + ": " + errorText(errno);
        return false;
    }
    const std::string parent = folderOf(folder);
    // mkdir makes one level, so parents come first: with only a there, a/b/c makes a/b and flushes
    // a, then makes a/b/c and flushes a/b.
    if (!makeFolders(parent, problem)) return false;
    if (::mkdir(folder.c_str(), 0700) != 0) {
        const int e = errno;
        if (e == EEXIST && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;  // made meanwhile
        problem = "cannot make the folder " + folder + ": " + errorText(e);
        return false;
    }
    flushFolder(parent);
    return true;
}

FileWrite writeWholeFile(const std::string& path, std::string_view text) {
    const Landing at = landingOf(path);
    if (!at.problem.empty()) return {false, at.path + ": " + at.problem};
    const std::string folder = folderOf(at.path);
    std::string problem;
    if (!makeFolders(folder, problem)) return {false, problem};
    // The temporary file shares the landing's folder because a rename cannot cross file systems.
    // mkostemp fills in the X's in place, so `temp` then holds the real name, and makes the file
    // with mode 0600.
    std::string temp = folder + "/." + baseName(at.path) + std::string(kTemporaryMark) + "XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return {false, "cannot write beside " + at.path + ": " + errorText(errno)};
    int e = writeAll(fd, text);
    // A file the player made readable to others (a dotfiles folder) stays so; one the player
    // could not read or write is not copied that way.
    struct stat old {};
    // An old mode of 0644 is carried over; 0444 lacks the owner's write bit, so the new file keeps
    // mkostemp's 0600.
    if (!e && at.exists && ::stat(at.path.c_str(), &old) == 0 && (old.st_mode & 0600) == 0600 &&
        ::fchmod(fd, old.st_mode & 07777) != 0)
        e = errno;
    // Must come before the rename: otherwise a power loss could leave the name on a file whose
    // bytes never reached the disk. An error from close counts too, but the first error is the one
    // reported.
    if (!e && ::fsync(fd) != 0) e = errno;
    if (::close(fd) != 0 && !e) e = errno;
    if (e) {
        ::unlink(temp.c_str());
        return {false, "cannot write " + at.path + ": " + errorText(e)};
    }
    if (::rename(temp.c_str(), at.path.c_str()) != 0) {
        e = errno;
        ::unlink(temp.c_str());
        return {false, "cannot replace " + at.path + ": " + errorText(e)};
    }
    flushFolder(folder);
    return {true, {}};
}

std::optional<std::string> keepAside(const std::string& path, std::string& problem) {
    const Landing at = landingOf(path);
    // What is not a regular file is never moved: it is not ours.
    if (!at.problem.empty()) {
        problem = at.problem;
        return std::nullopt;
    }
    if (!at.exists) {
        problem = "no such file";
        return std::nullopt;
    }
    // n = 0 tries .bad, 1 tries .bad.1, and 999 is the last. Only a taken name leads to the next
    // one; another error ends the search.
    for (int n = 0; n < kKeptAsideNames; ++n) {
        const std::string aside = at.path + ".bad" + (n == 0 ? std::string() : "." + std::to_string(n));
        // Never onto a name that exists, even one made by a racing copy a moment ago.
        int e = renameNoReplace(at.path, aside);
        if (e == 0) {
            flushFolder(folderOf(at.path));
            return aside;
        }
        // Linking before unlinking keeps the contents under at least one name throughout. A failed
        // link puts its own error in `e`, so a taken name still moves on to the next n.
        if (e == EINVAL || e == ENOSYS) {
            // A file system without that rename: a hard link refuses an existing name too.
            if (::link(at.path.c_str(), aside.c_str()) == 0) {
                ::unlink(at.path.c_str());
                flushFolder(folderOf(at.path));
                return aside;
            }
            e = errno;
        }
        if (e == EEXIST) continue;
        problem = errorText(e);
        return std::nullopt;
    }
    problem = "the " + std::to_string(kKeptAsideNames) + " names " + baseName(at.path) + ".bad to .bad." +
              std::to_string(kKeptAsideNames - 1) + " are all taken";
    return std::nullopt;
}

// Works on the names alone: a link at `from` or `to` is itself renamed or replaced, not the file
// it leads to.
bool renameFile(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

int removeStaleTemporaries(const std::string& path) {
    int removed = removeTemporariesIn(folderOf(path), baseName(path));
    // writeWholeFile puts its temporaries beside the landing, so a link needs a second sweep
    // there; without a link both paths are equal and the folder is swept once.
    const Landing at = landingOf(path);
    if (at.path != path) removed += removeTemporariesIn(folderOf(at.path), baseName(at.path));
    return removed;
}

}  // namespace tc
