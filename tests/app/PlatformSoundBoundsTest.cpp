// Sounds from a player's folder are bounded by what they decode to, not only by their size:
// the mixer converts a sound whole, so a 3 KB file of one sample a second, or a few kilobytes
// of silent packets, would take gigabytes. Each format is made here small and hostile, and
// next to it a sound of the same format the game plays.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/SdlHost.h"
#include "platform/SoundCheck.h"
#include "platform/SoundShape.h"
#include "platform/assets/AssetStore.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void put(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }
void le(Bytes& b, std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}
void be(Bytes& b, std::uint64_t v, int n) {
    for (int i = n - 1; i >= 0; --i) b.push_back(std::uint8_t(v >> (8 * i)));
}

// A RIFF/WAVE file: `frames` frames of `bits`-bit samples, or a data chunk that claims
// `claimed` bytes while holding those.
Bytes wav(std::uint32_t rate, int channels, int bits, std::uint32_t frames, int tag = 1, std::uint32_t claimed = 0) {
    const std::uint32_t blockAlign = std::uint32_t(channels * bits / 8);
    const std::uint32_t data = frames * blockAlign;
    Bytes b;
    put(b, "RIFF");
    le(b, 36 + data, 4);
    put(b, "WAVEfmt ");
    le(b, 16, 4);
    le(b, std::uint64_t(tag), 2);
    le(b, std::uint64_t(channels), 2);
    le(b, rate, 4);
    le(b, rate * blockAlign, 4);
    le(b, blockAlign, 2);
    le(b, std::uint64_t(bits), 2);
    put(b, "data");
    le(b, claimed ? claimed : data, 4);
    for (std::uint32_t i = 0; i < data; ++i) b.push_back(std::uint8_t(i * 37));
    return b;
}

// IMA ADPCM: four bits a sample, in blocks of 256 bytes a channel.
Bytes adpcmWav(std::uint32_t rate, int channels, int blocks) {
    const std::uint32_t blockAlign = 256u * std::uint32_t(channels);
    Bytes b;
    put(b, "RIFF");
    le(b, 40 + blockAlign * std::uint32_t(blocks), 4);
    put(b, "WAVEfmt ");
    le(b, 20, 4);
    le(b, 0x11, 2);
    le(b, std::uint64_t(channels), 2);
    le(b, rate, 4);
    le(b, rate * blockAlign / 505, 4);
    le(b, blockAlign, 2);
    le(b, 4, 2);
    le(b, 2, 2);
    le(b, 505, 2);  // samples a block
    put(b, "data");
    le(b, blockAlign * std::uint32_t(blocks), 4);
    b.resize(b.size() + blockAlign * std::uint32_t(blocks), 0);
    return b;
}

// The 80-bit rate of an AIFF file.
void extended(Bytes& b, double rate) {
    int exponent = 0;
    const double mantissa = std::frexp(rate, &exponent);  // rate = mantissa * 2^exponent, 0.5 <= mantissa < 1
    be(b, std::uint64_t(exponent - 1 + 16383), 2);
    be(b, std::uint64_t(std::ldexp(mantissa, 64)), 8);
}

Bytes aiff(double rate, std::uint32_t frames) {
    Bytes b;
    put(b, "FORM");
    be(b, 4 + 26 + 16 + frames * 2, 4);
    put(b, "AIFFCOMM");
    be(b, 18, 4);
    be(b, 1, 2);
    be(b, frames, 4);
    be(b, 16, 2);
    extended(b, rate);
    put(b, "SSND");
    be(b, 8 + frames * 2, 4);
    be(b, 0, 8);
    b.resize(b.size() + frames * 2, 0);
    return b;
}

Bytes svx(std::uint32_t rate, std::uint32_t frames) {
    Bytes b;
    put(b, "FORM");
    be(b, 4 + 28 + 8 + frames, 4);
    put(b, "8SVXVHDR");
    be(b, 20, 4);
    be(b, frames, 4);
    be(b, 0, 8);
    be(b, rate, 2);
    be(b, 1, 1);
    be(b, 0, 1);
    be(b, 0x10000, 4);
    put(b, "BODY");
    be(b, frames, 4);
    b.resize(b.size() + frames, 0x80);
    return b;
}

// A VOC file of `blocks` blocks of silence, each as long as one can be (65536 samples at
// 4 kHz), and one short block of sound.
Bytes vocSilence(int blocks) {
    Bytes b;
    put(b, "Creative Voice File\x1a");
    le(b, 26, 2);
    le(b, 0x010a, 2);
    le(b, 0x1129, 2);
    for (int i = 0; i < blocks; ++i) {
        b.push_back(3);
        le(b, 3, 3);
        le(b, 65535, 2);
        b.push_back(6);  // 1,000,000 / (256 - 6) = 4000 Hz
    }
    b.push_back(1);
    le(b, 2 + 4000, 3);
    b.push_back(6);
    b.push_back(0);
    b.resize(b.size() + 4000, 0x80);
    b.push_back(0);
    return b;
}

// MPEG audio frames: `header` four bytes, each frame padded to its length.
Bytes mpeg(std::array<std::uint8_t, 4> header, std::size_t length, int frames) {
    Bytes b;
    put(b, std::string("ID3\x03\0\0\0\0\0\x0a", 10));  // a tag of ten bytes before the sound
    b.resize(b.size() + 10, 0);
    for (int i = 0; i < frames; ++i) {
        b.insert(b.end(), header.begin(), header.end());
        b.resize(b.size() + length - 4, 0);
    }
    return b;
}

std::uint8_t crc8(const std::uint8_t* p, std::size_t n) {
    std::uint8_t crc = 0;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = std::uint8_t(crc & 0x80 ? (crc << 1) ^ 0x07 : crc << 1);
    }
    return crc;
}

// FLAC: stream information that claims `claimed` samples, then `frames` frames of 4096 samples.
Bytes flac(std::uint32_t rate, int channels, int frames, std::uint64_t claimed) {
    Bytes b;
    put(b, "fLaC");
    b.push_back(0x80);  // the last block: stream information
    be(b, 34, 3);
    be(b, 4096, 2);
    be(b, 4096, 2);
    be(b, 0, 3);
    be(b, 0, 3);
    const std::uint64_t packed = std::uint64_t(rate) << 44 | std::uint64_t(channels - 1) << 41 | std::uint64_t(15) << 36 |
                                 (claimed & 0xfffffffffULL);
    be(b, packed, 8);
    b.resize(b.size() + 16, 0);  // the checksum of the samples
    for (int i = 0; i < frames; ++i) {
        const std::size_t at = b.size();
        b.push_back(0xff);
        b.push_back(0xf8);
        b.push_back(0xc0);  // 4096 samples, the stream's rate
        b.push_back(std::uint8_t((channels - 1) << 4 | 4 << 1));
        if (i < 128) {
            b.push_back(std::uint8_t(i));
        } else {
            b.push_back(std::uint8_t(0xc0 | (i >> 6 & 0x1f)));
            b.push_back(std::uint8_t(0x80 | (i & 0x3f)));
        }
        b.push_back(crc8(b.data() + at, b.size() - at));
        b.resize(b.size() + 40, 0);
    }
    return b;
}

// An Ogg stream: its identification packet, then one more header packet and then `packets`
// audio packets, each `packet` bytes, packed in pages of at most 255 packets.
Bytes ogg(const Bytes& id, int headers, const Bytes& packet, int packets) {
    Bytes b;
    auto page = [&](const std::vector<Bytes>& ps, std::uint8_t type) {
        put(b, "OggS");
        b.push_back(0);
        b.push_back(type);
        le(b, 0, 8);
        le(b, 0x1234, 4);
        le(b, 0, 4);
        le(b, 0, 4);
        b.push_back(std::uint8_t(ps.size()));
        for (const Bytes& p : ps) b.push_back(std::uint8_t(p.size()));
        for (const Bytes& p : ps) b.insert(b.end(), p.begin(), p.end());
    };
    page({id}, 2);
    std::vector<Bytes> more(std::size_t(headers), Bytes{3, 'x'});
    if (headers) page(more, 0);
    std::vector<Bytes> batch;
    for (int i = 0; i < packets; ++i) {
        batch.push_back(packet);
        if (batch.size() == 255 || i + 1 == packets) {
            page(batch, 0);
            batch.clear();
        }
    }
    return b;
}

Bytes vorbisId(int channels, std::uint32_t rate) {
    Bytes b;
    put(b, "\x01vorbis");
    le(b, 0, 4);
    b.push_back(std::uint8_t(channels));
    le(b, rate, 4);
    le(b, 0, 12);
    b.push_back(0xb8);  // blocks of 256 and 2048 samples
    b.push_back(1);
    return b;
}

Bytes opusId(int channels) {
    Bytes b;
    put(b, "OpusHead");
    b.push_back(1);
    b.push_back(std::uint8_t(channels));
    le(b, 312, 2);
    le(b, 48000, 4);
    le(b, 0, 3);
    return b;
}

TEST(PlatformSoundBounds, WhatASoundDecodesToIsBoundedBeforeTheMixerSeesIt) {
    const struct {
        const char* what;
        Bytes bytes;
        const char* refused;  // part of the refusal; empty when the sound plays
    } cases[] = {
        {"a second of 44.1 kHz WAV", wav(44100, 1, 16, 44100), ""},
        {"a WAV of one sample a second", wav(1, 1, 16, 1500), "plays 25 min 0 s, longer than 10 min 0 s"},
        {"eight minutes of 8 kHz WAV", wav(8000, 1, 8, 8000 * 480), ""},
        {"a WAV whose data claims 4 GB", wav(22050, 2, 16, 1000, 1, 0xfffffff0u), ""},
        {"a WAV of nine channels", wav(44100, 9, 16, 100), "9 channels, more than 8"},
        {"a WAV of no rate", wav(0, 1, 16, 100), "no channels, rate or block size"},
        {"a WAV of MPEG audio", wav(44100, 1, 16, 100, 0x55), "a WAV encoding the mixer does not play (format 85)"},
        {"ADPCM WAV at 44.1 kHz", adpcmWav(44100, 1, 200), ""},
        {"ADPCM WAV at 100 Hz", adpcmWav(100, 1, 200), "longer than 10 min"},
        {"an AIFF at 44.1 kHz", aiff(44100, 4410), ""},
        {"an AIFF at 2 Hz", aiff(2, 4000), "plays 33 min 20 s"},
        {"an 8SVX at 8 kHz", svx(8000, 8000), ""},
        {"an 8SVX at 1 Hz", svx(1, 1000), "plays 16 min 40 s"},
        {"a VOC of a little silence", vocSilence(2), ""},
        {"a VOC of 40 long silences", vocSilence(40), "longer than 10 min"},
        {"a minute of 128 kbps MP3", mpeg({0xff, 0xfb, 0x90, 0x00}, 417, 2297), ""},
        {"12 minutes of 8 kbps MP3", mpeg({0xff, 0xe3, 0x18, 0xc0}, 72, 10000), "plays 12 min 0 s"},
        {"a minute and a half of FLAC", flac(44100, 2, 1000, 4096000), ""},
        {"FLAC claiming a second, holding 12 minutes", flac(44100, 2, 7800, 44100), "plays 12 min"},
        {"a minute and a half of 8-channel 192 kHz FLAC", flac(192000, 8, 4200, 0), "samples, more than 57600000"},
        {"Ogg Vorbis of a minute", ogg(vorbisId(2, 44100), 2, Bytes(200, 0x20), 2584), ""},
        {"Ogg Vorbis of tiny packets", ogg(vorbisId(2, 44100), 2, Bytes{0x00}, 30000), "longer than 10 min"},
        {"Ogg Opus of a minute", ogg(opusId(2), 1, Bytes(80, 0x78), 3000), ""},  // 20 ms packets
        {"Ogg Opus of long packets", ogg(opusId(2), 1, Bytes{0x1b, 0x30}, 300), "plays 14 min 24 s"},
        {"Ogg of no sound", ogg(Bytes{0x80, 't', 'h', 'e', 'o', 'r', 'a'}, 0, Bytes{1}, 10),
         "an Ogg file without a Vorbis or Opus stream"},
        {"an HTML page", Bytes{'<', 'h', 't', 'm', 'l', '>', '<', 'b', 'o', 'd', 'y', '>'},
         "not a WAV, AIFF, VOC, Ogg, FLAC or MP3 file"},
    };
    for (const auto& c : cases) {
        const std::string why = tc::soundRefusal(c.bytes);
        if (*c.refused)
            EXPECT_NE(why.find(c.refused), std::string::npos) << c.what << ": \"" << why << "\"";
        else
            EXPECT_EQ(why, "") << c.what;
    }
    // The shapes read are the sounds' own.
    std::string why;
    const auto minute = tc::soundShape(wav(44100, 2, 16, 44100 * 60), why);
    ASSERT_TRUE(minute) << why;
    EXPECT_EQ(minute->channels, 2);
    EXPECT_DOUBLE_EQ(minute->seconds, 60);
    EXPECT_EQ(minute->samples, 44100u * 60 * 2);
    const auto mp3 = tc::soundShape(mpeg({0xff, 0xfb, 0x90, 0x00}, 417, 2297), why);
    ASSERT_TRUE(mp3) << why;
    EXPECT_NEAR(mp3->seconds, 2297 * 1152 / 44100.0, 1e-9);
}

// Every sound the game carries is within the bounds.
TEST(PlatformSoundBounds, TheGamesOwnSoundsAreWithinTheBounds) {
    int sounds = 0;
    for (const std::string& key : tc::assetKeys()) {
        if (key.rfind("/assets/audio/", 0) != 0) continue;
        const auto bytes = tc::assetBytes(key);
        ASSERT_TRUE(bytes) << key;
        EXPECT_EQ(tc::soundRefusal(*bytes), "") << key;
        ++sounds;
    }
    EXPECT_EQ(sounds, 18);
}

// The whole way, in the window's host: a folder's sound of one sample a second is refused
// with one line and stays silent, and the sound beside it plays.
TEST(PlatformSoundBounds, ASoundOfOneSampleASecondIsRefusedWithOneLine) {
    const auto dir = std::filesystem::temp_directory_path() / ("tc-sound-bounds-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "assets/audio");
    auto write = [&](const char* name, const Bytes& b) {
        std::ofstream(dir / "assets/audio" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    };
    write("jump.wav", wav(1, 1, 16, 1500));  // 3 KB
    write("hit.wav", wav(44100, 1, 16, 4410));

    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("tumblecrag", 0, 0, 800, 600, SDL_WINDOW_HIDDEN);
    std::stringstream said;
    std::streambuf* const err = std::cerr.rdbuf(said.rdbuf());
    {
        tc::SdlHost host(window, dir.string());
        ASSERT_TRUE(host.audioOpen()) << Mix_GetError();
        const int jump = host.createPlayback("assets/audio/jump.wav");
        const int hit = host.createPlayback("assets/audio/hit.wav");
        host.startPlayback(jump);
        host.startPlayback(hit);
        EXPECT_EQ(host.soundingVolume(jump), -1);
        EXPECT_GE(host.soundingVolume(hit), 0);
    }
    std::cerr.rdbuf(err);
    SDL_DestroyWindow(window);
    SDL_Quit();
    std::filesystem::remove_all(dir);
    EXPECT_EQ(said.str(),
              "sound refused, it stays silent: assets/audio/jump.wav: plays 25 min 0 s, longer than 10 min 0 s\n");
}

}  // namespace

namespace {

// The shared budget of decoded sound: shares fit while their sum stays within the bound, a
// share given back makes room again, and one larger than the whole never fits.
TEST(PlatformSoundBounds, DecodedSoundsShareOneBound) {
    constexpr std::uint64_t MiB = 1 << 20;
    struct Step {
        bool take;  // false: give back
        std::uint64_t bytes;
        bool fits;
    };
    const struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"two of ten minutes, not a third", {{true, 101 * MiB, true}, {true, 101 * MiB, true}, {true, 101 * MiB, false}}},
        {"the bound exactly, then not a byte", {{true, 256 * MiB, true}, {true, 1, false}}},
        {"past the bound alone", {{true, 256 * MiB + 1, false}, {true, 256 * MiB, true}}},
        {"given back, room again", {{true, 200 * MiB, true}, {true, 100 * MiB, false}, {false, 200 * MiB, true},
                                    {true, 100 * MiB, true}, {true, 156 * MiB, true}}},
        {"a huge share does not wrap round", {{true, 10 * MiB, true}, {true, ~std::uint64_t(0) - 5 * MiB, false}}},
    };
    for (const Case& c : cases) {
        tc::SoundBudget budget;
        std::uint64_t held = 0;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            if (!s.take) {
                budget.give(s.bytes);
                held -= s.bytes;
            } else {
                EXPECT_EQ(budget.take(s.bytes), s.fits) << c.name << ", step " << i;
                if (s.fits) held += s.bytes;
            }
            EXPECT_EQ(budget.used(), held) << c.name << ", step " << i;
            EXPECT_LE(budget.used(), tc::kMostDecodedSoundBytes) << c.name;
        }
    }
}

// The whole way, in the window's host: eight small files each declaring ten minutes at 5 Hz,
// under every effect's name, would decode to about 101 MiB each. Two are decoded; the other
// six are refused with one line each and stay silent, and all of it stays within the bound.
TEST(PlatformSoundBounds, AllTheSoundsOfAFolderTogetherStayWithinTheBound) {
    const auto dir = std::filesystem::temp_directory_path() / ("tc-sound-budget-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "assets/audio");
    const char* names[] = {"jump.wav", "hook.wav", "hookHit.wav", "hurt.wav", "menu.wav", "wallJump.wav", "powerup.wav", "break.wav"};
    for (const char* name : names) {
        const Bytes b = wav(5, 1, 8, 3000);  // 3 KB
        std::ofstream(dir / "assets/audio" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("tumblecrag", 0, 0, 800, 600, SDL_WINDOW_HIDDEN);
    std::stringstream said;
    std::streambuf* const err = std::cerr.rdbuf(said.rdbuf());
    int sounding = 0;
    std::uint64_t most = 0;
    {
        tc::SdlHost host(window, dir.string());
        ASSERT_TRUE(host.audioOpen()) << Mix_GetError();
        for (const char* name : names) {
            const int p = host.createPlayback(std::string("assets/audio/") + name);
            host.startPlayback(p);
            sounding += host.soundingVolume(p) >= 0;
            most = std::max(most, host.decodedSoundBytes());
        }
    }
    std::cerr.rdbuf(err);
    SDL_DestroyWindow(window);
    SDL_Quit();
    std::filesystem::remove_all(dir);
    EXPECT_EQ(sounding, 2);
    EXPECT_LE(most, tc::kMostDecodedSoundBytes);
    EXPECT_GT(most, tc::kMostDecodedSoundBytes / 2);
    std::vector<std::string> lines;
    for (std::string line; std::getline(said, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 6u) << said.str();
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], std::string("sound refused, it stays silent: assets/audio/") + names[i + 2] +
                                ": it would take 101 MiB decoded, and with the 202 MiB the sounds take already that is "
                                "more than the 256 MiB all sounds may take together");
}

}  // namespace
