// The asset store: every file the game reads (pictures, sounds, the text face, the window
// icon and the arrow pointer) travels inside the executable as one read-only table of Brotli
// streams, keyed by path with a leading "/" and exact case, e.g. "/assets/audio/jump.wav".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tc {

// The plain bytes of the entry whose key is exactly `key`, or nothing for an unknown key.
std::optional<std::vector<std::uint8_t>> assetBytes(std::string_view key);

// Every key of the store, sorted.
std::vector<std::string> assetKeys();

// The plain size of an entry (0 for an unknown key). The store keeps no sizes, so this
// decompresses the entry without keeping it.
std::size_t assetPlainSize(std::string_view key);

// The entry's Brotli stream as stored in the executable (empty for an unknown key), for
// readers that decode it a piece at a time.
std::span<const std::uint8_t> assetStream(std::string_view key);

// The size of an entry as stored (compressed), 0 for an unknown key.
std::size_t assetStoredSize(std::string_view key);

// Gives back the memory of the store's bytes in [begin, end) that a reader has gone past and
// will not come back to soon (a song played a stretch at a time): the whole memory pages of
// the store inside the range stop counting towards the program's resident memory. The bytes
// stay readable, as they were: the system reads them again from the executable when they are
// next touched. A range outside the store is left alone. Answers where the given-back part
// ends (the start of the page that holds `end`, or `begin` when nothing was given back), the
// point from which to go on next time.
const std::uint8_t* releaseStoredBytes(const std::uint8_t* begin, const std::uint8_t* end);

}  // namespace tc
