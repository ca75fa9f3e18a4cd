/*
 * Measures how long a sound plays and how many samples it decodes to by walking its container,
 * without decoding audio. soundShape picks one parser from the leading bytes; the parser reads its
 * fields through the little- and big-endian helpers, feeds runs of frames to a Tally and returns
 * the Tally's shape, or returns nothing through refuse, which fills in the reason. Sizes claimed
 * by a header are cut to the bytes present or used only to step forward, and totals saturate
 * instead of wrapping, so a huge claim cannot turn into a small count.
 */
#include "platform/SoundShape.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

namespace tc {
namespace {

using Bytes = std::span<const std::uint8_t>;

// None of these readers checks bounds: the caller must first have established that the bytes at
// the offset exist.
std::uint32_t le16(Bytes b, std::size_t at) { return b[at] | b[at + 1] << 8; }
std::uint32_t le24(Bytes b, std::size_t at) { return le16(b, at) | std::uint32_t(b[at + 2]) << 16; }
// The top byte is widened to unsigned before the shift, since shifting it by 24 as an int could
// reach the sign bit.
std::uint32_t le32(Bytes b, std::size_t at) { return le24(b, at) | std::uint32_t(b[at + 3]) << 24; }
std::uint32_t be16(Bytes b, std::size_t at) { return std::uint32_t(b[at]) << 8 | b[at + 1]; }
std::uint32_t be32(Bytes b, std::size_t at) { return be16(b, at) << 16 | be16(b, at + 2); }

bool tagAt(Bytes b, std::size_t at, const char* tag) {
    const std::size_t n = std::strlen(tag);
    return b.size() >= at + n && std::memcmp(b.data() + at, tag, n) == 0;
}

// Sums that cannot wrap, whatever a header claims.
std::uint64_t plus(std::uint64_t a, std::uint64_t b) {
    // Compares against the room left below the maximum, because the sum itself would already have
    // wrapped by the time it could be tested.
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}
std::uint64_t times(std::uint64_t a, std::uint64_t b) {
    // The zero test comes first because it guards the division.
    return b != 0 && a > std::numeric_limits<std::uint64_t>::max() / b ? std::numeric_limits<std::uint64_t>::max()
                                                                        : a * b;
}

// A shape built up from runs of frames, each at its own rate and channel count.
struct Tally {
    SoundShape shape;
    // Set by a run of zero frames too, which lets a parser tell an empty but valid stream from one
    // with no sound at all.
    bool any = false;
    // Runs play one after another, so their seconds and samples add up while channels keeps the
    // widest run. 44,100 stereo frames at 44.1 kHz followed by 22,050 mono frames at 22.05 kHz
    // give 2 channels, 2 seconds and 110,250 samples.
    void add(std::uint64_t frames, double rate, int channels) {
        // Guards the division below; the negated form rejects NaN along with zero and negative
        // rates.
        if (!(rate > 0) || channels <= 0) return;
        any = true;
        shape.channels = std::max(shape.channels, channels);
        shape.seconds += double(frames) / rate;
        shape.samples = plus(shape.samples, times(frames, std::uint64_t(channels)));
    }
};

std::optional<SoundShape> refuse(std::string& why, std::string reason) {
    why = std::move(reason);
    return std::nullopt;
}

// The chunks of a RIFF or IFF file from `at`: id, declared size, and the bytes present.
template <class Visit>
void chunks(Bytes b, std::size_t at, bool bigEndian, Visit&& visit) {
    // Eight bytes are an id and a size; a shorter tail ends the walk.
    while (at + 8 <= b.size()) {
        const std::uint64_t size = bigEndian ? be32(b, at + 4) : le32(b, at + 4);
        const std::size_t body = at + 8;
        const std::size_t present = std::size_t(std::min<std::uint64_t>(size, b.size() - body));
        visit(b.subspan(at, 4), size, b.subspan(body, present));
        // Chunks are padded to an even length that the size field leaves out: a chunk at 12 with
        // size 5 has its body at 20 and its successor at 26. Clamping to the file's end stops the
        // loop when the declared size runs past it.
        at = std::size_t(std::min<std::uint64_t>(b.size(), body + size + (size & 1)));
    }
}

// Reads four bytes unconditionally; chunks passes an id of exactly that length.
bool idIs(Bytes id, const char* tag) { return std::memcmp(id.data(), tag, 4) == 0; }

std::optional<SoundShape> wavShape(Bytes b, std::string& why) {
    bool haveFormat = false, haveData = false;
    std::uint32_t tag = 0, channels = 0, rate = 0, blockAlign = 0, samplesPerBlock = 0;
    std::uint64_t dataBytes = 0;
    chunks(b, 12, false, [&](Bytes id, std::uint64_t, Bytes body) {
        // Only the first usable format chunk counts; later ones are ignored.
        if (idIs(id, "fmt ") && body.size() >= 16 && !haveFormat) {
            haveFormat = true;
            tag = le16(body, 0);
            channels = le16(body, 2);
            rate = le32(body, 4);
            blockAlign = le16(body, 12);
            // The two bytes at offset 24 open the sub-format identifier and hold the ordinary
            // format number, so the switch below sees the same values for both forms.
            if (tag == 0xfffe && body.size() >= 26) tag = le16(body, 24);  // the extensible form's own tag
            if ((tag == 2 || tag == 0x11) && body.size() >= 20) samplesPerBlock = le16(body, 18);
        } else if (idIs(id, "data")) {
            haveData = true;
            // The body is already cut to the bytes present, so a data size larger than the file
            // adds nothing.
            dataBytes = plus(dataBytes, body.size());
        }
    });
    if (!haveFormat) return refuse(why, "a WAV file without its format chunk");
    if (!haveData) return refuse(why, "a WAV file without sound data");
    // blockAlign and channels are divisors further down, so zero has to be refused here.
    if (channels == 0 || rate == 0 || blockAlign == 0) return refuse(why, "a WAV file with no channels, rate or block size");
    std::uint64_t frames = 0;
    switch (tag) {
        case 1:  // integer PCM
        case 3:  // floating point
        case 6:  // A-law
        case 7:  // mu-law
            frames = dataBytes / blockAlign;
            break;
        case 2:     // Microsoft ADPCM
        case 0x11:  // IMA ADPCM
        {
            // Four bits a sample, plus the samples each block's header carries.
            const std::uint64_t most = std::uint64_t(blockAlign) * 2 / channels + 2;
            // The header's figure is believed only up to what the block can hold. A mono block of
            // 1024 bytes holds at most 1024 * 2 / 1 + 2 = 2050 samples, so a stated 2036 stands
            // and a stated 60000 becomes 2050; zero or absent takes the maximum.
            const std::uint64_t perBlock = samplesPerBlock ? std::min<std::uint64_t>(samplesPerBlock, most) : most;
            // Rounds up so that a partial last block counts in full: 1500 bytes in 1024-byte
            // blocks are two blocks.
            frames = times((dataBytes + blockAlign - 1) / blockAlign, perBlock);
            break;
        }
        default: return refuse(why, "a WAV encoding the mixer does not play (format " + std::to_string(tag) + ")");
    }
    Tally t;
    t.add(frames, rate, int(channels));
    return t.shape;
}

// The 80-bit floating point rate of an AIFF file.
double extended(Bytes b) {
    // The mask drops the sign bit. 44100 is stored as exponent 16398 with 0xAC44 in the top 16
    // bits of the mantissa; 16398 - 16383 - 63 is -48, which scales the mantissa back down to
    // 44100.
    const int exponent = int(be16(b, 0) & 0x7fff);
    const std::uint64_t mantissa = std::uint64_t(be32(b, 2)) << 32 | be32(b, 6);
    // Zero, infinity and NaN encodings all become 0, which iffShape refuses as having no rate.
    if (exponent == 0 || exponent == 0x7fff) return 0;
    return std::ldexp(double(mantissa), exponent - 16383 - 63);
}

std::optional<SoundShape> iffShape(Bytes b, std::string& why) {
    const bool svx = tagAt(b, 8, "8SVX");
    bool haveFormat = false;
    std::uint32_t channels = 0, frames = 0, bits = 0;
    double rate = 0;
    std::uint64_t dataBytes = 0;
    chunks(b, 12, true, [&](Bytes id, std::uint64_t, Bytes body) {
        // Eighteen bytes cover the fixed fields and the ten-byte rate that starts at offset 8.
        if (!svx && idIs(id, "COMM") && body.size() >= 18) {
            haveFormat = true;
            channels = be16(body, 0);
            frames = be32(body, 2);
            bits = be16(body, 6);
            rate = extended(body.subspan(8, 10));
        } else if (svx && idIs(id, "VHDR") && body.size() >= 14) {
            haveFormat = true;
            channels = 1;
            bits = 8;
            rate = be16(body, 12);
        } else if (idIs(id, svx ? "BODY" : "SSND")) {
            dataBytes = plus(dataBytes, body.size());
        }
    });
    if (!haveFormat) return refuse(why, svx ? "an 8SVX file without its header" : "an AIFF file without its COMM chunk");
    if (channels == 0 || !(rate > 0)) return refuse(why, "a sound with no channels or no rate");
    // The frames the data holds, when the header claims more.
    const std::uint64_t bytesPerFrame = std::max<std::uint64_t>(1, std::uint64_t(channels) * ((bits + 7) / 8));
    // Sample sizes round up to whole bytes, so 12-bit stereo takes 4 bytes a frame and 4000 data
    // bytes hold 1000 frames. The floor of 1 on the divisor covers a stated sample size of zero.
    const std::uint64_t held = dataBytes / bytesPerFrame;
    Tally t;
    // The 8SVX branch reads no frame count, so there the data alone decides.
    t.add(svx ? held : std::min<std::uint64_t>(frames, held), rate, int(channels));
    return t.shape;
}

std::optional<SoundShape> vocShape(Bytes b, std::string& why) {
    if (b.size() < 26) return refuse(why, "a VOC file cut short");
    // The header says where the first block starts; an offset beyond the file skips the loop and
    // ends in the refusal below.
    std::size_t at = le16(b, 20);
    Tally t;
    double rate = 0, extendedRate = 0;
    int channels = 1, extendedChannels = 0;
    // A type byte of zero is the terminator. Other blocks have a type byte and a 24-bit size
    // before their body.
    while (at + 4 <= b.size() && b[at] != 0) {
        const int type = b[at];
        const std::uint32_t size = le24(b, at + 1);
        const std::size_t body = at + 4;
        const std::size_t present = std::min<std::size_t>(size, b.size() - body);
        switch (type) {
            case 1:  // sound data: a time constant, a packing, 8-bit samples
                if (present < 2) break;
                // The divisor runs from 1 to 256, so it is never zero; a constant of 165 gives
                // 1000000 / 91, about 10989 Hz.
                rate = 1e6 / (256 - b[body]);
                channels = 1;
                // A preceding type 8 block overrides this block's own rate, for one block only:
                // clearing extendedChannels marks it as used.
                if (extendedChannels) {
                    rate = extendedRate;
                    channels = extendedChannels;
                    extendedChannels = 0;
                }
                t.add((present - 2) / std::size_t(channels), rate, channels);
                break;
            case 2:  // more of the same
                // Continues with the rate and channels of the last sound block. With none before
                // it the rate is still 0 and add ignores the run.
                t.add(present / std::size_t(channels), rate, channels);
                break;
            case 3:  // silence of a length
                if (present < 3) break;
                // The length is stored less one. Silence has its own rate and leaves the current
                // one alone, so a continuation after it still uses the sound block's.
                t.add(le16(b, body) + 1, 1e6 / (256 - b[body + 2]), 1);
                break;
            case 8:  // the rate and channels of the next sound data
                if (present < 4) break;
                extendedChannels = b[body + 3] + 1;
                // The constant covers all channels together, hence the second division: 59731 in
                // stereo gives 256000000 / 5805 / 2, about 22050 Hz.
                extendedRate = 256e6 / (65536 - le16(b, body)) / extendedChannels;
                break;
            case 9: {  // sound data with its own rate, sample size and channels
                if (present < 12) break;
                rate = le32(b, body);
                channels = std::max(1, int(b[body + 5]));
                const std::uint64_t bits = std::max(1, int(b[body + 4]));
                // Twelve bytes of the block are its own header. A block of 4012 bytes with 16-bit
                // stereo holds 4000 * 8 / 32 = 1000 frames; raising bits and channels to at least
                // 1 keeps the divisor above zero.
                t.add((present - 12) * 8 / (bits * std::uint64_t(channels)), rate, channels);
                break;
            }
            default: break;
        }
        // Steps by the declared size, not the bytes present, so a block that overruns the file
        // ends the walk.
        at = body + size;
    }
    if (!t.any) return refuse(why, "a VOC file without sound data");
    return t.shape;
}

// FLAC: the checksum of a frame header.
std::uint8_t crc8(Bytes b) {
    // Polynomial 0x07, starting from zero, highest bit first; any other setup would reject genuine
    // frame headers.
    std::uint8_t crc = 0;
    for (std::uint8_t byte : b) {
        crc ^= byte;
        for (int i = 0; i < 8; ++i) crc = std::uint8_t(crc & 0x80 ? (crc << 1) ^ 0x07 : crc << 1);
    }
    return crc;
}

// The block size of a FLAC frame header at `at`, or 0 when none starts there.
std::uint32_t flacFrameBlock(Bytes b, std::size_t at) {
    if (at + 6 > b.size() || b[at] != 0xff || (b[at + 1] & 0xfe) != 0xf8) return 0;
    const int sizeCode = b[at + 2] >> 4, rateCode = b[at + 2] & 15;
    // Ruling out these field values matters because an eight-bit checksum alone matches by chance
    // about once in 256 tries.
    if (sizeCode == 0 || rateCode == 15 || (b[at + 3] & 1) || (b[at + 3] >> 4) > 10 || ((b[at + 3] >> 1) & 7) == 3 ||
        ((b[at + 3] >> 1) & 7) == 7)
        return 0;
    std::size_t p = at + 4;
    // The frame or sample number, UTF-8 coded.
    const std::uint8_t lead = b[p];
    int extra = 0;
    if (lead >= 0xfe) return 0;
    while (extra < 7 && (lead << extra & 0x80)) ++extra;
    // The count of leading one bits includes the lead byte itself: 0xE2 has three, so two more
    // bytes follow, while a lead below 0x80 stands alone.
    extra = extra == 0 ? 0 : extra - 1;
    p += 1 + std::size_t(extra);
    std::uint32_t block = 0;
    // The code maps to a size by doubling: 4 gives 576 << 2 = 2304 and 12 gives 256 << 4 = 4096.
    // Codes 6 and 7 leave it at 0 for the next step.
    if (sizeCode == 1) block = 192;
    else if (sizeCode <= 5) block = 576u << (sizeCode - 2);
    else if (sizeCode >= 8) block = 256u << (sizeCode - 8);
    // Here the size follows the frame number in one or two bytes, stored less one, so 4095 means
    // 4096.
    if (sizeCode == 6 || sizeCode == 7) {
        if (p + std::size_t(sizeCode - 5) > b.size()) return 0;
        block = (sizeCode == 6 ? b[p] : be16(b, p)) + 1;
        p += std::size_t(sizeCode - 5);
    }
    // An explicit rate is stepped over, only to find the checksum; the rate used comes from the
    // stream information.
    if (rateCode == 12) p += 1;
    else if (rateCode == 13 || rateCode == 14) p += 2;
    // The checksum byte sits right after the bytes it covers, so p must be exact for a true header
    // to match.
    if (p >= b.size() || crc8(b.subspan(at, p - at)) != b[p]) return 0;
    return block;
}

std::optional<SoundShape> flacShape(Bytes b, std::string& why) {
    std::size_t at = 4;
    double rate = 0;
    int channels = 0;
    std::uint64_t declared = 0;
    // Walks the metadata blocks up to the one flagged last, leaving `at` where the audio frames
    // begin.
    for (bool last = false; !last && at + 4 <= b.size();) {
        last = b[at] & 0x80;
        const int type = b[at] & 0x7f;
        const std::uint32_t length = std::uint32_t(b[at + 1]) << 16 | be16(b, at + 2);
        if (type == 0 && length >= 18 && at + 4 + 18 <= b.size()) {
            // Skips the ten bytes of smallest and largest block and frame sizes. From here the
            // fields are packed by bits: 20 of rate, 3 of channels less one, 5 of sample size, 36
            // of total samples. A rate of 44100 reads as 0x0A, 0xC4 and a high nibble of 4.
            const std::size_t s = at + 4 + 10;
            rate = double(std::uint32_t(b[s]) << 12 | std::uint32_t(b[s + 1]) << 4 | b[s + 2] >> 4);
            channels = ((b[s + 2] >> 1) & 7) + 1;
            declared = std::uint64_t(b[s + 3] & 15) << 32 | be32(b, s + 4);
        }
        at += 4 + length;
    }
    if (!(rate > 0) || channels == 0) return refuse(why, "a FLAC file without its stream information");
    std::uint64_t frames = 0;
    // Frame headers do not state the frame's length, so each 0xff byte is tried as a start. A
    // chance match inside audio data only raises the total.
    for (std::size_t i = at; i + 6 <= b.size(); ++i)
        if (b[i] == 0xff) frames = plus(frames, flacFrameBlock(b, i));
    Tally t;
    // The declared total may be zero, meaning unknown, or too low; taking the larger figure keeps
    // either from hiding frames that were found.
    t.add(std::max(frames, declared), rate, channels);
    return t.shape;
}

// MP3 and the other MPEG audio layers.
struct MpegFrame {
    std::uint32_t length = 0, samples = 0, rate = 0;
    int channels = 0;
};

std::optional<MpegFrame> mpegFrame(Bytes b, std::size_t at) {
    // Kilobits per second, indexed by MPEG-1 or later, then layer, then the header's index. Column
    // 0 stands for free format.
    static const int kBitrates[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static const std::uint32_t kRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    if (at + 4 > b.size() || b[at] != 0xff || (b[at + 1] & 0xe0) != 0xe0) return std::nullopt;
    const int version = (b[at + 1] >> 3) & 3, layerBits = (b[at + 1] >> 1) & 3;
    const int bitrateIndex = b[at + 2] >> 4, rateIndex = (b[at + 2] >> 2) & 3, padding = (b[at + 2] >> 1) & 1;
    // Drops the reserved values, which also keeps every table index below in range: bitrate up to
    // 14, rate up to 2, layer 1 to 3.
    if (version == 1 || layerBits == 0 || bitrateIndex == 15 || rateIndex == 3) return std::nullopt;
    const int layer = 4 - layerBits;  // 1, 2 or 3
    const bool mpeg1 = version == 3;
    MpegFrame f;
    // Version bits 3 mean MPEG-1, 2 mean MPEG-2 and 0 means MPEG-2.5.
    f.rate = kRates[mpeg1 ? 0 : version == 2 ? 1 : 2][rateIndex];
    f.channels = (b[at + 3] >> 6) == 3 ? 1 : 2;
    f.samples = layer == 1 ? 384 : layer == 2 || mpeg1 ? 1152 : 576;
    const std::uint32_t bitrate = std::uint32_t(kBitrates[mpeg1 ? 0 : 1][layer - 1][bitrateIndex]) * 1000;
    if (bitrate == 0) {
        f.length = 0;  // free format: the next frame header is searched for
    } else if (layer == 1) {
        f.length = (12 * bitrate / f.rate + std::uint32_t(padding)) * 4;
    } else {
        // The factor is samples per frame over eight bits. MPEG-1 layer III at 128 kbit/s and
        // 44100 Hz gives 417 bytes, or 418 with padding.
        f.length = (layer == 3 && !mpeg1 ? 72 : 144) * bitrate / f.rate + std::uint32_t(padding);
    }
    return f;
}

std::optional<SoundShape> mpegShape(Bytes b, std::string& why) {
    // A leading ID3 tag is skipped whole, since its contents could imitate frame headers: ten
    // header bytes, the stated size, and ten more when the footer flag is set. Size bytes 0, 0, 2,
    // 1 mean 2 * 128 + 1 = 257, so the search starts at 267.
    std::size_t at = 0;
    // A tag before the sound, its size in seven-bit bytes.
    if (tagAt(b, 0, "ID3") && b.size() >= 10)
        at = 10 + (std::size_t(b[6] & 0x7f) << 21 | std::size_t(b[7] & 0x7f) << 14 | std::size_t(b[8] & 0x7f) << 7 |
                   (b[9] & 0x7f)) +
             (b[5] & 0x10 ? 10 : 0);
    Tally t;
    while (at + 4 <= b.size()) {
        const auto f = mpegFrame(b, at);
        if (!f) {
            ++at;  // not a frame: find the next one, as a decoder does
            continue;
        }
        t.add(f->samples, f->rate, f->channels);
        // An unknown length of 0 moves just past the header and lets the search resume, so the
        // loop always advances.
        at += f->length >= 4 ? f->length : 4;
    }
    if (!t.any) return refuse(why, "an MP3 file without MPEG audio frames");
    return t.shape;
}

// Ogg: the Vorbis and Opus streams in it, packet by packet.
struct OggStream {
    enum Codec { Unknown, Vorbis, Opus } codec = Unknown;
    int channels = 0;
    double rate = 0;
    // Stays at this upper bound when the identification packet is too short to state its block
    // sizes.
    std::uint64_t longBlock = 8192;  // Vorbis: the samples of a long packet at most
    // Counts packets begun, across pages; the position tells header packets from audio.
    std::uint64_t packets = 0;
    std::uint64_t frames = 0;
};

// The duration of an Opus packet in 48 kHz samples, from its first bytes.
std::uint64_t opusPacketSamples(Bytes packet) {
    if (packet.empty()) return 0;
    const int config = packet[0] >> 3;
    // One frame in 48 kHz samples: 10, 20, 40 or 60 ms (SILK), 10 or 20 ms (hybrid), 2.5, 5, 10
    // or 20 ms (CELT).
    static const std::uint64_t kSilk[4] = {480, 960, 1920, 2880};
    // The top five bits of the first byte choose mode and frame length: 1 is SILK at 960 samples,
    // 13 hybrid at 960, 31 CELT at 120 << 3 = 960.
    const std::uint64_t frame = config < 12 ? kSilk[config & 3] : config < 16 ? (config & 1 ? 960 : 480)
                                                                                : std::uint64_t(120) << (config & 3);
    const int code = packet[0] & 3;
    // Code 3 puts the frame count in the low six bits of the second byte; when that byte is absent
    // 48 is assumed, the most a packet may hold. Bytes 0xFF, 0x03 give 3 * 960 = 2880 samples.
    const std::uint64_t count = code == 0 ? 1 : code < 3 ? 2 : packet.size() >= 2 ? (packet[1] & 0x3f) : 48;
    return frame * count;
}

std::optional<SoundShape> oggShape(Bytes b, std::string& why) {
    // Keyed by serial number because pages of different streams may alternate, and each needs its
    // own packet count and codec.
    std::map<std::uint32_t, OggStream> streams;
    std::size_t at = 0;
    while (at + 27 <= b.size()) {
        if (!tagAt(b, at, "OggS")) {
            ++at;
            continue;
        }
        const bool continued = b[at + 5] & 1;
        const std::uint32_t serial = le32(b, at + 14);
        const std::size_t segments = b[at + 26];
        // The table of segment lengths must be complete, since the packet boundaries come from it.
        if (at + 27 + segments > b.size()) break;
        OggStream& s = streams[serial];
        std::size_t p = at + 27 + segments;
        // A page that continues a packet opens mid-packet; those bytes must not be read as a
        // packet's first byte.
        bool startsPacket = !continued;
        for (std::size_t i = 0; i < segments && p <= b.size(); ++i) {
            const std::size_t lace = b[at + 27 + i];
            if (startsPacket) {
                // Sixteen bytes reach the end of the Vorbis rate field at 12 to 15; audio packets
                // need no more than two.
                const Bytes packet = b.subspan(p, std::min<std::size_t>(b.size() - p, 16));
                if (s.packets == 0 && tagAt(packet, 0, "\x01vorbis") && packet.size() >= 16) {
                    const Bytes id = b.subspan(p, std::min<std::size_t>(b.size() - p, 30));
                    s.codec = OggStream::Vorbis;
                    s.channels = id[11];
                    s.rate = le32(id, 12);
                    // The high nibble is the exponent of the long block: 0xB8 gives 1 << 11 =
                    // 2048. The cap at 13 holds it to 8192.
                    if (id.size() >= 29) s.longBlock = std::uint64_t(1) << std::min(13, id[28] >> 4);
                } else if (s.packets == 0 && tagAt(packet, 0, "OpusHead") && packet.size() >= 10) {
                    s.codec = OggStream::Opus;
                    s.channels = packet[9];
                    s.rate = 48000;
                } else if (s.codec == OggStream::Vorbis && s.packets >= 3 && !packet.empty() && !(packet[0] & 1)) {
                    // The first three packets are headers, and audio packets have a clear low bit.
                    // Neighbouring blocks overlap by half, so a long block of 2048 yields 1024
                    // frames.
                    s.frames = plus(s.frames, s.longBlock / 2);  // no packet decodes to more
                } else if (s.codec == OggStream::Opus && s.packets >= 2) {
                    // Packets 0 and 1 are the identification and comment headers, which hold no
                    // sound.
                    s.frames = plus(s.frames, opusPacketSamples(packet));
                }
                ++s.packets;
            }
            // A segment of 255 bytes means the packet goes on, possibly into the next page. A
            // 510-byte packet is laced 255, 255, 0, and the final zero is what ends it.
            startsPacket = lace < 255;
            p += lace;
        }
        // Jumps over the page body so audio bytes there are not searched for page marks, and moves
        // at least one byte on.
        at = std::max(at + 1, std::min(p, b.size()));
    }
    Tally t;
    for (const auto& [serial, s] : streams)
        if (s.codec != OggStream::Unknown) t.add(s.frames, s.rate, s.channels);
    // A recognised stream without audio packets still yields a shape, of zero length, provided its
    // rate and channels are not zero.
    if (!t.any) return refuse(why, "an Ogg file without a Vorbis or Opus stream");
    return t.shape;
}

}  // namespace

// On success `why` is left untouched, so callers must judge by the returned optional and not by
// the text.
std::optional<SoundShape> soundShape(std::span<const std::uint8_t> b, std::string& why) {
    if (tagAt(b, 0, "RIFF") && tagAt(b, 8, "WAVE")) return wavShape(b, why);
    if (tagAt(b, 0, "FORM") && (tagAt(b, 8, "AIFF") || tagAt(b, 8, "AIFC") || tagAt(b, 8, "8SVX"))) return iffShape(b, why);
    if (tagAt(b, 0, "Creative Voice File")) return vocShape(b, why);
    if (tagAt(b, 0, "OggS")) return oggShape(b, why);
    if (tagAt(b, 0, "fLaC")) return flacShape(b, why);
    if (tagAt(b, 0, "ID3") || (b.size() >= 2 && b[0] == 0xff && (b[1] & 0xe0) == 0xe0)) return mpegShape(b, why);
    return refuse(why, "not a WAV, AIFF, VOC, Ogg, FLAC or MP3 file");
}

}  // namespace tc
