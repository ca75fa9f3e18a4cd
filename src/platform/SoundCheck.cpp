#include "platform/SoundCheck.h"

#include <cstring>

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
