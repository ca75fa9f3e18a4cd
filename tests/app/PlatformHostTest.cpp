// The window's host on SDL's dummy video and audio drivers: sounds overlap freely and keep
// their own volumes, songs wait until they are started, and clipboard answers arrive later.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <thread>

#include "platform/SdlHost.h"

namespace {

class PlatformHost : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO), 0) << SDL_GetError();
        window = SDL_CreateWindow("tumblecrag", 0, 0, 800, 600, SDL_WINDOW_HIDDEN);
        ASSERT_TRUE(window) << SDL_GetError();
        host = std::make_unique<tc::SdlHost>(window, "");
        host->attach(scheduler);
        ASSERT_TRUE(host->audioOpen()) << Mix_GetError();
    }
    void TearDown() override {
        host.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
    // Pumps the host until `done` holds or two seconds pass.
    template <typename F>
    bool pumpUntil(F done) {
        for (int i = 0; i < 200 && !done(); ++i) {
            host->pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }

    SDL_Window* window = nullptr;
    tc::Scheduler scheduler;
    std::unique_ptr<tc::SdlHost> host;
};

TEST_F(PlatformHost, AnyNumberOfSoundsAtOnceEachWithItsOwnVolume) {
    std::vector<int> ids;
    for (int i = 0; i < 40; ++i) {  // more than the mixer's first channels
        int id = host->createPlayback("assets/audio/powerup.wav");
        host->setPlaybackVolume(id, i / 39.0);
        host->startPlayback(id);
        ids.push_back(id);
    }
    EXPECT_EQ(Mix_Playing(-1), 40);
    EXPECT_EQ(host->soundingVolume(ids[0]), 0);
    EXPECT_EQ(host->soundingVolume(ids[39]), 128);
    EXPECT_EQ(host->soundingVolume(ids[20]), 66);  // 20/39 of 128, rounded
    // Changing one playing sound leaves the others alone.
    host->setPlaybackVolume(ids[5], 0.5);
    EXPECT_EQ(host->soundingVolume(ids[5]), 64);
    EXPECT_EQ(host->soundingVolume(ids[6]), 20);
}

TEST_F(PlatformHost, ASongIsSilentUntilStartedAndFollowsItsVolume) {
    const int song = host->createPlayback("assets/audio/music/song3.WAV");
    host->setPlaybackVolume(song, 0.2);
    pumpUntil([] { return false; });  // decoding has time to finish; nothing may start
    EXPECT_EQ(host->soundingVolume(song), -1);
    EXPECT_EQ(Mix_Playing(-1), 0);
    host->startPlayback(song);
    ASSERT_TRUE(pumpUntil([&] { return host->soundingVolume(song) >= 0; }));
    EXPECT_EQ(host->soundingVolume(song), 26);
    host->setPlaybackVolume(song, 0);  // the mute
    EXPECT_EQ(host->soundingVolume(song), 0);
}

TEST_F(PlatformHost, SoundsThatCannotLoadAreSilentAndHarmless) {
    const int missing = host->createPlayback("assets/audio/no-such.wav");
    host->setPlaybackVolume(missing, 1);
    host->startPlayback(missing);
    const int notSound = host->createPlayback("native/LiberationSans-Regular.ttf");  // exists, is no WAV
    host->startPlayback(notSound);
    host->pump();
    EXPECT_EQ(Mix_Playing(-1), 0);
    host->setPlaybackVolume(missing, 0.5);  // long gone: nothing happens
    const int jump = host->createPlayback("assets/audio/jump.wav");
    host->startPlayback(jump);
    EXPECT_EQ(Mix_Playing(-1), 1);
}

TEST_F(PlatformHost, ClipboardAnswersArriveBetweenTicks) {
    bool written = false, wrote = false;
    host->writeClipboard("-4852\n-512\ntrue\n", [&](bool ok) {
        written = true;
        wrote = ok;
    });
    EXPECT_FALSE(written);  // not inside the caller's tick
    scheduler.runDue(scheduler.now());
    EXPECT_TRUE(written);
    EXPECT_TRUE(wrote);

    std::optional<std::string> read;
    bool answered = false;
    host->readClipboard([&](std::optional<std::string> text) {
        answered = true;
        read = std::move(text);
    });
    EXPECT_FALSE(answered);
    scheduler.runDue(scheduler.now());
    ASSERT_TRUE(answered);
    EXPECT_EQ(read, "-4852\n-512\ntrue\n");

    // Text with a NUL byte cannot be put on the clipboard whole: refused, not cut short.
    host->writeClipboard(std::string("a\0b", 3), [&](bool ok) { wrote = ok; });
    scheduler.runDue(scheduler.now());
    EXPECT_FALSE(wrote);
}

}  // namespace
