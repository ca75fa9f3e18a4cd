// A sound folder given with --sound-dir or TUMBLECRAG_SOUND_DIR serves the same relative
// paths as the store, and nothing outside the folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "PlatformProcess.h"
#include "platform/SoundCheck.h"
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

// What a player's folder may hold under a sound's name, and what the game makes of it: a
// regular file is read, anything else is refused with a reason and never waited on.
TEST(PlatformSoundFolder, RefusesWhatIsNotARegularFileOfSensibleSize) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("sound-folder-hostile." + std::to_string(::getpid()));
    const fs::path audio = dir / "assets/audio";
    fs::create_directories(audio / "menu.wav");  // a folder named like a sound
    ASSERT_EQ(::mkfifo((audio / "break.wav").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", audio / "jump.wav");
    {
        std::ofstream big(audio / "hurt.wav", std::ios::binary);  // sparse: costs no disk
        big.seekp(std::streamoff(tc::kLargestSoundFile));
        big.put('x');
    }
    std::ofstream(audio / "hit.wav", std::ios::binary) << "RIFF-ours";
    fs::create_symlink("hit.wav", audio / "hook.wav");  // a link to a regular file is fine

    struct Case {
        const char* name;
        bool read;
        const char* why;  // part of the refusal, empty when read or simply missing
    } cases[] = {
        {"menu.wav", false, "a folder, not a file"},
        {"break.wav", false, "a pipe, not a file"},
        {"jump.wav", false, "a device, not a file"},
        {"hurt.wav", false, "larger than 64 MiB"},
        {"hit.wav", true, ""},
        {"hook.wav", true, ""},
        {"powerup.wav", false, ""},
    };
    for (const Case& c : cases) {
        std::string refusal;
        const auto bytes = tc::loadSoundBytes(dir.string(), std::string("assets/audio/") + c.name, refusal);
        EXPECT_EQ(bool(bytes), c.read) << c.name;
        if (*c.why)
            EXPECT_NE(refusal.find(c.why), std::string::npos) << c.name << ": " << refusal;
        else
            EXPECT_EQ(refusal, "") << c.name;
    }
    fs::remove_all(dir);
}

// Only bytes that start like a format the mixer decodes reach it; short files of other kinds
// are where SDL_mixer loses its read handle.
TEST(PlatformSoundFolder, OnlyKnownSoundFormatsReachTheMixer) {
    auto known = [](std::string_view text) {
        return tc::soundFormatKnown({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    };
    using namespace std::string_view_literals;
    for (std::string_view ok : {"RIFF\x24\0\0\0WAVEfmt "sv, "FORM\0\0\0\0AIFFCOMM"sv, "FORM\0\0\0\08SVXVHDR"sv,
                                "Creative Voice File\x1a"sv, "OggS\0\2\0\0\0\0\0\0"sv, "fLaC\0\0\0\x22\0\0\0\0"sv,
                                "ID3\3\0\0\0\0\0\0\0\0"sv, "\xff\xfb\x90\0\0\0\0\0\0\0\0\0"sv})
        EXPECT_TRUE(known(ok)) << ::testing::PrintToString(std::string(ok));
    for (std::string_view bad : {""sv, "RIFF"sv, "OggS\0\2\0"sv, "MUS\x1a\x51\x5e"sv, "RIFF\0\0\0\0AVI LIST"sv,
                                 "FORM\0\0\0\0ILBMBMHD"sv, "Creative Voice"sv, "hello, world"sv, "<html><body>"sv,
                                 "MThd\0\0\0\6\0\1\0\1"sv, "\x89PNG\r\n\x1a\n\0\0\0\r"sv})
        EXPECT_FALSE(known(bad)) << ::testing::PrintToString(std::string(bad));
}

}  // namespace

namespace {

// The whole game with a folder full of traps: a folder, a pipe, an endless device and files
// of 3 GiB named like its sounds. It starts, plays silently past the title (where the
// effects and the first song load), says what it refused, and ends at once on SIGTERM.
TEST(PlatformSoundFolderGame, PlaysSilentlyPastEveryTrapAndClosesAtOnce) {
    if (!tc::test::onPath("xvfb-run") || !tc::test::onPath("xdotool")) GTEST_SKIP() << "needs xvfb-run and xdotool";
    const fs::path dir = fs::path(::testing::TempDir()) / ("sound-folder-game." + std::to_string(::getpid()));
    const fs::path audio = dir / "assets/audio";
    fs::create_directories(audio / "music");
    fs::create_directories(audio / "menu.wav");
    ASSERT_EQ(::mkfifo((audio / "break.wav").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", audio / "jump.wav");
    auto sparse = [](const fs::path& p) {
        std::ofstream f(p, std::ios::binary);
        f.seekp(std::streamoff(3) << 30);
        f.put('x');
    };
    sparse(audio / "hurt.wav");
    for (int n = 1; n <= 10; ++n) sparse(audio / "music" / ("song" + std::to_string(n) + ".WAV"));

    // The game runs under a time limit, so a build that hangs fails instead of waiting. W is
    // pressed until the first song has been tried (a busy machine may miss the first presses
    // while the game is still starting), then the game is told to end.
    const std::string log = (dir / "stderr").string();
    const std::string script =
        "timeout 60 '" + std::string(TUMBLECRAG_EXE) + "' --sound-dir '" + dir.string() + "' 2>'" + log +
        "' & game=$!; timeout 20 xdotool search --sync --name tumblecrag >/dev/null; sleep 1; "
        "for i in $(seq 40); do xdotool search --name tumblecrag windowfocus --sync key w; sleep 0.5; "
        "grep -q 'WAV: larger' '" + log + "' && break; done; sleep 1; "
        "start=$(date +%s%N); kill -TERM $game; wait $game; echo \"status $? closed in $((($(date +%s%N) - start) / "
        "1000000)) ms\"; cat '" + log + "' >&2";
    auto r = tc::test::runProcess({"xvfb-run", "-a", "-s", "-screen 0 1280x800x24", "sh", "-c", script},
                                  {"SDL_AUDIODRIVER=dummy"});
    fs::remove_all(dir);
    EXPECT_NE(r.out.find("status 0 "), std::string::npos) << r.out << r.err;
    const auto ms = r.out.find("closed in ");
    ASSERT_NE(ms, std::string::npos) << r.out;
    EXPECT_LT(std::stol(r.out.substr(ms + 10)), 1000) << r.out;
    for (const char* why : {"break.wav: a pipe, not a file", "menu.wav: a folder, not a file",
                            "jump.wav: a device, not a file", "hurt.wav: larger than 64 MiB"})
        EXPECT_NE(r.err.find(why), std::string::npos) << why << "\n" << r.err;
    EXPECT_NE(r.err.find(".WAV: larger than 64 MiB"), std::string::npos) << r.err;
}

}  // namespace
