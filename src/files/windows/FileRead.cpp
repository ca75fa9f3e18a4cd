/*
 * Reads whole regular files up to a size limit, and answers simpler questions about paths and
 * folders. openRegular does the opening and refusing for both the readers and checkRegularFile: it
 * looks at the attributes, opens, then looks at the type of what was opened. The handle it gives
 * out belongs to the caller, who wraps it in Handle so that later returns close it.
 */
#include "files/FileRead.h"

#include <windows.h>

#include <algorithm>

#include "files/windows/WidePath.h"

namespace tc {
namespace {

FileRead refused(std::string why) { return FileRead{FileRead::Refused, std::move(why)}; }
// The third field, set to true, tells a path that names no regular file from one the system would
// not let be read.
FileRead notAFile(std::string why) { return FileRead{FileRead::Refused, std::move(why), true}; }

// Owns one handle and closes it once; copying is barred since two owners would close it twice.
// INVALID_HANDLE_VALUE stands for nothing to close.
class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return h_; }

private:
    HANDLE h_;
};

// Opens a regular file to read, sharing it with writers (a kept file being replaced), and
// answers its size; a folder, a device or a pipe is refused without waiting on it.
FileRead openRegular(const std::string& path, HANDLE& out, std::size_t& size) {
    // Set first, so that after a refusal the caller can still give it to Handle, which then closes
    // nothing.
    out = INVALID_HANDLE_VALUE;
    const std::wstring wide = widePath(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD e = GetLastError();
        if (e == ERROR_FILE_NOT_FOUND) return FileRead{FileRead::Missing, "no such file"};
        if (e == ERROR_PATH_NOT_FOUND) return FileRead{FileRead::Missing, "no such file"};
        if (e == ERROR_DIRECTORY) return notAFile("a part of its path is not a folder");
        if (e == ERROR_INVALID_NAME || e == ERROR_BAD_PATHNAME) return notAFile("not a name a file can have");
        return refused(systemErrorText(e));
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return notAFile("a folder, not a file");
    const HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return refused(systemErrorText(GetLastError()));
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        return notAFile("a device, not a file");
    }
    LARGE_INTEGER length{};
    if (!GetFileSizeEx(h, &length)) {
        // Taken before CloseHandle, which may replace the thread's last error.
        const DWORD e = GetLastError();
        CloseHandle(h);
        return refused(systemErrorText(e));
    }
    out = h;
    size = std::size_t(length.QuadPart);
    return FileRead{FileRead::Read, {}};
}

template <class Bytes>
FileRead readInto(const std::string& path, std::size_t limit, Bytes& bytes) {
    bytes.clear();
    HANDLE raw = INVALID_HANDLE_VALUE;
    std::size_t size = 0;
    FileRead opened = openRegular(path, raw, size);
    if (!opened.ok()) return opened;
    Handle h(raw);
    // Checked before the resize, so a huge file is refused without asking for the memory to hold
    // it.
    if (size > limit) return refused(tooLargeProblem(limit));
    // A file that grows while it is read is followed to one byte past the limit.
    bytes.resize(size);
    std::size_t got = 0;
    for (;;) {
        char spare[4096];
        // The bytes the size promised go straight into place, later ones through spare. With a
        // size of 10000 and a file grown to 12000, the first reads fill 10000, the next brings
        // 2000 through spare, and got and bytes.size() are both 12000; then a read of 0 ends the
        // loop.
        const bool intoBytes = got < bytes.size();
        char* to = intoBytes ? reinterpret_cast<char*>(bytes.data()) + got : spare;
        const std::size_t room = intoBytes ? bytes.size() - got : sizeof spare;
        DWORD n = 0;
        if (!ReadFile(h.get(), to, DWORD(std::min<std::size_t>(room, 1u << 30)), &n, nullptr)) {
            bytes.clear();
            return refused(systemErrorText(GetLastError()));
        }
        if (n == 0) break;
        if (!intoBytes) {
            if (got + n > limit) {
                bytes.clear();
                return refused(tooLargeProblem(limit));
            }
            bytes.insert(bytes.end(), spare, spare + n);
        }
        got += n;
    }
    // A file cut short during the reading ends before its first size, and the unfilled tail is
    // dropped here.
    bytes.resize(got);
    return FileRead{FileRead::Read, {}};
}

}  // namespace

std::string notAFileProblem(unsigned) { return "not a regular file"; }

FileRead readRegularFile(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes) {
    return readInto(path, limit, bytes);
}

FileRead readRegularFile(const std::string& path, std::size_t limit, std::string& bytes) {
    return readInto(path, limit, bytes);
}

FileRead checkRegularFile(const std::string& path) {
    HANDLE raw = INVALID_HANDLE_VALUE;
    std::size_t size = 0;
    FileRead r = openRegular(path, raw, size);
    // The file is opened only to learn whether it can be; the handle is closed on return.
    Handle h(raw);
    return r;
}

PathKind pathKind(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(widePath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::Nothing;
    // A symbolic link is a reparse point and so counts as Other, even when it leads to a regular
    // file; removeStaleTemporaries therefore leaves links alone.
    return attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)
               ? PathKind::Other
               : PathKind::RegularFile;
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    const HANDLE h = FindFirstFileW(widePath(folder + "/*").c_str(), &found);
    // A folder that cannot be listed gives the same empty list as one without entries.
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string n = narrowPath(found.cFileName);
        if (n != "." && n != "..") names.push_back(n);
    } while (FindNextFileW(h, &found));
    FindClose(h);
    return names;
}

}  // namespace tc
