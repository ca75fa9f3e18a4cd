// Writing a file the player keeps, so that no interruption (a kill, a crash, a power loss)
// leaves half of it, and nothing else is ever put in its place: only a regular file is
// replaced, and a symbolic link (a dotfiles folder) is followed to the file it names, which is
// replaced beside itself while the link stays as it is.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tc {

struct FileWrite {
    bool ok = false;
    std::string problem;  // when not ok: why, one line
};

// Where a write to `path` lands: `path` itself, or the end of its chain of symbolic links.
struct Landing {
    std::string path;      // the file to replace (or make)
    bool exists = false;   // a regular file is there now
    std::string problem;   // not empty: nothing may be written there (a folder, a device, ...)
};
Landing landingOf(const std::string& path);

// Makes `folder` and its missing parents (mode 0700). Every folder made is flushed into its
// parent, so a power loss cannot lose a folder whose file was flushed. False with `problem`.
bool makeFolders(const std::string& folder, std::string& problem);

// The whole text or nothing: a temporary file beside the landing (of the game's own pattern,
// see isOwnTemporary), written, flushed to the disk, given the old file's permissions, then
// renamed over it, and the folder flushed so the rename survives a power loss. Makes the
// folder when missing. On failure the previous file is left whole and the temporary file
// removed.
FileWrite writeWholeFile(const std::string& path, std::string_view text);

// Moves an unreadable file (the landing of `path`) aside to "<file>.bad", or ".bad.1",
// ".bad.2", ... when that name is taken: a kept copy is never overwritten, not even by a
// racing copy of the game. Answers the new name, or nothing with `problem` (no name is left
// after kKeptAsideNames, or the folder cannot be written).
inline constexpr int kKeptAsideNames = 1000;
std::optional<std::string> keepAside(const std::string& path, std::string& problem);

// Whether `name` (a file name, no folder) is a temporary file the game made while writing the
// file named `kept`: ".<kept>.tumblecrag-XXXXXX", or "<kept>.XXXXXX" of the versions before
// it, where XXXXXX are six letters and digits that do not read as a word (so a player's own
// "settings.ini.backup" is never taken for one).
bool isOwnTemporary(std::string_view name, std::string_view kept);
inline constexpr std::string_view kTemporaryMark = ".tumblecrag-";

// Removes the game's stale temporary files left beside `path` (and beside its landing) by a
// write that was interrupted. Only regular files of the game's own pattern are removed;
// answers how many.
int removeStaleTemporaries(const std::string& path);

// Renames the file `from` to `to` (replacing a file there), or removes a regular file; false
// when the system refused.
bool renameFile(const std::string& from, const std::string& to);
bool removeFile(const std::string& path);

// The folder part of a path ("." for a bare name, "/" for a file at the root).
std::string folderOf(const std::string& path);

}  // namespace tc
