// Songs streamed out of the store: the samples the mixer gets are the file's own, to the last
// byte, and a stream that is cut short or is not a song ends in silence or is refused.
#include <gtest/gtest.h>

#include <algorithm>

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
