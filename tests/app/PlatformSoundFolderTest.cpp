// A sound folder given with --sound-dir or TUMBLECRAG_SOUND_DIR serves the same relative
// paths as the store, and nothing outside the folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/SoundSource.h"

namespace fs = std::filesystem;

namespace {

TEST(PlatformSoundFolder, RefusesPathsThatCouldLeaveTheFolder) {
    EXPECT_EQ(tc::soundFileIn("/snd", "assets/audio/jump.wav"), "/snd/assets/audio/jump.wav");
    EXPECT_EQ(tc::soundFileIn("/snd/", "assets/audio/music/song1.WAV"), "/snd/assets/audio/music/song1.WAV");
    EXPECT_EQ(tc::soundFileIn("snd", "a..b/x.wav"), "snd/a..b/x.wav");  // dots inside a name are fine
    for (const char* bad : {"../jump.wav", "assets/../../jump.wav", "assets/audio/..", "/etc/passwd",
                            "./assets/jump.wav", "assets//jump.wav", "assets/audio/", "assets\\..\\x.wav", ""}) {
        EXPECT_FALSE(tc::soundFileIn("/snd", bad)) << bad;
    }
    EXPECT_FALSE(tc::soundFileIn("/snd", std::string_view("a\0b.wav", 7)));
}

TEST(PlatformSoundFolder, ReadsFromTheFolderInsteadOfTheStore) {
    const fs::path dir = fs::path(::testing::TempDir()) / "sound-folder-test";
    fs::create_directories(dir / "assets/audio");
    std::ofstream(dir / "assets/audio/jump.wav", std::ios::binary) << "RIFF-ours";
    std::ofstream(dir / "outside.wav", std::ios::binary) << "secret";

    auto got = tc::loadSoundBytes(dir.string(), "assets/audio/jump.wav");
    ASSERT_TRUE(got);
    EXPECT_EQ(std::string(got->begin(), got->end()), "RIFF-ours");
    EXPECT_FALSE(tc::loadSoundBytes(dir.string(), "assets/audio/hook.wav"));          // missing: silent
    EXPECT_FALSE(tc::loadSoundBytes((dir / "assets").string(), "../outside.wav"));   // escapes: refused
    fs::remove_all(dir);
}

}  // namespace
