// Songs streamed out of the store: the samples the mixer gets are the file's own, to the last
// byte, and a stream that is cut short or is not a song ends in silence or is refused.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/SongStream.h"
#include "platform/assets/AssetStore.h"

namespace {

constexpr const char* kSong = "/assets/audio/music/song3.WAV";

// Reads the stream in mixer-sized pieces until it says it has finished (or far past the end).
std::vector<std::uint8_t> drain(tc::SongStream& s, std::size_t limit) {
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> piece(4096);
    while (!s.finished() && out.size() < limit) {
        s.fill(piece.data(), int(piece.size()));
        out.insert(out.end(), piece.begin(), piece.end());
    }
    return out;
}

// How many memory pages of [begin, end) this process has in memory now (the "present" bit of
// each page in /proc/self/pagemap), or -1 when that cannot be read here.
long presentPages(const std::uint8_t* begin, const std::uint8_t* end) {
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    std::FILE* f = std::fopen("/proc/self/pagemap", "rb");
    if (!f) return -1;
    long present = 0;
    const auto first = reinterpret_cast<std::uintptr_t>(begin) / page;
    const auto last = (reinterpret_cast<std::uintptr_t>(end) - 1) / page;
    for (std::uintptr_t p = first; p <= last; ++p) {
        std::uint64_t entry = 0;
        if (std::fseek(f, long(p * sizeof entry), SEEK_SET) != 0 || std::fread(&entry, sizeof entry, 1, f) != 1) {
            std::fclose(f);
            return -1;
        }
        present += long(entry >> 63);
    }
    std::fclose(f);
    return present;
}

TEST(SongStream, InTheFilesOwnFormatGivesTheFilesSamplesThenSilence) {
    const auto file = tc::assetBytes(kSong);
    ASSERT_TRUE(file);
    ASSERT_GT(file->size(), 44u);
    // Stereo 16-bit at 22050 per second, as the song is: nothing to convert.
    const tc::SongStream::Device same{22050, AUDIO_S16LSB, 2};
    auto s = tc::SongStream::open(tc::assetStream(kSong), same);
    ASSERT_TRUE(s);
    const std::vector<std::uint8_t> got = drain(*s, file->size() + (1 << 20));
    ASSERT_TRUE(s->finished());
    const std::size_t samples = file->size() - 44;
    ASSERT_GE(got.size(), samples);
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + std::ptrdiff_t(samples), file->begin() + 44));
    EXPECT_TRUE(std::all_of(got.begin() + std::ptrdiff_t(samples), got.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST(SongStream, GivesBackTheStoredBytesItHasPlayedAndTheyReadTheSameAfter) {
    const std::span<const std::uint8_t> stream = tc::assetStream(kSong);
    ASSERT_GT(stream.size(), 2u << 20);
    const std::uint8_t* begin = stream.data();
    const std::uint8_t* end = begin + stream.size();
    // Every page of the stream read in first, as a whole decode leaves it.
    const auto first = tc::assetBytes(kSong);
    ASSERT_TRUE(first);
    const long before = presentPages(begin, end);
    if (before < 0) GTEST_SKIP() << "no /proc/self/pagemap";
    const long pages = long((stream.size() + std::size_t(sysconf(_SC_PAGESIZE)) - 1) / std::size_t(sysconf(_SC_PAGESIZE)));
    ASSERT_GE(before, pages - 1);

    auto s = tc::SongStream::open(stream, tc::SongStream::Device{22050, AUDIO_S16LSB, 2});
    ASSERT_TRUE(s);
    drain(*s, first->size() + (1 << 20));
    ASSERT_TRUE(s->finished());
    // What is left in memory is at most the last stretch the stream read and the pages it
    // shares with the entries beside it.
    EXPECT_LT(presentPages(begin, end), 80) << "of " << pages;
    // The given-back bytes read as they were.
    EXPECT_EQ(tc::assetBytes(kSong), first);
}

TEST(SongStream, GivingBackLeavesMemoryOutsideTheStoreAlone) {
    std::vector<std::uint8_t> own(1 << 20);
    for (std::size_t i = 0; i < own.size(); ++i) own[i] = std::uint8_t(i * 7 + 1);
    const std::vector<std::uint8_t> copy = own;
    EXPECT_EQ(tc::releaseStoredBytes(own.data(), own.data() + own.size()), own.data());
    EXPECT_EQ(own, copy);
    // Inside the store: the pages wholly inside the range, up to the start of the last one.
    const std::span<const std::uint8_t> stream = tc::assetStream(kSong);
    const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    const std::uint8_t* from = stream.data() + 100;
    const std::uint8_t* to = tc::releaseStoredBytes(from, from + 3 * page);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(to) % page, 0u);
    EXPECT_GT(to, from + 2 * page - 100);
    EXPECT_LE(to, from + 3 * page);
}

TEST(SongStream, ConvertsToTheDevicesRateAndLength) {
    const auto file = tc::assetBytes(kSong);
    ASSERT_TRUE(file);
    auto s = tc::SongStream::open(tc::assetStream(kSong), tc::SongStream::Device{44100, AUDIO_S16SYS, 2});
    ASSERT_TRUE(s);
    const std::vector<std::uint8_t> got = drain(*s, 4 * file->size());
    ASSERT_TRUE(s->finished());
    // Twice the frames at twice the rate, give or take the resampler's edges and the last piece.
    const double want = 2.0 * double(file->size() - 44);
    EXPECT_NEAR(double(got.size()), want, 8192 + want * 0.001);
}

TEST(SongStream, ACutStreamEndsInSilenceAndOtherBytesAreRefused) {
    const std::span<const std::uint8_t> whole = tc::assetStream(kSong);
    ASSERT_GT(whole.size(), 200000u);
    auto cut = tc::SongStream::open(whole.first(100000), tc::SongStream::Device{22050, AUDIO_S16LSB, 2});
    ASSERT_TRUE(cut);
    const std::vector<std::uint8_t> got = drain(*cut, 64u << 20);
    EXPECT_TRUE(cut->finished());
    EXPECT_LT(got.size(), 4 * whole.size());

    // An effect's stream is a WAV too; a picture's is not, and neither is a broken stream.
    EXPECT_TRUE(tc::SongStream::open(tc::assetStream("/assets/audio/jump.wav"), {}));
    EXPECT_FALSE(tc::SongStream::open(tc::assetStream("/native/icon.png"), {}));
    EXPECT_FALSE(tc::SongStream::open(whole.subspan(7, 5000), {}));
    EXPECT_FALSE(tc::SongStream::open({}, {}));
    // Silence is all-zero bytes only in signed formats.
    EXPECT_FALSE(tc::SongStream::open(whole, tc::SongStream::Device{44100, AUDIO_U8, 2}));
}

}  // namespace
