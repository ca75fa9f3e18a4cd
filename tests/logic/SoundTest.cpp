// The effects' volumes, the priming pass, the music task's timing and the mute.
#include <gtest/gtest.h>

#include "TestWorld.h"

namespace tc {
namespace {

using test::TestWorld;

// Picks the music out of all requests by path prefix, in the order they were made. Effects lie
// directly under assets/audio/, so none of them match.
std::vector<SoundRequest> songs(const HeadlessHost& h) {
    std::vector<SoundRequest> out;
    for (const auto& s : h.sounds)
        if (s.path.find("assets/audio/music/song") == 0) out.push_back(s);
    return out;
}

// Play is not started, since that would add the menu sound and the priming pass to the list. The
// requests are then compared one to one, in call order.
TEST(Sound, EffectsPlayAtTheirDefaultVolumes) {
    TestWorld w;
    Sound& a = w.game().audio;
    a.breakSound();
    a.jumpSound();
    a.hookSound();
    a.hookHitSound();
    a.hurtSound();
    a.menuSound();
    a.wallJumpSound();
    a.powerUpSound();
    const std::vector<std::pair<std::string, double>> expected{
        {"assets/audio/break.wav", 0.1},    {"assets/audio/jump.wav", 0.1},    {"assets/audio/hook.wav", 0.1},
        {"assets/audio/hookHit.wav", 0.15}, {"assets/audio/hurt.wav", 0.2},    {"assets/audio/menu.wav", 0.15},
        {"assets/audio/wallJump.wav", 0.2}, {"assets/audio/powerup.wav", 0.05}};
    ASSERT_EQ(w.host().sounds.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(w.host().sounds[i].path, expected[i].first);
        EXPECT_EQ(w.host().sounds[i].volume, expected[i].second);
    }
}

// The eight requests are the menu sound at its normal volume and seven effects at 0.01, all in the
// same tick. The power-up sound is not among the primed ones, and no song may have started yet.
TEST(Sound, StartOfPlayPlaysTheMenuSoundThenPrimesSevenEffects) {
    TestWorld w;
    w.startPlay();
    const auto& s = w.host().sounds;
    ASSERT_GE(s.size(), 8u);
    EXPECT_EQ(s[0].path, "assets/audio/menu.wav");
    EXPECT_EQ(s[0].volume, 0.15);
    const char* primed[] = {"break", "jump", "hook", "hookHit", "hurt", "menu", "wallJump"};
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(s[i + 1].path, std::string("assets/audio/") + primed[i] + ".wav");
        EXPECT_EQ(s[i + 1].volume, 0.01);
        EXPECT_EQ(s[i + 1].tick, s[0].tick);
    }
    EXPECT_TRUE(songs(w.host()).empty());
}

TEST(Sound, TheFirstSongStartsTwoSecondsIntoPlayAndTheNextAfterItsTableEntry) {
    TestWorld w({}, false);
    w.startPlay();
    // The menu sound is the first request and is made as play starts, so its tick serves as the
    // zero point for the song's delay.
    const long playTick = w.host().sounds.front().tick;
    while (songs(w.host()).empty()) w.ticks(1);
    const SoundRequest first = songs(w.host()).front();
    // 2000 ms is 120 ticks; the continuation runs between ticks and carries the number of
    // the tick it follows.
    EXPECT_GE(first.tick - playTick, 119);
    EXPECT_LE(first.tick - playTick, 120);
    EXPECT_EQ(first.volume, 0.2);
    // stoi stops at the dot, so "10.WAV" gives 10. The range is asserted before n - 1 is used as
    // an index into songLength, and rebuilding the path checks the rest of the name.
    const int n = std::stoi(first.path.substr(std::string("assets/audio/music/song").size()));
    ASSERT_GE(n, 1);
    ASSERT_LE(n, 10);
    EXPECT_EQ(first.path, "assets/audio/music/song" + std::to_string(n) + ".WAV");
    while (songs(w.host()).size() < 2) w.ticks(600);
    const SoundRequest second = songs(w.host())[1];
    const double waited = (second.tick - first.tick) / 60.0 * 1000;
    // The expected wait is the first song's table entry plus 2000 ms. The tolerance is one
    // 600-tick step of the loop above, 10000 ms, plus 20 ms.
    EXPECT_NEAR(waited, Sound::songLength[std::size_t(n - 1)] + 2000, 600 / 60.0 * 1000 + 20);
}

TEST(Sound, MuteSilencesTheSongWithinOneTickAndLogsEveryTick) {
    TestWorld w;
    w.startPlay();
    // The first song starts about 120 ticks into play, so after 130 there is a playback to mute.
    w.ticks(130);
    // Kept as an index into the host's playbacks, so the checks before, during and after the mute
    // look at the same song. Muting sets its volume to 0, and unmuting must bring back 0.2.
    const int song = w.game().audio.song;
    EXPECT_EQ(w.host().playbacks[song].volume, 0.2);
    w.down("KeyM");
    w.ticks(2);  // roll-over, then the debug chord in the world step
    w.up("KeyM");
    w.ticks(1);  // the mute applies at the start of the next tick
    EXPECT_TRUE(w.game().debug.mute);
    EXPECT_EQ(w.host().playbacks[song].volume, 0);
    EXPECT_TRUE(w.logged("the game is muted"));
    w.down("KeyM");
    w.ticks(2);
    w.up("KeyM");
    w.ticks(1);
    EXPECT_EQ(w.host().playbacks[song].volume, 0.2);
}

TEST(Sound, NothingSoundsInTheTitle) {
    TestWorld w;
    // Five seconds is well past the two-second delay of the first song, which shows that the delay
    // does not run while the title is up.
    w.ticks(300);
    EXPECT_TRUE(w.host().sounds.empty());
}

}  // namespace
}  // namespace tc
