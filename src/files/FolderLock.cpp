/*
 * Takes an exclusive flock on a folder without waiting and shares it within the process. A request
 * first looks through the list of known locks under a mutex, and opens and locks the folder only
 * when none matches. The list holds weak pointers, so a lock ends with its last user, when the
 * destructor closes the descriptor. An object is answered even when locking failed, so callers
 * have to look at its state.
 */
#include "files/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "files/FileWrite.h"

namespace tc {

// The locks this copy holds, one per folder, known by the folder's device and inode so that
// two spellings of one folder ("a/b", "a//b/", a link to it) share a lock.
struct FolderLocks {
    std::mutex mutex;
    std::vector<std::weak_ptr<FolderLock>> held;
    bool otherCopyTold = false;

    static FolderLocks& ofThisCopy() {
        static FolderLocks locks;
        return locks;
    }
};

std::unique_ptr<FolderLock> FolderLock::lockAlone(const std::string& folder) {
    std::unique_ptr<FolderLock> lock(new FolderLock);
    lock->folder_ = folder;
    std::string problem;
    if (!makeFolders(folder, problem)) {
        lock->problem_ = problem;
        return lock;
    }
    lock->fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st {};
    if (lock->fd_ < 0 || ::fstat(lock->fd_, &st) != 0) {
        lock->problem_ = "cannot open the folder " + folder + ": " + std::strerror(errno);
        return lock;
    }
    // The folder is open now, so NoFolder no longer applies. This state stands if flock fails with
    // anything but EWOULDBLOCK.
    lock->state_ = State::Unlockable;
    lock->device_ = st.st_dev;
    lock->inode_ = st.st_ino;
    int r = 0;
    do r = ::flock(lock->fd_, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r == 0)
        lock->state_ = State::Held;
    else if (errno == EWOULDBLOCK)
        lock->state_ = State::OtherCopy;
    else
        lock->problem_ = "cannot lock the folder " + folder + ": " + std::strerror(errno);
    return lock;
}

std::shared_ptr<FolderLock> FolderLock::of(const std::string& folder) {
    FolderLocks& locks = FolderLocks::ofThisCopy();
    // The mutex stays held through lockAlone. Otherwise two threads could both open one folder,
    // and the second flock would be refused because of the first and read as OtherCopy.
    std::lock_guard<std::mutex> guard(locks.mutex);
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) {
        for (const auto& weak : locks.held)
            if (auto lock = weak.lock(); lock && lock->device_ == st.st_dev && lock->inode_ == st.st_ino) return lock;
    }
    std::shared_ptr<FolderLock> lock(lockAlone(folder).release());
    std::erase_if(locks.held, [](const auto& weak) { return weak.expired(); });
    locks.held.push_back(lock);
    return lock;
}

std::optional<std::string> FolderLock::otherCopyFolder() {
    FolderLocks& locks = FolderLocks::ofThisCopy();
    std::lock_guard<std::mutex> guard(locks.mutex);
    for (const auto& weak : locks.held)
        if (auto lock = weak.lock(); lock && lock->state_ == State::OtherCopy) return lock->folder_;
    return std::nullopt;
}

bool FolderLock::firstToTellOfOtherCopy() {
    FolderLocks& locks = FolderLocks::ofThisCopy();
    std::lock_guard<std::mutex> guard(locks.mutex);
    // exchange answers the old value: false on the first call, true on later ones.
    return !std::exchange(locks.otherCopyTold, true);
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // lets go of the lock
}

}  // namespace tc
