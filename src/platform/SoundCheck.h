// What a sound file from a player's folder must be before the mixer sees it: small enough
// that no real effect or song comes near the limit, and starting like a format the mixer
// decodes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tc {

// The largest sound file read from a folder: 64 MiB, about six minutes of CD-quality stereo
// WAV. The game's longest song is about 16 MB; anything larger is refused before reading.
inline constexpr std::size_t kLargestSoundFile = std::size_t(64) * 1024 * 1024;

// Whether the bytes begin like a WAV, AIFF, VOC, Ogg, FLAC or MP3 file and are at least
// twelve bytes long. SDL_mixer 2.6 loses its read handle on a file of four to eleven bytes
// that is not WAV, AIFF or VOC (it cannot read the twelve bytes it uses to guess the format
// and returns without closing), and it has nothing to decode in bytes of any other kind, so
// such bytes never reach it.
bool soundFormatKnown(std::span<const std::uint8_t> bytes);

// The most a sound from a folder may decode to: ten minutes (the game's longest song plays
// about three), eight channels, and ten minutes of 48 kHz stereo in samples before the mixer
// converts them. The mixer turns a sound whole into 44.1 kHz stereo: ten minutes are about
// 100 MB.
inline constexpr double kLongestSoundSeconds = 600;
inline constexpr int kMostSoundChannels = 8;
inline constexpr std::uint64_t kMostSoundSamples = std::uint64_t(600) * 48000 * 2;

// The most all the sounds decoded at one time may take together, in the mixer's own format
// (44.1 kHz stereo, 16 bits): 256 MiB. That holds two of the longest sounds a folder may
// give (ten minutes are about 101 MiB) beside the effects; the game's own effects and the two
// songs that can be loaded at once take about 64 MiB. Eight sounds of ten minutes would
// otherwise take gigabytes.
inline constexpr std::uint64_t kMostDecodedSoundBytes = std::uint64_t(256) * 1024 * 1024;

// What the decoded sounds take now, shared by the game's thread and the songs' decoding
// threads: a sound takes its share before it is decoded and gives it back when it is freed.
class SoundBudget {
public:
    // Takes `bytes` when they fit under kMostDecodedSoundBytes beside what is taken.
    bool take(std::uint64_t bytes) {
        std::uint64_t now = used_.load();
        do {
            if (bytes > kMostDecodedSoundBytes || now > kMostDecodedSoundBytes - bytes) return false;
        } while (!used_.compare_exchange_weak(now, now + bytes));
        return true;
    }
    void give(std::uint64_t bytes) { used_ -= bytes; }
    std::uint64_t used() const { return used_.load(); }

private:
    std::atomic<std::uint64_t> used_{0};
};

// Why the bytes of a sound are not handed to the mixer, or empty when they may be: not a
// format it decodes (see soundFormatKnown), a structure that does not say how much it holds,
// or more than the bounds above (see SoundShape.h).
std::string soundRefusal(std::span<const std::uint8_t> bytes);

}  // namespace tc
