#include "platform/SongStream.h"

#include <brotli/decode.h>

#include <algorithm>
#include <cstring>

#include "platform/assets/AssetStore.h"

namespace tc {
namespace {

// Decoded a little at a time: the mixer asks for about 4 KB of device sound per call.
constexpr std::size_t kDecodePiece = 8192;
// The stored bytes already decoded are given back a stretch at a time (about a second and a
// half of a song), not page by page.
constexpr std::size_t kReleaseStep = 256 << 10;
// How far before a read the system may map pages in along with it (Linux maps up to 64 KB
// around a page it reads in from a file).
constexpr std::size_t kMappedAround = 64 << 10;
// A header longer than this (chunks before the samples) is not a song of ours.
constexpr std::size_t kMaxHeader = 1 << 16;

std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t le16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

}  // namespace

std::unique_ptr<SongStream> SongStream::open(std::span<const std::uint8_t> compressed, const Device& device) {
    // Past the end the stream writes silence, which is all-zero bytes only in signed formats.
    if (compressed.empty() || !SDL_AUDIO_ISSIGNED(device.format) || device.channels <= 0 || device.frequency <= 0)
        return nullptr;
    std::unique_ptr<SongStream> s(new SongStream);
    s->device_ = device;
    s->compressed_ = compressed;
    s->nextIn_ = compressed.data();
    s->released_ = compressed.data();
    s->availIn_ = compressed.size();
    s->decoder_ = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    if (!s->decoder_ || !s->readHeader()) return nullptr;
    return s;
}

SongStream::~SongStream() {
    if (convert_) SDL_FreeAudioStream(convert_);
    if (decoder_) BrotliDecoderDestroyInstance(decoder_);
}

bool SongStream::decodeMore(std::size_t want) {
    if (decoderDone_) return false;
    // Drop what was used, then decode into the space after what is left.
    plain_.erase(plain_.begin(), plain_.begin() + std::ptrdiff_t(plainStart_));
    plainStart_ = 0;
    const std::size_t had = plain_.size();
    plain_.resize(had + want);
    std::size_t availOut = want;
    std::uint8_t* nextOut = plain_.data() + had;
    const BrotliDecoderResult r = BrotliDecoderDecompressStream(decoder_, &availIn_, &nextIn_, &availOut, &nextOut, nullptr);
    plain_.resize(had + (want - availOut));
    if (std::size_t(nextIn_ - released_) >= kReleaseStep) {
        // A read maps in the pages around the one it touches, so a few of those given back last
        // time may be in memory again: go over them once more.
        const std::size_t back = std::min<std::size_t>(kMappedAround, std::size_t(released_ - compressed_.data()));
        const std::uint8_t* from = released_ - back;
        released_ = std::max(released_, releaseStoredBytes(from, nextIn_));
    }
    // Finished, damaged, or cut short (more input wanted with none left): no more after this.
    if (r == BROTLI_DECODER_RESULT_SUCCESS || r == BROTLI_DECODER_RESULT_ERROR ||
        (r == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT && availIn_ == 0))
        decoderDone_ = true;
    return plain_.size() > had;
}

bool SongStream::readHeader() {
    // At least `n` decoded bytes from the read position, or false.
    auto have = [&](std::size_t n) {
        while (plain_.size() - plainStart_ < n)
            if (!decodeMore(kDecodePiece)) return false;
        return true;
    };
    if (!have(12)) return false;
    const std::uint8_t* p = plain_.data() + plainStart_;
    if (std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) return false;
    plainStart_ += 12;

    int channels = 0, rate = 0;
    std::size_t seen = 12;
    for (;;) {
        if (!have(8)) return false;
        p = plain_.data() + plainStart_;
        const std::uint32_t size = le32(p + 4);
        const bool fmt = std::memcmp(p, "fmt ", 4) == 0, data = std::memcmp(p, "data", 4) == 0;
        plainStart_ += 8;
        seen += 8;
        if (data) {
            if (channels == 0) return false;  // samples before their format
            samplesLeft_ = size;
            break;
        }
        // Chunks are padded to an even length.
        const std::size_t body = std::size_t(size) + (size & 1);
        seen += body;
        if (seen > kMaxHeader) return false;
        if (!have(body)) return false;
        p = plain_.data() + plainStart_;
        if (fmt) {
            if (size < 16) return false;
            const unsigned tag = le16(p), ch = le16(p + 2), bits = le16(p + 14), align = le16(p + 12);
            rate = int(le32(p + 4));
            if (tag != 1 || bits != 16 || ch < 1 || ch > 8 || align != ch * 2 || rate <= 0) return false;
            channels = int(ch);
        }
        plainStart_ += body;
    }
    frame_ = std::size_t(channels) * 2;
    convert_ = SDL_NewAudioStream(AUDIO_S16LSB, Uint8(channels), rate, device_.format, Uint8(device_.channels),
                                  device_.frequency);
    return convert_ != nullptr;
}

bool SongStream::feed() {
    if (samplesLeft_ >= frame_) {
        if (plain_.size() - plainStart_ < frame_) decodeMore(kDecodePiece);
        std::size_t n = std::min<std::uint64_t>(plain_.size() - plainStart_, samplesLeft_);
        n -= n % frame_;  // whole sample frames only
        if (n > 0) {
            if (SDL_AudioStreamPut(convert_, plain_.data() + plainStart_, int(n)) != 0) {
                samplesLeft_ = 0;
            } else {
                plainStart_ += n;
                samplesLeft_ -= n;
            }
            return true;
        }
        if (!decoderDone_) return true;  // the decoder had nothing yet; ask again
        samplesLeft_ = 0;                 // cut short: what came is all there is
    }
    if (!flushed_) {
        SDL_AudioStreamFlush(convert_);
        flushed_ = true;
    }
    return false;
}

void SongStream::fill(std::uint8_t* out, int length) {
    if (length <= 0) return;
    int got = 0;
    if (!finished()) {
        while (SDL_AudioStreamAvailable(convert_) < length && feed()) {
        }
        got = std::max(0, SDL_AudioStreamGet(convert_, out, length));
        if (flushed_ && SDL_AudioStreamAvailable(convert_) == 0) finished_.store(true, std::memory_order_release);
    }
    if (got < length) std::memset(out + got, 0, std::size_t(length - got));
}

void SongStream::mixerEffect(int, void* sound, int length, void* udata) {
    static_cast<SongStream*>(udata)->fill(static_cast<std::uint8_t*>(sound), length);
}

}  // namespace tc
