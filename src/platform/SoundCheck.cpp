/*
 * Decides whether a sound's bytes may go to the mixer, and words the reason when they may not. The
 * first function compares leading bytes only; the second starts with that test, has soundShape
 * measure the content, then holds channels, seconds and samples against the header's limits in
 * that order, so the first limit exceeded is the one reported. An empty string means accepted.
 */
#include "platform/SoundCheck.h"

#include <cmath>
#include <cstring>

#include "platform/SoundShape.h"

namespace tc {

bool soundFormatKnown(std::span<const std::uint8_t> b) {
    if (b.size() < 12) return false;
    auto at = [&](std::size_t offset, const char* tag) {
        const std::size_t n = std::strlen(tag);
        return b.size() >= offset + n && std::memcmp(b.data() + offset, tag, n) == 0;
    };
    if (at(0, "RIFF") && at(8, "WAVE")) return true;
    if (at(0, "FORM") && (at(8, "AIFF") || at(8, "AIFC") || at(8, "8SVX"))) return true;
    if (at(0, "Creative Voice File") || at(0, "OggS") || at(0, "fLaC") || at(0, "ID3")) return true;
    return b[0] == 0xff && (b[1] & 0xe0) == 0xe0;  // an MPEG audio frame
}

}  // namespace tc

namespace tc {

std::string soundRefusal(std::span<const std::uint8_t> bytes) {
    if (!soundFormatKnown(bytes)) return "not a WAV, AIFF, VOC, Ogg, FLAC or MP3 file";
    std::string why;
    const auto shape = soundShape(bytes, why);
    if (!shape) return why;
    auto duration = [](double seconds) {
        // Written as a negated comparison so NaN also lands here; below 1e9 the conversion to long
        // fits even in 32 bits.
        if (!(seconds < 1e9)) return std::string("beyond measure");
        const long s = long(std::ceil(seconds - 1e-6));  // a sum of frames may land a hair past a whole second
        return std::to_string(s / 60) + " min " + std::to_string(s % 60) + " s";
    };
    if (shape->channels > kMostSoundChannels)
        return std::to_string(shape->channels) + " channels, more than " + std::to_string(kMostSoundChannels);
    if (shape->seconds > kLongestSoundSeconds)
        return "plays " + duration(shape->seconds) + ", longer than " + duration(kLongestSoundSeconds);
    // Reached by files that pass both earlier limits: six channels at 48 kHz hit 57,600,000
    // samples after 200 seconds.
    if (shape->samples > kMostSoundSamples)
        return "decodes to " + std::to_string(shape->samples) + " samples, more than " +
               std::to_string(kMostSoundSamples) + " (ten minutes of 48 kHz stereo)";
    return {};
}

}  // namespace tc
