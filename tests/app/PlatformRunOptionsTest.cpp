// A run played in the window verifies whatever the player's options: the same start under each
// set of options (frame counter, timer, volumes, fullscreen, pause on focus loss, game speed,
// the ghost, a changed binding), kept in the runs folder, plays again with every state check
// matching. Presentation leaves the state checks; what changes play is a line of the replay.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "PlatformProcess.h"

namespace {

using tc::test::runProcess;

const std::string kExe = TUMBLECRAG_EXE;

TEST(PlatformRunOptions, ARunVerifiesUnderEverySetOfOptions) {
    if (!tc::test::onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    struct Case {
        const char* name;
        std::string settings;
        std::string marks;  // what --verify names
    };
    const Case cases[] = {
        {"the defaults", "", "none"},
        {"no frame counter", "show_frame_counter=off\n", "none"},
        {"the frame counter and the timer", "show_frame_counter=on\nshow_timer=on\n", "none"},
        {"silent", "music_volume=0\neffects_volume=0\n", "none"},
        {"fullscreen, no pause on focus loss", "fullscreen=on\npause_on_focus_loss=off\n", "none"},
        {"the ghost, with no best to race", "ghost=on\nshow_timer=on\n", "none"},
        {"jump on the space bar alone", "keys.jump=Space\n", "none"},
        {"game speed 70 %", "game_speed=70\n", "assist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string home = std::string(::testing::TempDir()) + "/options-home.XXXXXX";
        ASSERT_TRUE(::mkdtemp(home.data()));
        const std::string data = home + "/data/tumblecrag";
        std::filesystem::create_directories(home + "/config/tumblecrag");
        tc::test::writeText(home + "/config/tumblecrag/settings.ini", c.settings);
        const std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy", "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config",
                                              "XDG_DATA_HOME=" + home + "/data"};
        const std::string press = "'" + std::string(TUMBLECRAG_PRESS_KEY) + "' ";
        // Started from the title with W or Space (whichever the bindings say jumps), then
        // played past the first two state checks a run always has.
        const char* start = c.settings.find("keys.jump") != std::string::npos ? "space" : "w";
        auto r = runProcess({"xvfb-run", "-a", "-s", "-screen 0 1280x800x24", "sh", "-c",
                             "'" + kExe + "' & game=$!; sleep 2.5; " + press + start + "; echo \"key $?\"; sleep 0.5; " +
                                 press + "d; sleep 2.5; kill -TERM $game; wait $game; echo \"status $?\""},
                            env);
        ASSERT_NE(r.out.find("status 0"), std::string::npos) << r.out << r.err;
        if (r.out.find("key 0") == std::string::npos) {
            std::filesystem::remove_all(home);
            GTEST_SKIP() << "no key could be pressed on the display (XTEST): " << r.out;
        }
        std::vector<std::string> runs;
        if (std::filesystem::is_directory(data + "/runs"))
            for (const auto& e : std::filesystem::directory_iterator(data + "/runs")) runs.push_back(e.path().string());
        ASSERT_EQ(runs.size(), 1u);
        const auto v = runProcess({kExe, "--verify", runs[0]}, env);
        EXPECT_EQ(v.status, 1) << v.out << v.err;
        EXPECT_NE(v.out.find(", every one matched\n"), std::string::npos) << v.out << v.err;
        EXPECT_NE(v.out.find("did not verify: the run never reached the end sign"), std::string::npos) << v.out;
        EXPECT_NE(v.out.find("\nmarks: " + c.marks), std::string::npos) << v.out;
        // Far enough into play that the periodic checks ran.
        const auto at = v.out.find("state checks: ");
        ASSERT_NE(at, std::string::npos) << v.out;
        EXPECT_GE(std::stol(v.out.substr(at + 14)), 3) << v.out;
        std::filesystem::remove_all(home);
    }
}

// A pause in the window is a pair of lines in the run's replay, counted by --verify; the run
// still verifies to the same checks.
TEST(PlatformRunOptions, APauseIsRecordedAndCounted) {
    if (!tc::test::onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    std::string home = std::string(::testing::TempDir()) + "/pause-home.XXXXXX";
    ASSERT_TRUE(::mkdtemp(home.data()));
    const std::string data = home + "/data/tumblecrag";
    const std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy", "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config",
                                          "XDG_DATA_HOME=" + home + "/data"};
    const std::string press = "'" + std::string(TUMBLECRAG_PRESS_KEY) + "' ";
    auto r = runProcess({"xvfb-run", "-a", "-s", "-screen 0 1280x800x24", "sh", "-c",
                         "'" + kExe + "' & game=$!; sleep 2.5; " + press + "w; echo \"key $?\"; sleep 0.5; " + press +
                             "d; sleep 0.5; " + press + "Escape; sleep 1; " + press + "Escape; sleep 1; kill -TERM $game; " +
                             "wait $game; echo \"status $?\""},
                        env);
    ASSERT_NE(r.out.find("status 0"), std::string::npos) << r.out << r.err;
    if (r.out.find("key 0") == std::string::npos) {
        std::filesystem::remove_all(home);
        GTEST_SKIP() << "no key could be pressed on the display (XTEST): " << r.out;
    }
    std::vector<std::string> runs;
    for (const auto& e : std::filesystem::directory_iterator(data + "/runs")) runs.push_back(e.path().string());
    ASSERT_EQ(runs.size(), 1u);
    const std::string text = tc::test::slurp(runs[0]);
    const auto pause = text.find(" pause\n"), resume = text.find(" resume\n");
    ASSERT_NE(pause, std::string::npos) << text;
    ASSERT_NE(resume, std::string::npos) << text;
    EXPECT_LT(pause, resume);
    const auto v = runProcess({kExe, "--verify", runs[0]}, env);
    EXPECT_NE(v.out.find("\npauses: 1\n"), std::string::npos) << v.out;
    EXPECT_NE(v.out.find(", every one matched\n"), std::string::npos) << v.out << v.err;
    std::filesystem::remove_all(home);
}

}  // namespace
