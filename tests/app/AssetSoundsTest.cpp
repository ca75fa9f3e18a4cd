// The generated sounds: effects and songs are WAV files in exactly the format and length the
// game's playlist is timed against, the songs sit at a comfortable level without clipping or
// dead air, the ten songs are not one song ten times, and a rebuild gives the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "PlatformProcess.h"

namespace fs = std::filesystem;

namespace {

// Reads the generated WAV files back from the build's asset directory and measures them. readWav
// turns a file into header fields and samples, levels reduces the samples to loudness and silence,
// and fingerprint with distance reduces two songs to a number saying how far apart they sound. The
// expected sizes live in kEffects and kSongBytes, which the format tests and the rebuild test
// share. The last test runs the generator program again into a temporary directory, so it needs
// that executable as well as the built files.
const fs::path kGenerated = TUMBLECRAG_GENERATED_ASSET_DIR;
const fs::path kAudio = kGenerated / "assets/audio";

std::vector<unsigned char> readFile(const fs::path& p) { return tc::test::readBytes(p.string()); }

// Little-endian read with no bounds check, so the caller must know that at + 3 is inside the
// buffer. Each byte is widened before its shift, which keeps a top byte of 0x80 or more out of an
// int's sign bit. Bytes 44 AC 00 00 give 44100.
std::uint32_t u32(const std::vector<unsigned char>& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 | std::uint32_t(b[at + 3]) << 24;
}
std::uint16_t u16(const std::vector<unsigned char>& b, std::size_t at) { return std::uint16_t(b[at] | b[at + 1] << 8); }

struct Wav {
    bool canonical = false;  // the 44-byte layout, sizes consistent with the file
    unsigned format = 0, channels = 0, rate = 0, byteRate = 0, blockAlign = 0, bits = 0;
    std::uint32_t dataBytes = 0;
    // Interleaved by channel, so a stereo file holds two entries per frame.
    std::vector<std::int16_t> samples;
};

// A file too short for the header yields the default Wav, whose canonical flag is false and whose
// sample list is empty.
Wav readWav(const fs::path& p) {
    Wav w;
    const std::vector<unsigned char> b = readFile(p);
    if (b.size() < 44) return w;
    // The RIFF size leaves out its own first 8 bytes and the data size leaves out all 44. For
    // "break" that means 67034 data bytes, a 67078-byte file and a RIFF size of 67070. An extra
    // chunk or trailing bytes make this false.
    w.canonical = std::memcmp(&b[0], "RIFF", 4) == 0 && u32(b, 4) == b.size() - 8 && std::memcmp(&b[8], "WAVE", 4) == 0 &&
                  std::memcmp(&b[12], "fmt ", 4) == 0 && u32(b, 16) == 16 && std::memcmp(&b[36], "data", 4) == 0 &&
                  u32(b, 40) == b.size() - 44;
    // These offsets are read whatever the layout, so the values can be relied on only when
    // canonical is true.
    w.format = u16(b, 20);
    w.channels = u16(b, 22);
    w.rate = u32(b, 24);
    w.byteRate = u32(b, 28);
    w.blockAlign = u16(b, 32);
    w.bits = u16(b, 34);
    w.dataBytes = u32(b, 40);
    // The count comes from the file's real size and not from dataBytes, so a wrong header cannot
    // make the copy run past the buffer.
    w.samples.resize((b.size() - 44) / 2);
    if constexpr (std::endian::native == std::endian::little)
        std::memcpy(w.samples.data(), &b[44], w.samples.size() * 2);
    else
        for (std::size_t i = 0; i < w.samples.size(); ++i) w.samples[i] = std::int16_t(u16(b, 44 + 2 * i));
    return w;
}

// Full scale, 32768, is 0 dB and half of it about -6 dB. The tiny floor keeps log10 away from
// zero, so pure silence gives about -270 dB.
double dbfs(double amplitude) { return 20 * std::log10(std::max(amplitude, 1e-9) / 32768.0); }

struct Levels {
    double peakDb, rmsDb, longestSilence;
};

// Peak and RMS over every sample; silence is a 50 ms window whose RMS is under -60 dBFS.
Levels levels(const Wav& w) {
    double peak = 0, sum = 0;
    for (std::int16_t s : w.samples) {
        peak = std::max(peak, std::abs(double(s)));
        sum += double(s) * s;
    }
    // Rounded down to whole frames before multiplying by the channels, so a window never splits a
    // frame: 22050 * 0.05 gives 1102 frames, or 2204 stereo samples.
    const std::size_t window = std::size_t(w.rate * 0.05) * w.channels;
    // -60 dB is a thousandth of full scale, 32.768. It is squared to about 1073.7 so that it
    // compares with a mean square, without a root per window.
    const double quiet = std::pow(32768.0 * std::pow(10.0, -60 / 20.0), 2);
    std::size_t run = 0, longest = 0;
    for (std::size_t i = 0; i + window <= w.samples.size(); i += window) {
        double e = 0;
        for (std::size_t j = i; j < i + window; ++j) e += double(w.samples[j]) * w.samples[j];
        // One loud window ends the run. Forty quiet ones in a row are reported as 2.0 seconds.
        run = e / double(window) < quiet ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return {dbfs(peak), dbfs(std::sqrt(sum / double(w.samples.size()))), double(longest) * 0.05};
}

struct Effect {
    const char* name;
    std::uint32_t dataBytes;
};
const Effect kEffects[] = {{"break", 67034}, {"hook", 46822}, {"hookHit", 15890}, {"hurt", 15214},
                           {"jump", 17074},  {"menu", 9552},  {"powerup", 306392}, {"wallJump", 5990}};
// Indexed by song number minus one. At 88200 bytes a second, song 3's 7094296 bytes last about 80
// seconds.
const std::uint32_t kSongBytes[10] = {15775732, 12875376, 7094296, 11934792, 8953576,
                                      12666048, 8587944,  10547068, 12280896, 11259792};

fs::path songPath(int n) { return kAudio / "music" / ("song" + std::to_string(n) + ".WAV"); }

// ---- a song's fingerprint: which pitch classes it dwells on, and where its energy lies

void fft(std::vector<std::complex<double>>& a) {
    // In-place radix-2 transform, so the length must be a power of two.
    const std::size_t n = a.size();
    // Puts the input in bit-reversed order: j follows i with its bits mirrored, and i < j swaps
    // each pair only once. With n = 8, index 1 (001) trades places with 4 (100).
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    // Each pass joins pairs of half-length transforms into one of length len, which takes 13
    // passes for 8192 points.
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2 * M_PI / double(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1;
            for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

struct Fingerprint {
    std::vector<double> chroma, bands;
};

Fingerprint fingerprint(const Wav& w) {
    const std::size_t n = 8192, frames = w.samples.size() / w.channels;
    Fingerprint f{std::vector<double>(12, 0.0), std::vector<double>(20, 0.0)};
    // Forty seconds from twenty seconds in: past the intro, well into the tune.
    const std::size_t from = std::size_t(w.rate) * 20, to = std::min(frames, from + std::size_t(w.rate) * 40);
    // One block of 8192 frames is sampled per second of music. At 22050 Hz a block lasts about
    // 0.37 s, and a song of at least sixty seconds contributes forty of them.
    for (std::size_t start = from; start + n < to; start += w.rate) {
        std::vector<std::complex<double>> a(n);
        for (std::size_t i = 0; i < n; ++i) {
            double s = 0;
            for (unsigned c = 0; c < w.channels; ++c) s += w.samples[(start + i) * w.channels + c];
            // A Hann window fades the block to zero at its edges, so that cutting it out of the
            // music does not smear energy across the spectrum.
            a[i] = s * (0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n)));
        }
        fft(a);
        // Bin 0 is the constant offset and has no pitch; the upper half mirrors the lower because
        // the input is real.
        for (std::size_t k = 1; k < n / 2; ++k) {
            const double hz = double(k) * w.rate / double(n), mag = std::abs(a[k]);
            // Semitones from A at 440 Hz, folded into one octave with A as class 0. Adding 1200
            // keeps the index from going negative: 220 Hz is -12, then 1188, then class 0.
            if (hz >= 60 && hz <= 2000) f.chroma[std::size_t(std::lround(12 * std::log2(hz / 440.0)) + 1200) % 12] += mag;
            // Two and a half bands per octave from 40 Hz up, so twenty bands end at 10240 Hz. 440
            // Hz falls in band 8.
            const int band = int(std::floor(std::log2(hz / 40.0) * 2.5));
            if (band >= 0 && band < 20) f.bands[std::size_t(band)] += mag * mag;
        }
    }
    // The logarithm keeps the strongest bands from deciding the whole comparison, and the added 1
    // maps an empty band to 0.
    for (double& b : f.bands) b = std::log10(b + 1);
    return f;
}

// 1 - cosine similarity, after removing the mean so that only the shape counts.
double distance(std::vector<double> a, std::vector<double> b) {
    auto centre = [](std::vector<double>& v) {
        double m = 0;
        for (double x : v) m += x;
        m /= double(v.size());
        for (double& x : v) x -= m;
    };
    centre(a);
    centre(b);
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) ab += a[i] * b[i], aa += a[i] * a[i], bb += b[i] * b[i];
    // Ranges from 0 for the same shape to 2 for opposite ones. Scale drops out: {1, 2, 3} and {2,
    // 4, 6} are at distance 0.
    return 1 - ab / std::sqrt(aa * bb);
}

}  // namespace

TEST(AssetSounds, EffectsAreMonoCdRatePcmOfTheirExactLengths) {
    for (const Effect& e : kEffects) {
        SCOPED_TRACE(e.name);
        const Wav w = readWav(kAudio / (std::string(e.name) + ".wav"));
        EXPECT_TRUE(w.canonical);
        EXPECT_EQ(w.format, 1u);
        EXPECT_EQ(w.channels, 1u);
        EXPECT_EQ(w.rate, 44100u);
        EXPECT_EQ(w.byteRate, 88200u);
        EXPECT_EQ(w.blockAlign, 2u);
        EXPECT_EQ(w.bits, 16u);
        EXPECT_EQ(w.dataBytes, e.dataBytes);
    }
}

TEST(AssetSounds, EffectsNeitherClipNorClickAtTheirEnds) {
    for (const Effect& e : kEffects) {
        SCOPED_TRACE(e.name);
        const Wav w = readWav(kAudio / (std::string(e.name) + ".wav"));
        // Guards front(), back() and the division by the sample count inside levels.
        ASSERT_GT(w.samples.size(), 100u);
        const Levels l = levels(w);
        EXPECT_LE(l.peakDb, -1.0);
        EXPECT_GT(l.peakDb, -12.0) << "audible at the game's low effect volumes";
        // 300 is about -41 dBFS. A sound that starts or stops far from zero is heard as a click.
        EXPECT_LT(std::abs(w.samples.front()), 300);
        EXPECT_LT(std::abs(w.samples.back()), 300);
    }
}

TEST(AssetSounds, SongsAreStereoHalfRatePcmOfTheirExactLengths) {
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE("song " + std::to_string(n));
        const Wav w = readWav(songPath(n));
        EXPECT_TRUE(w.canonical);
        EXPECT_EQ(w.format, 1u);
        EXPECT_EQ(w.channels, 2u);
        EXPECT_EQ(w.rate, 22050u);
        EXPECT_EQ(w.byteRate, 88200u);
        EXPECT_EQ(w.blockAlign, 4u);
        EXPECT_EQ(w.bits, 16u);
        EXPECT_EQ(w.dataBytes, kSongBytes[n - 1]);
    }
}

TEST(AssetSounds, SongsStayUnderTheCeilingAtAComfortableLevelWithoutDeadAir) {
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE("song " + std::to_string(n));
        const Wav w = readWav(songPath(n));
        ASSERT_FALSE(w.samples.empty());
        const Levels l = levels(w);
        EXPECT_LE(l.peakDb, -1.0);
        EXPECT_GE(l.rmsDb, -24.0);
        EXPECT_LE(l.rmsDb, -12.0);
        EXPECT_LE(l.longestSilence, 2.0);
    }
}

TEST(AssetSounds, EverySongHasItsOwnKeyOrSound) {
    std::vector<Fingerprint> prints;
    for (int n = 1; n <= 10; ++n) prints.push_back(fingerprint(readWav(songPath(n))));
    for (int a = 0; a < 10; ++a)
        for (int b = a + 1; b < 10; ++b) {
            const double chroma = distance(prints[std::size_t(a)].chroma, prints[std::size_t(b)].chroma);
            const double bands = distance(prints[std::size_t(a)].bands, prints[std::size_t(b)].bands);
            // The larger distance is tested, so two songs may share a key if their spectra differ,
            // or the reverse.
            EXPECT_GT(std::max(chroma, bands), 0.04) << "songs " << a + 1 << " and " << b + 1 << " (pitch classes "
                                                     << chroma << ", spectrum " << bands << ")";
        }
}

TEST(AssetSounds, SynthesiserGivesTheSameBytesEveryRun) {
    // The process id keeps test processes running at the same time out of each other's directory.
    const fs::path base = fs::temp_directory_path() / ("tumblecrag-sounds-" + std::to_string(::getpid()));
    fs::remove_all(base);
    // The build ran the synthesiser once; a second run here must match it byte for byte.
    const std::string effects = std::string("\"") + TUMBLECRAG_GEN_AUDIO + "\" \"" + (base / "a").string() + "\" effects";
    ASSERT_EQ(std::system(effects.c_str()), 0) << effects;
    for (const Effect& e : kEffects) {
        SCOPED_TRACE(e.name);
        const std::string file = std::string(e.name) + ".wav";
        const std::vector<unsigned char> fresh = readFile(base / "a/assets/audio" / file);
        ASSERT_EQ(fresh.size(), 44u + e.dataBytes);
        EXPECT_TRUE(fresh == readFile(kAudio / file)) << "the build's copy differs from a fresh run";
    }
    // One song, the shortest, against the build's copy.
    const std::string cmd = std::string("\"") + TUMBLECRAG_GEN_AUDIO + "\" \"" + (base / "a").string() + "\" song 3 > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const std::vector<unsigned char> fresh = readFile(base / "a/assets/audio/music/song3.WAV");
    ASSERT_EQ(fresh.size(), 44u + kSongBytes[2]);
    EXPECT_TRUE(fresh == readFile(songPath(3)));
    fs::remove_all(base);
}
