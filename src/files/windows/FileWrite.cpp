/*
 * Replaces files whole, so that the path holds the old text or the new, and moves, removes and
 * tidies files beside them. writeWholeFile looks at the target with landingOf, makes its folders,
 * writes a temporary next to it, flushes, closes and then moves it over the target. A temporary
 * left by a run that ended midway is known by its name, which removeStaleTemporaries looks for.
 * Paths may use either separator, so folderOfEither and baseName cut at both.
 */
#include "files/FileWrite.h"

#include <windows.h>

#include <algorithm>
#include <random>
#include <vector>

#include "files/FileRead.h"
#include "files/windows/WidePath.h"

namespace tc {
namespace {

std::string baseName(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Six letters and digits for a temporary file's name, not a word (see isOwnTemporary).
std::string randomLetters() {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // One generator per thread, so no lock is needed; the process id varies the seed between
    // copies running at once.
    static thread_local std::mt19937 pick{std::random_device{}() ^ GetCurrentProcessId()};
    std::string s;
    // About a third of the draws, (52/62)^6, hold no digit and are drawn again.
    do {
        s.clear();
        // The array's closing zero is left out of the count, giving 62 characters to pick from.
        for (int i = 0; i < 6; ++i) s += kLetters[pick() % (sizeof kLetters - 1)];
    } while (s.find_first_of("0123456789") == std::string::npos);
    return s;
}

// The folder part of a path written with either separator ("C:\\Users\\..." from the command
// line, "C:/Users/..." as the program makes them): the temporary file is made there.
std::string folderOfEither(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return ".";
    // A root keeps its separator: "C:/save" gives "C:/", since "C:" alone means the current folder
    // of that drive, and "/save" gives "/".
    if (slash == 0 || (slash == 2 && path[1] == ':')) return path.substr(0, slash + 1);
    return path.substr(0, slash);
}

bool writeAll(HANDLE h, std::string_view text, DWORD& error) {
    std::size_t done = 0;
    while (done < text.size()) {
        DWORD n = 0;
        // A DWORD holds 32 bits, so 4 GiB cast whole would ask for 0 bytes; the cap of 1 GiB keeps
        // the count in range and the loop takes the rest.
        const DWORD piece = DWORD(std::min<std::size_t>(text.size() - done, 1u << 30));
        if (!WriteFile(h, text.data() + done, piece, &n, nullptr)) {
            error = GetLastError();
            return false;
        }
        done += n;
    }
    return true;
}

}  // namespace

Landing landingOf(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(widePath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD e = GetLastError();
        // Not a problem: writeWholeFile makes the missing folders before it writes.
        if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) return {path, false, {}};
        if (e == ERROR_DIRECTORY) return {path, false, "a part of its path is not a folder"};
        return {path, false, systemErrorText(e)};
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return {path, false, "a folder, not a file"};
    if (attributes & FILE_ATTRIBUTE_DEVICE) return {path, false, "a device, not a file"};
    // A symbolic link to a file is replaced by MoveFileEx as a file would be: Windows' links
    // to the player's files are rare, and the file it named stays whole.
    return {path, true, {}};
}

// Works from the top down by calling itself on the parent first: for "C:/a/b" with only "C:/"
// there, it makes "C:/a" and then "C:/a/b". Folders already made stay when a later one fails.
bool makeFolders(const std::string& folder, std::string& problem) {
    if (folder.empty() || folder == "." || folder == "/" || (folder.size() == 2 && folder[1] == ':')) return true;
    const std::wstring wide = widePath(folder);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return true;
        problem = folder + " is not a folder";
        return false;
    }
    const std::string parent = folderOfEither(folder);
    // The parent of "C:/" is "C:/" again; the comparison stops the recursion there when the drive
    // is missing.
    if (parent != folder && !makeFolders(parent, problem)) return false;
    if (!CreateDirectoryW(wide.c_str(), nullptr)) {
        const DWORD e = GetLastError();
        if (e == ERROR_ALREADY_EXISTS) return true;  // made meanwhile
        problem = "cannot make the folder " + folder + ": " + systemErrorText(e);
        return false;
    }
    return true;
}

FileWrite writeWholeFile(const std::string& path, std::string_view text) {
    const Landing at = landingOf(path);
    if (!at.problem.empty()) return {false, at.path + ": " + at.problem};
    const std::string folder = folderOfEither(at.path);
    std::string problem;
    if (!makeFolders(folder, problem)) return {false, problem};
    std::string temp;
    HANDLE h = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
        // Beside the target, hence on its volume: the move at the end is not given leave to copy
        // between volumes.
        temp = folder + "/." + baseName(at.path) + std::string(kTemporaryMark) + randomLetters();
        // CREATE_NEW refuses a name that exists, and only that refusal leads to another draw. The
        // sharing mode of 0 keeps others from opening the half-written file.
        h = CreateFileW(widePath(temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            return {false, "cannot write beside " + at.path + ": " + systemErrorText(GetLastError())};
    }
    if (h == INVALID_HANDLE_VALUE) return {false, "cannot write beside " + at.path + ": no free temporary name"};
    DWORD e = 0;
    bool ok = writeAll(h, text, e);
    // Flushed to the disk before it takes the old file's place.
    if (ok && !FlushFileBuffers(h)) {
        ok = false;
        e = GetLastError();
    }
    // Closed before the move: opened without sharing, the file could not be renamed while this
    // handle is open.
    CloseHandle(h);
    const std::wstring wideTemp = widePath(temp);
    if (!ok) {
        // The target has not been touched yet, so dropping the temporary is all the undoing it
        // needs.
        DeleteFileW(wideTemp.c_str());
        return {false, "cannot write " + at.path + ": " + systemErrorText(e)};
    }
    // One step from the old file to the new, written through to the disk before it answers.
    if (!MoveFileExW(wideTemp.c_str(), widePath(at.path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // Kept before DeleteFileW can replace the last error.
        e = GetLastError();
        DeleteFileW(wideTemp.c_str());
        return {false, "cannot replace " + at.path + ": " + systemErrorText(e)};
    }
    return {true, {}};
}

// Moves a file to the first free name among .bad, .bad.1, .bad.2 and so on, and answers that name.
// Taken names are passed over; another error ends the search with problem set.
std::optional<std::string> keepAside(const std::string& path, std::string& problem) {
    const Landing at = landingOf(path);
    if (!at.problem.empty()) {
        problem = at.problem;
        return std::nullopt;
    }
    if (!at.exists) {
        problem = "no such file";
        return std::nullopt;
    }
    const std::wstring from = widePath(at.path);
    for (int n = 0; n < kKeptAsideNames; ++n) {
        const std::string aside = at.path + ".bad" + (n == 0 ? std::string() : "." + std::to_string(n));
        // Without MOVEFILE_REPLACE_EXISTING the move never lands on a name that exists.
        if (MoveFileExW(from.c_str(), widePath(aside).c_str(), MOVEFILE_WRITE_THROUGH)) return aside;
        const DWORD e = GetLastError();
        if (e == ERROR_ALREADY_EXISTS || e == ERROR_FILE_EXISTS) continue;
        problem = systemErrorText(e);
        return std::nullopt;
    }
    problem = "the " + std::to_string(kKeptAsideNames) + " names " + baseName(at.path) + ".bad to .bad." +
              std::to_string(kKeptAsideNames - 1) + " are all taken";
    return std::nullopt;
}

// Replaces the target when it exists, unlike the move in keepAside; between two volumes it fails.
bool renameFile(const std::string& from, const std::string& to) {
    return MoveFileExW(widePath(from).c_str(), widePath(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

bool removeFile(const std::string& path) { return DeleteFileW(widePath(path).c_str()); }

int removeStaleTemporaries(const std::string& path) {
    const std::string folder = folderOfEither(path), kept = baseName(path);
    int removed = 0;
    for (const std::string& name : namesIn(folder)) {
        const std::string stale = folder + "/" + name;
        // A temporary that a writer still holds open without sharing cannot be deleted, and is not
        // counted.
        if (isOwnTemporary(name, kept) && pathKind(stale) == PathKind::RegularFile && removeFile(stale)) ++removed;
    }
    return removed;
}

}  // namespace tc
