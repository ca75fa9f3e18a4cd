// The windowed game on a virtual X display: it opens, runs and ends cleanly, and it says so
// in one line when there is no window system at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "PlatformProcess.h"

namespace {

using tc::test::runProcess;

const std::string kExe = TUMBLECRAG_EXE;

class PlatformWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!tc::test::onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    }
    // xvfb-run gives the game a display of its own; the game runs inside a shell so that
    // the signal reaches the game itself and not xvfb-run.
    // The player's folders point at an empty temporary home, so the tests never read or
    // write the real settings and progress.
    tc::test::ProcessResult underX(const std::string& gameCommand, std::vector<std::string> env = {}) {
        std::string home = std::string(::testing::TempDir()) + "/window-home.XXXXXX";
        const bool ownHome = std::none_of(env.begin(), env.end(), [](const std::string& e) { return e.rfind("HOME=", 0) == 0; });
        if (ownHome && ::mkdtemp(home.data())) {
            env.push_back("HOME=" + home);
            env.push_back("XDG_CONFIG_HOME=" + home + "/config");
            env.push_back("XDG_DATA_HOME=" + home + "/data");
        }
        return runProcess({"xvfb-run", "-a", "-s", "-screen 0 1280x800x24", "sh", "-c", gameCommand}, env);
    }
};

TEST_F(PlatformWindow, ClosingTheWindowEndsTheGameCleanly) {
    auto r = underX("'" + kExe + "' --quit-after-ms 2000", {"SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_GE(r.seconds, 2.0);
    EXPECT_EQ(r.err.find("failed"), std::string::npos) << r.err;
}

TEST_F(PlatformWindow, SigtermEndsTheGameCleanly) {
    auto r = underX("'" + kExe + "' & game=$!; sleep 2; kill -TERM $game; wait $game; echo \"status $?\"",
                    {"SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("status 0"), std::string::npos) << r.out << r.err;
}

// A closed terminal or a logout ends the game the way SIGTERM does: through the loop's end
// and its closing save (W starts a game; the save at the close is the progress record), with
// status 0, not killed by the signal.
TEST_F(PlatformWindow, SighupEndsTheGameWithItsClosingSaveLikeSigterm) {
    for (const char* signal : {"TERM", "HUP"}) {
        SCOPED_TRACE(signal);
        std::string home = std::string(::testing::TempDir()) + "/hangup-home.XXXXXX";
        ASSERT_TRUE(::mkdtemp(home.data()));
        const std::string progress = home + "/data/tumblecrag/progress.txt";
        auto r = underX("'" + kExe + "' & game=$!; sleep 2.5; '" + std::string(TUMBLECRAG_PRESS_KEY) +
                            "' w; echo \"key $?\"; sleep 2.5; kill -" + signal +
                            " $game; wait $game; echo \"status $?\"",
                        {"SDL_AUDIODRIVER=dummy", "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config",
                         "XDG_DATA_HOME=" + home + "/data"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("status 0"), std::string::npos) << r.out << r.err;
        if (r.out.find("key 0") == std::string::npos) {
            std::filesystem::remove_all(home);
            GTEST_SKIP() << "no key could be pressed on the display (XTEST): " << r.out;
        }
        EXPECT_EQ(tc::test::slurp(progress), "-438\n-509\nfalse\nfalse\n167\n167\n167\n-438\n-509\n50\n1000\n");
        std::filesystem::remove_all(home);
    }
}

// Every window run is kept in the runs folder, and --verify plays it again to the same count
// of ticks the timer kept, every state hash matching (a run cut short of the end sign does not
// verify, and says so). A later sitting taken up with Continue goes on in the same file.
TEST_F(PlatformWindow, EveryRunIsKeptAndVerifiesToTheTimersCount) {
    std::string home = std::string(::testing::TempDir()) + "/runs-home.XXXXXX";
    ASSERT_TRUE(::mkdtemp(home.data()));
    const std::string data = home + "/data/tumblecrag";
    const std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy", "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config",
                                          "XDG_DATA_HOME=" + home + "/data"};
    // Kept progress worth continuing, from before runs were kept: the first Continue begins the
    // run's file, the second goes on in it.
    std::filesystem::create_directories(data);
    tc::test::writeText(data + "/progress.txt", "-9000\n-700\ntrue\ntrue\n167\n167\n167\n-9000\n-700\n50\n1000\n");
    for (const char* key : {"c", "c"}) {
        SCOPED_TRACE(key);
        auto r = underX("'" + kExe + "' & game=$!; sleep 2.5; '" + std::string(TUMBLECRAG_PRESS_KEY) + "' " + key +
                            "; echo \"key $?\"; sleep 2.5; kill -TERM $game; wait $game; echo \"status $?\"",
                        env);
        ASSERT_NE(r.out.find("status 0"), std::string::npos) << r.out << r.err;
        if (r.out.find("key 0") == std::string::npos) {
            std::filesystem::remove_all(home);
            GTEST_SKIP() << "no key could be pressed on the display (XTEST): " << r.out;
        }
    }
    std::vector<std::string> runs;
    for (const auto& e : std::filesystem::directory_iterator(data + "/runs")) runs.push_back(e.path().string());
    ASSERT_EQ(runs.size(), 1u) << "the Continue goes on in the first sitting's file";
    const std::string timer = tc::test::slurp(data + "/progress.txt.timer");
    EXPECT_NE(timer.find("run=" + std::filesystem::path(runs[0]).filename().string() + "\n"), std::string::npos) << timer;
    const auto at = timer.find("ticks=");
    ASSERT_NE(at, std::string::npos);
    const long ticks = std::stol(timer.substr(at + 6));
    auto v = runProcess({kExe, "--verify", runs[0]});
    EXPECT_EQ(v.status, 1) << v.out << v.err;
    EXPECT_NE(v.out.find("\nsittings: 2\n"), std::string::npos) << v.out;
    EXPECT_NE(v.out.find("(" + std::to_string(ticks) + " ticks of play)"), std::string::npos) << v.out << timer;
    EXPECT_NE(v.out.find(", every one matched\n"), std::string::npos) << v.out;
    EXPECT_NE(v.out.find("\nmarks: continued after a quit\n"), std::string::npos) << v.out;
    EXPECT_NE(v.out.find("did not verify: the run never reached the end sign"), std::string::npos) << v.out;
    std::filesystem::remove_all(home);
}

// With the timer on, a run reaching the end sign opens the finish panel; its "Back to the
// title" closes the game as the window's close does (progress and timer written, the events
// stream's reset) and makes a fresh game in the same window, whose fresh start is a new run.
TEST_F(PlatformWindow, BackToTheTitleFromTheFinishPanelIsAFreshGameAndANewRun) {
    std::string home = std::string(::testing::TempDir()) + "/finish-home.XXXXXX";
    ASSERT_TRUE(::mkdtemp(home.data()));
    const std::string data = home + "/data/tumblecrag";
    const std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy", "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config",
                                          "XDG_DATA_HOME=" + home + "/data"};
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(home + "/config/tumblecrag");
    tc::test::writeText(home + "/config/tumblecrag/settings.ini", "show_timer=on\n");
    // A record that lands the player on the end sign: Continue reaches it at once.
    tc::test::writeText(data + "/progress.txt", "-16174\n-307\ntrue\ntrue\n216\n199\n167\n-13115\n-291\n700\n2000\n");
    const std::string press = "'" + std::string(TUMBLECRAG_PRESS_KEY) + "' ";
    auto r = underX("'" + kExe + "' --events '" + home + "/events' & game=$!; sleep 2.5; " + press +
                        "c; echo \"key $?\"; sleep 2.5; " + press + "Return; sleep 2; " + press + "w; sleep 1; " +
                        press + "w; sleep 2.5; kill -TERM $game; wait $game; echo \"status $?\"",
                    env);
    ASSERT_NE(r.out.find("status 0"), std::string::npos) << r.out << r.err;
    if (r.out.find("key 0") == std::string::npos) {
        std::filesystem::remove_all(home);
        GTEST_SKIP() << "no key could be pressed on the display (XTEST): " << r.out;
    }
    const std::string events = tc::test::slurp(home + "/events");
    std::vector<std::string> kinds;
    for (std::size_t at = events.find("\"event\":\""); at != std::string::npos; at = events.find("\"event\":\"", at + 1))
        kinds.push_back(events.substr(at + 9, events.find('"', at + 9) - at - 9));
    EXPECT_EQ(kinds, (std::vector<std::string>{"start", "finish", "reset", "start", "reset"})) << events;
    EXPECT_NE(events.find("\"from\":\"fresh\""), std::string::npos) << events;
    // Two runs: the continued one that finished, and the fresh one after the title.
    std::vector<std::string> runs;
    for (const auto& e : std::filesystem::directory_iterator(data + "/runs")) runs.push_back(e.path().string());
    EXPECT_EQ(runs.size(), 2u);
    // The finished run's counts were written at its close; the fresh game has not yet earned
    // the kept record's place.
    const std::string timer = tc::test::slurp(data + "/progress.txt.timer");
    EXPECT_NE(timer.find("stopped=1\n"), std::string::npos) << timer;
    EXPECT_NE(timer.find("marks=2\n"), std::string::npos) << timer;
    std::filesystem::remove_all(home);
}

// The New run key (Backspace) mid-play closes the run as the window's close does (a reset in
// the events) and begins a fresh one at once, its timer from zero, kept as a run of its own
// that verifies; the pause panel's "Back to the title" then ends that one for the title, from
// which W starts a third.
TEST_F(PlatformWindow, NewRunBeginsAFreshRunAtOnceAndThePanelLeavesForTheTitle) {
    std::string home = std::string(::testing::TempDir()) + "/newrun-home.XXXXXX";
    ASSERT_TRUE(::mkdtemp(home.data()));
    const std::string data = home + "/data/tumblecrag";
    const std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy", "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config",
                                          "XDG_DATA_HOME=" + home + "/data"};
    const std::string press = "'" + std::string(TUMBLECRAG_PRESS_KEY) + "' ";
    auto r = underX("'" + kExe + "' --events '" + home + "/events' & game=$!; sleep 2.5; " + press +
                        "w; echo \"key $?\"; sleep 1.5; " + press + "BackSpace; sleep 2; " + press + "Escape; sleep 0.5; " +
                        press + "Down; " + press + "Down; " + press + "Return; sleep 1.5; " + press +
                        "w; sleep 1.5; kill -TERM $game; wait $game; echo \"status $?\"",
                    env);
    ASSERT_NE(r.out.find("status 0"), std::string::npos) << r.out << r.err;
    if (r.out.find("key 0") == std::string::npos) {
        std::filesystem::remove_all(home);
        GTEST_SKIP() << "no key could be pressed on the display (XTEST): " << r.out;
    }
    const std::string events = tc::test::slurp(home + "/events");
    std::vector<std::string> kinds;
    for (std::size_t at = events.find("\"event\":\""); at != std::string::npos; at = events.find("\"event\":\"", at + 1))
        kinds.push_back(events.substr(at + 9, events.find('"', at + 9) - at - 9));
    EXPECT_EQ(kinds, (std::vector<std::string>{"start", "reset", "start", "pause", "reset", "start", "reset"})) << events;
    std::size_t fresh = 0;
    for (auto at = events.find("\"from\":\"fresh\""); at != std::string::npos; at = events.find("\"from\":\"fresh\"", at + 1))
        ++fresh;
    EXPECT_EQ(fresh, 3u) << events;
    std::vector<std::string> runs;
    for (const auto& e : std::filesystem::directory_iterator(data + "/runs")) runs.push_back(e.path().string());
    std::sort(runs.begin(), runs.end());
    ASSERT_EQ(runs.size(), 3u);
    // The New run's file: W in its first tick, a clean run of its own that plays again.
    const std::string second = tc::test::slurp(runs[1]);
    EXPECT_NE(second.find("\n1 down KeyW\n"), std::string::npos) << second.substr(0, 400);
    auto v = runProcess({kExe, "--verify", runs[1]});
    EXPECT_NE(v.out.find(", every one matched\n"), std::string::npos) << v.out;
    // Its time counts from its own start: about the two seconds it was played, not the
    // run before it as well (which played one and a half).
    const auto at = v.out.find(" ticks of play)");
    ASSERT_NE(at, std::string::npos) << v.out;
    const long ticks = std::stol(v.out.substr(v.out.rfind('(', at) + 1));
    EXPECT_GT(ticks, 30) << v.out;
    EXPECT_LT(ticks, 160) << v.out;
    EXPECT_NE(v.out.find("\nmarks: none\n"), std::string::npos) << v.out;
    std::filesystem::remove_all(home);
}

// "Leave practice" in the pause panel ends the practice game and takes up the player's own
// from the kept progress at once: the events say a reset and a start that continues, the
// runs folder holds the practice and then a continued run, and the kept progress is as it was.
TEST_F(PlatformWindow, LeavePracticeTakesUpThePlayersOwnGameAtOnce) {
    std::string home = std::string(::testing::TempDir()) + "/leave-home.XXXXXX";
    ASSERT_TRUE(::mkdtemp(home.data()));
    const std::string data = home + "/data/tumblecrag";
    const std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy", "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config",
                                          "XDG_DATA_HOME=" + home + "/data"};
    std::filesystem::create_directories(data);
    const std::string kept = "-9000\n-700\ntrue\ntrue\n167\n167\n167\n-9000\n-700\n50\n1000\n";
    tc::test::writeText(data + "/progress.txt", kept);
    tc::test::writeText(data + "/progress.txt.checkpoints", "1 -9000 -700 true true 167 167 167 -9000 -700 50 1000\n");
    const std::string press = "'" + std::string(TUMBLECRAG_PRESS_KEY) + "' ";
    auto r = underX("'" + kExe + "' --practice 1 --events '" + home + "/events' & game=$!; sleep 3; " + press +
                        "Escape; echo \"key $?\"; sleep 0.5; " + press + "Down; " + press + "Down; " + press +
                        "Return; sleep 2; kill -TERM $game; wait $game; echo \"status $?\"",
                    env);
    ASSERT_NE(r.out.find("status 0"), std::string::npos) << r.out << r.err;
    if (r.out.find("key 0") == std::string::npos) {
        std::filesystem::remove_all(home);
        GTEST_SKIP() << "no key could be pressed on the display (XTEST): " << r.out;
    }
    const std::string events = tc::test::slurp(home + "/events");
    std::vector<std::string> kinds;
    for (std::size_t at = events.find("\"event\":\""); at != std::string::npos; at = events.find("\"event\":\"", at + 1))
        kinds.push_back(events.substr(at + 9, events.find('"', at + 9) - at - 9));
    EXPECT_EQ(kinds, (std::vector<std::string>{"start", "pause", "reset", "start", "reset"})) << events;
    EXPECT_NE(events.find("\"from\":\"continue\""), std::string::npos) << events;
    std::vector<std::string> runs;
    for (const auto& e : std::filesystem::directory_iterator(data + "/runs")) runs.push_back(e.path().string());
    std::sort(runs.begin(), runs.end());
    ASSERT_EQ(runs.size(), 2u);
    const std::string first = tc::test::slurp(runs[0]), second = tc::test::slurp(runs[1]);
    EXPECT_NE(first.find(" practice "), std::string::npos) << first.substr(0, 300);
    EXPECT_EQ(second.find(" practice "), std::string::npos) << second.substr(0, 300);
    EXPECT_NE(second.find(" continue "), std::string::npos) << second.substr(0, 300);
    std::filesystem::remove_all(home);
}

// Over kept progress one W only asks: the game neither starts nor records it, and the
// kept record stays. W again starts a fresh game, which the recording holds once, and
// closing before its first checkpoint still leaves the kept record.
TEST_F(PlatformWindow, OverKeptProgressOneKeyLosesNothing) {
    const std::string kept = "-9000\n-700\ntrue\ntrue\n167\n167\n167\n-9000\n-700\n50\n1000\n";
    for (const int presses : {1, 2}) {
        SCOPED_TRACE(presses == 1 ? "W once" : "W twice");
        std::string home = std::string(::testing::TempDir()) + "/kept-home.XXXXXX";
        ASSERT_TRUE(::mkdtemp(home.data()));
        const std::string progress = home + "/progress.txt", replay = home + "/played.replay";
        tc::test::writeText(progress, kept);
        std::string keys;
        for (int i = 0; i < presses; ++i)
            keys += "'" + std::string(TUMBLECRAG_PRESS_KEY) + "' w; echo \"key $?\"; sleep 1; ";
        auto r = underX("'" + kExe + "' --progress '" + progress + "' --record '" + replay + "' & game=$!; sleep 2.5; " +
                            keys + "sleep 2; kill -TERM $game; wait $game; echo \"status $?\"",
                        {"SDL_AUDIODRIVER=dummy", "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config",
                         "XDG_DATA_HOME=" + home + "/data"});
        EXPECT_NE(r.out.find("status 0"), std::string::npos) << r.out << r.err;
        if (r.out.find("key 0") == std::string::npos) {
            std::filesystem::remove_all(home);
            GTEST_SKIP() << "no key could be pressed on the display (XTEST): " << r.out;
        }
        const std::string played = tc::test::slurp(replay);
        std::size_t downs = 0;
        for (auto at = played.find(" down KeyW"); at != std::string::npos; at = played.find(" down KeyW", at + 1)) ++downs;
        EXPECT_EQ(downs, std::size_t(presses - 1)) << played;
        EXPECT_EQ(tc::test::slurp(progress), kept);
        std::filesystem::remove_all(home);
    }
}

TEST_F(PlatformWindow, StartsInFullscreen) {
    auto r = underX("'" + kExe + "' --fullscreen --no-progress --quit-after-ms 1000", {"SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(r.status, 0) << r.err;
}

// No sound device: the game plays silently rather than not at all.
TEST_F(PlatformWindow, RunsWithoutASoundDevice) {
    auto r = underX("'" + kExe + "' --quit-after-ms 1000", {"SDL_AUDIODRIVER=no-such-driver"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("running the application failed"), std::string::npos) << r.err;
}

// The window manager chooses where the window goes: the window asks for no place of its own.
TEST_F(PlatformWindow, TheWindowManagerChoosesThePlace) {
    if (!tc::test::onPath("xprop") || !tc::test::onPath("xdotool")) GTEST_SKIP() << "needs xprop and xdotool";
    auto r = underX("'" + kExe + "' --quit-after-ms 4000 & timeout 20 xdotool search --sync --name tumblecrag >/dev/null; "
                    "sleep 1; xprop -id $(xdotool search --name tumblecrag | head -1) WM_NORMAL_HINTS; wait",
                    {"SDL_AUDIODRIVER=dummy"});
    EXPECT_NE(r.out.find("WM_NORMAL_HINTS"), std::string::npos) << r.out << r.err;
    EXPECT_EQ(r.out.find("specified location"), std::string::npos) << r.out;
}

TEST(PlatformWindowSystem, WithoutOneTheGameSaysWhyAndFails) {
    auto r = runProcess({kExe}, {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=x11"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("running the application failed: ", 0), 0u) << r.err;
}

}  // namespace
