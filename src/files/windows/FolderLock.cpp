/*
 * Lets one running copy at a time claim a folder, and lets the parts of that copy share the claim.
 * FolderLock::of finds a live lock by the folder's identity or makes one through lockAlone, which
 * records a refusal in state_ and problem_ and still answers a lock. The list of locks and the
 * told flag belong to the whole process and are used under one mutex.
 */
#include "files/FolderLock.h"

#include <io.h>
#include <windows.h>

#include <mutex>
#include <utility>
#include <vector>

#include "files/FileWrite.h"
#include "files/windows/WidePath.h"

// Windows locks files, not folders: the claim is LockFileEx on a small file of the folder's
// own (".tumblecrag-lock"), held for the whole run and let go by the system when the copy
// ends, however it ends. The file stays behind, empty; it is never read.

namespace tc {

// The list keeps no lock alive: a claim ends with its last shared_ptr, and the entry left behind
// is cleared by the next call of FolderLock::of that makes a lock.
struct FolderLocks {
    std::mutex mutex;
    std::vector<std::weak_ptr<FolderLock>> held;
    bool otherCopyTold = false;

    static FolderLocks& ofThisCopy() {
        static FolderLocks locks;
        return locks;
    }
};

namespace {

// The folder's volume and file index: two spellings of one folder share a lock.
bool folderIdentity(const std::string& folder, unsigned long long& device, unsigned long long& index) {
    // No access rights are asked for, which is enough to query the identity;
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder.
    const HANDLE h = CreateFileW(widePath(folder).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    if (!ok) return false;
    device = info.dwVolumeSerialNumber;
    // Joins two 32-bit halves: high 1 and low 5 give 4294967301.
    index = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

}  // namespace

std::unique_ptr<FolderLock> FolderLock::lockAlone(const std::string& folder) {
    std::unique_ptr<FolderLock> lock(new FolderLock);
    lock->folder_ = folder;
    std::string problem;
    if (!makeFolders(folder, problem)) {
        lock->problem_ = problem;
        return lock;
    }
    if (!folderIdentity(folder, lock->device_, lock->inode_)) {
        lock->problem_ = "cannot open the folder " + folder + ": " + systemErrorText(GetLastError());
        return lock;
    }
    // Shared fully, so a second copy can open the file too and learns from LockFileEx, not from a
    // failed open, that the folder is taken.
    const HANDLE h = CreateFileW(widePath(folder + "/.tumblecrag-lock").c_str(), GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_HIDDEN, nullptr);
    // Set before the outcome is known, so a failed open and an unexpected locking error both end
    // as Unlockable.
    lock->state_ = State::Unlockable;
    if (h == INVALID_HANDLE_VALUE) {
        lock->problem_ = "cannot lock the folder " + folder + ": " + systemErrorText(GetLastError());
        return lock;
    }
    lock->fd_ = _open_osfhandle(reinterpret_cast<intptr_t>(h), 0);
    // One byte at offset 0 is locked, which Windows allows even past the end of an empty file. The
    // call answers at once instead of waiting for the other copy.
    OVERLAPPED at{};
    if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
        lock->state_ = State::Held;
    else if (const DWORD e = GetLastError(); e == ERROR_LOCK_VIOLATION || e == ERROR_IO_PENDING)
        lock->state_ = State::OtherCopy;
    else
        lock->problem_ = "cannot lock the folder " + folder + ": " + systemErrorText(e);
    return lock;
}

std::shared_ptr<FolderLock> FolderLock::of(const std::string& folder) {
    FolderLocks& locks = FolderLocks::ofThisCopy();
    // Held through lockAlone as well: two threads asking for one folder could otherwise each open
    // the lock file, and the second handle would be refused as if by another copy.
    std::lock_guard<std::mutex> guard(locks.mutex);
    unsigned long long device = 0, index = 0;
    // A folder not made yet has no identity to compare, so the search is skipped and lockAlone
    // makes it.
    if (folderIdentity(folder, device, index)) {
        for (const auto& weak : locks.held)
            if (auto lock = weak.lock(); lock && lock->device_ == device && lock->inode_ == index) return lock;
    }
    std::shared_ptr<FolderLock> lock(lockAlone(folder).release());
    std::erase_if(locks.held, [](const auto& weak) { return weak.expired(); });
    // Refused claims are listed too, since otherCopyFolder looks for them here.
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
    // The exchange gives the old value, false on the first call, so true is answered once per
    // process.
    return !std::exchange(locks.otherCopyTold, true);
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) _close(fd_);  // closes the handle: the lock goes with it
}

}  // namespace tc
