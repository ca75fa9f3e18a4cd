/*
 * Writes an output file through a Windows handle wrapped in a C descriptor, which then owns it.
 * After open, a write sends its piece whole or sets failed_ and problem_, and from then on further
 * pieces are refused. close also answers false for a failure met earlier.
 */
#include "files/OutputFile.h"

#include <io.h>
#include <windows.h>

#include <algorithm>

#include "files/windows/WidePath.h"

namespace tc {
namespace {

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

}  // namespace

OutputFile::~OutputFile() {
    if (fd_ >= 0) _close(fd_);
}

bool OutputFile::fail(int error) {
    failed_ = true;
    problem_ = systemErrorText(static_cast<unsigned long>(error));
    return false;
}

// A file made or emptied, or a named pipe (\\.\pipe\...) a reader holds open: one that no one
// has made is refused at once.
bool OutputFile::open(const std::string& path) {
    const bool pipe = path.rfind("\\\\.\\pipe\\", 0) == 0;
    const HANDLE h = CreateFileW(widePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                 pipe ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        if (pipe && GetLastError() == ERROR_FILE_NOT_FOUND) {
            failed_ = true;
            problem_ = "a pipe that no one reads";
            return false;
        }
        return fail(int(GetLastError()));
    }
    fd_ = _open_osfhandle(reinterpret_cast<intptr_t>(h), 0);
    return true;
}

bool OutputFile::write(std::string_view piece) {
    if (fd_ < 0 || failed_) return false;
    while (!piece.empty()) {
        DWORD n = 0;
        if (!WriteFile(handleOf(fd_), piece.data(), DWORD(std::min<std::size_t>(piece.size(), 1u << 30)), &n, nullptr))
            return fail(int(GetLastError()));
        // Success with nothing written would leave piece as it was and the loop without end.
        if (n == 0) return fail(ERROR_WRITE_FAULT);
        piece.remove_prefix(n);
    }
    return true;
}

bool OutputFile::close() {
    if (fd_ < 0) return !failed_;
    const int fd = fd_;
    // Cleared first, so a second close or the destructor does not close it again.
    fd_ = -1;
    // _close reports through errno, not with a Windows code that fail could put into words, hence
    // the fixed one; an earlier failure keeps its own text.
    if (_close(fd) != 0 && !failed_) return fail(ERROR_WRITE_FAULT);
    return !failed_;
}

}  // namespace tc
