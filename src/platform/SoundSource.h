// Where the game's sounds come from. By default every sound is read from the asset store
// under "/" + its relative path ("assets/audio/jump.wav" -> "/assets/audio/jump.wav"). A
// player may instead point the game at a folder holding the same relative paths (to try
// out new sounds without a rebuild); such a folder is the game's sound base address.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tc {

// The file a relative sound path names inside `folder`, or nothing when the path could
// leave the folder or is not a plain relative path: absolute paths, ".." or "." parts,
// backslashes, empty parts and NUL bytes are all refused.
std::optional<std::string> soundFileIn(const std::string& folder, std::string_view relativePath);

// The bytes of one sound: from `folder` when it is not empty, else from the asset store.
// Nothing when the sound does not exist or cannot be read.
std::optional<std::vector<std::uint8_t>> loadSoundBytes(const std::string& folder, std::string_view relativePath);
// The same; when a file in the folder exists but is refused (not a regular file, larger than
// the cap, unreadable), `refusal` says which file and why. A missing file leaves it empty.
std::optional<std::vector<std::uint8_t>> loadSoundBytes(const std::string& folder, std::string_view relativePath,
                                                        std::string& refusal);

}  // namespace tc
