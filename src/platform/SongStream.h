// A song played straight out of the asset store: its Brotli stream is decoded a few
// kilobytes at a time, as the mixer asks for sound, and converted to the device's format on
// the way. A playing song so costs the decoder's window and a few small buffers instead of the
// whole decoded file and its converted copy (tens of megabytes), and making one costs no
// decoding up front, so the frame loop never waits for a song. The stored bytes it has gone
// past are given back to the system as it plays (they are read again from the executable when
// the song comes round again), so a long song does not leave its whole stream resident.
//
// The mixer plays a stream on an ordinary channel: the channel loops a short silent chunk and
// the stream, registered as the channel's effect, writes the song over it before the
// channel's volume is applied. So a song keeps every property of any other playback: its own
// channel and volume, and any number sounding at once.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct BrotliDecoderStateStruct;

namespace tc {

class SongStream {
public:
    // The device's format, as the mixer opened it.
    struct Device {
        int frequency = 44100;
        SDL_AudioFormat format = AUDIO_S16SYS;
        int channels = 2;
    };

    // A stream over a RIFF/WAVE file of 16-bit linear PCM held Brotli-compressed in
    // `compressed` (which must outlive the stream), or nothing when the bytes do not start as
    // such a file or the device's format is not one the stream can write silence in.
    static std::unique_ptr<SongStream> open(std::span<const std::uint8_t> compressed, const Device& device);
    ~SongStream();
    SongStream(const SongStream&) = delete;
    SongStream& operator=(const SongStream&) = delete;

    // Fills `out` with the next `length` bytes of the song in the device's format; past its
    // end, or on a damaged stream, with silence, and the song counts as finished. Runs on the
    // mixer's thread.
    void fill(std::uint8_t* out, int length);
    bool finished() const { return finished_.load(std::memory_order_acquire); }

    // The effect callback that the mixer calls with a channel's sound, `udata` the stream.
    static void mixerEffect(int channel, void* sound, int length, void* udata);

private:
    SongStream() = default;
    // Decodes up to `want` more bytes of the file into `plain_`; false at its end or on damage.
    bool decodeMore(std::size_t want);
    bool readHeader();
    // Feeds more of the samples to the converter; false when there are none left.
    bool feed();

    Device device_;
    std::size_t frame_ = 4;  // bytes of one sample frame of the file
    std::span<const std::uint8_t> compressed_;
    const std::uint8_t* nextIn_ = nullptr;
    const std::uint8_t* released_ = nullptr;  // stored bytes before this are given back
    std::size_t availIn_ = 0;
    BrotliDecoderStateStruct* decoder_ = nullptr;
    bool decoderDone_ = false;
    std::vector<std::uint8_t> plain_;  // decoded bytes not yet used
    std::size_t plainStart_ = 0;
    std::uint64_t samplesLeft_ = 0;    // bytes of the data chunk still to come
    SDL_AudioStream* convert_ = nullptr;
    bool flushed_ = false;
    std::atomic<bool> finished_{false};
};

}  // namespace tc
