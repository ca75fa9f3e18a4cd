// Reading a file a person named on the command line or in a folder: only a regular file is
// read, opening never blocks (a FIFO or a device named like a sound or a replay would hang
// the game or feed it without end), and nothing larger than a stated limit is taken in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tc {

struct FileRead {
    enum Outcome { Read, Missing, Refused } outcome = Refused;
    std::string problem;  // for Missing and Refused: why, in a few words ("a folder, not a file")
    bool ok() const { return outcome == Read; }
};

// Reads the whole of `path` into `bytes` when it is a regular file of at most `limit` bytes.
FileRead readRegularFile(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes);
FileRead readRegularFile(const std::string& path, std::size_t limit, std::string& bytes);

// Whether `path` names a regular file that can be opened for reading, checked without
// blocking; the answer's problem says why not.
FileRead checkRegularFile(const std::string& path);

}  // namespace tc
