// How much sound a file decodes to, read from its own structure before anything is decoded:
// the mixer converts a sound whole to its own rate and channels, so a small file can take far
// more memory than its size says (a WAV of one sample a second becomes 44,100 of them, a
// stream of silent packets unpacks to hours). What each format gives:
//   - WAV, AIFF, 8SVX and VOC: the rate, the channels and the frames their headers and data
//     sizes describe (the frames the data holds, when a header claims more);
//   - FLAC: the block size in every frame header whose checksum holds;
//   - MP3: the samples of every frame found walking the stream as a decoder does;
//   - Ogg Opus: the duration each packet's first byte states;
//   - Ogg Vorbis: every packet counted as a long block, which no packet exceeds.
// Where a file holds something a decoder could count differently (a false frame start), the
// count errs on the long side.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tc {

struct SoundShape {
    int channels = 0;
    double seconds = 0;         // at the file's own rate
    std::uint64_t samples = 0;  // frames times channels, as decoded before the mixer converts them
};

// The shape of a sound file whose bytes start like one of the formats above; nothing with
// `why` when its structure does not say (no format header, a codec the mixer does not play).
std::optional<SoundShape> soundShape(std::span<const std::uint8_t> bytes, std::string& why);

}  // namespace tc
