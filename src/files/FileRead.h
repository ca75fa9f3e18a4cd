// Reading a file a person named or keeps: a replay or a clipboard file on the command line, a
// sound in a folder, the player's settings and progress, gamepad mappings. Only a regular file
// (or a link to one) is read, opening never blocks (a FIFO or a device named like a sound or a
// replay would hang the game or feed it without end), and nothing larger than a stated limit
// is taken in. This is the one reader of the program: every file it reads comes through here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tc {

struct FileRead {
    enum Outcome { Read, Missing, Refused } outcome = Refused;
    // For Missing and Refused: why, in a few words ("a folder, not a file", "no such file",
    // "Permission denied").
    std::string problem;
    // Refused because the path cannot hold a file of ours at all: it names a folder, a pipe,
    // a device or a socket, a link that goes round in a loop, or a part of it is not a folder.
    // Such a path is never moved or replaced; a regular file refused for its contents or its
    // size (or its permissions) may be kept aside by its owner.
    bool notAFile = false;
    bool ok() const { return outcome == Read; }
};

// Reads the whole of `path` into `bytes` when it is a regular file of at most `limit` bytes.
FileRead readRegularFile(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes);
FileRead readRegularFile(const std::string& path, std::size_t limit, std::string& bytes);

// Whether `path` names a regular file that can be opened for reading, checked without
// blocking; the answer's problem says why not.
FileRead checkRegularFile(const std::string& path);

// What a path names, a link at its end not followed: nothing, a regular file, or anything else.
enum class PathKind { Nothing, RegularFile, Other };
PathKind pathKind(const std::string& path);

// The names in `folder`, "." and ".." left out; none when it cannot be read.
std::vector<std::string> namesIn(const std::string& folder);

// What kind of thing a file's mode names, when it is not a regular file: "a folder, not a
// file", "a pipe, not a file", ...
std::string notAFileProblem(unsigned mode);

// The size limit in words: "larger than 64 MiB (67108864 bytes)", or in KiB or bytes for a
// smaller limit.
std::string tooLargeProblem(std::size_t limit);

}  // namespace tc
