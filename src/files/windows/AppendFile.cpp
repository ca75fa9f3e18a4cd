/*
 * Appends pieces to a file kept open for the life of the object, and lets the program go on when
 * that fails. The constructor asks for the folder's lock before it makes or opens anything itself,
 * then makes the folders, then starts or opens the file. The first failure is logged and
 * remembered in failed_; the destructor flushes and closes what was opened.
 */
#include "files/AppendFile.h"

#include <io.h>
#include <windows.h>

#include <algorithm>

#include "files/FileRead.h"
#include "files/FileWrite.h"
#include "files/windows/WidePath.h"

namespace tc {
namespace {

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

}  // namespace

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
    // A new file is made whole with its first piece, so it never appears empty.
    bool begun = false;
    if (!firstPiece.empty() && pathKind(path_) == PathKind::Nothing) {
        const FileWrite w = writeWholeFile(path_, firstPiece);
        if (!w.ok) {
            fail(w.problem);
            return;
        }
        begun = true;
    }
    // Append access without plain write access puts each piece at the file's end. Others may read,
    // rename or delete the file meanwhile, but a second open for writing is refused.
    const HANDLE h = CreateFileW(widePath(path_).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                 OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        fail(systemErrorText(GetLastError()));
        return;
    }
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        fail("not a regular file");
        return;
    }
    // From here the descriptor owns the handle, so _close alone releases both.
    fd_ = _open_osfhandle(reinterpret_cast<intptr_t>(h), 0);
    // Skipped when the first piece already made the file, or it would stand there twice.
    if (!firstPiece.empty() && !begun) write(firstPiece);
}

AppendFile::~AppendFile() {
    if (fd_ < 0) return;
    sync();
    _close(fd_);
}

// A full disk would fail later pieces too; only the first failure reaches the log.
void AppendFile::fail(const std::string& why) {
    if (failed_) return;
    failed_ = true;
    if (log_) log_("tumblecrag: cannot write the " + what_ + " " + path_ + ": " + why + " (play goes on)");
}

bool AppendFile::write(std::string_view piece) {
    if (!writing()) return false;
    while (!piece.empty()) {
        DWORD n = 0;
        if (!WriteFile(handleOf(fd_), piece.data(), DWORD(std::min<std::size_t>(piece.size(), 1u << 30)), &n, nullptr) ||
            n == 0) {
            fail(n == 0 ? "nothing could be written" : systemErrorText(GetLastError()));
            return false;
        }
        piece.remove_prefix(n);
    }
    return true;
}

void AppendFile::sync() {
    if (fd_ >= 0 && !failed_) FlushFileBuffers(handleOf(fd_));
}

}  // namespace tc
