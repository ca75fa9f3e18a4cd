// The game as a process and the player's files: a headless run never reads or writes them
// unless named on the command line, and the window keeps its progress in the XDG data
// folder and its options in the config folder, starting whatever they hold.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "PlatformProcess.h"

namespace {

using tc::test::runProcess;
using tc::test::slurp;
using tc::test::writeText;

const std::string kExe = TUMBLECRAG_EXE;
const std::string kRecord = "-5190\n-512\ntrue\nfalse\n167\n167\n167\n-5190\n-512\n50\n1000\n";

struct PlayerHome {
    PlayerHome() {
        root = std::string(::testing::TempDir()) + "/home.XXXXXX";
        if (!::mkdtemp(root.data())) ADD_FAILURE() << "no temporary folder";
        ::mkdir((root + "/config").c_str(), 0700);
        ::mkdir((root + "/config/tumblecrag").c_str(), 0700);
        ::mkdir((root + "/data").c_str(), 0700);
        ::mkdir((root + "/data/tumblecrag").c_str(), 0700);
        writeText(settings(), "show_timer=on\nfullscreen=on\n");
        writeText(progress(), kRecord);
    }
    std::string settings() const { return root + "/config/tumblecrag/settings.ini"; }
    std::string progress() const { return root + "/data/tumblecrag/progress.txt"; }
    std::vector<std::string> env() const {
        return {"HOME=" + root, "XDG_CONFIG_HOME=" + root + "/config", "XDG_DATA_HOME=" + root + "/data",
                "SDL_AUDIODRIVER=dummy"};
    }
    std::string root;
};

std::string listing(const std::string& folder) {
    auto r = runProcess({"sh", "-c", "cd '" + folder + "' && find . -type f | sort && cat config/tumblecrag/* data/tumblecrag/*"});
    return r.out;
}

TEST(PlatformPlayerFiles, HeadlessLeavesThePlayersFilesAloneUnlessNamed) {
    PlayerHome home;
    const std::string before = listing(home.root);
    const std::string replay = home.root + "/c.replay", state = home.root + "/state.json";
    writeText(replay, "1 down KeyC\n3 up KeyC\n");
    auto r = runProcess({kExe, "--headless", "--ticks", "90", "--replay", replay, "--state", state}, home.env());
    ASSERT_EQ(r.status, 0) << r.err;
    ::unlink(replay.c_str());
    const std::string json = slurp(state);
    ::unlink(state.c_str());
    EXPECT_EQ(listing(home.root), before);  // nothing written, nothing moved
    // Not read either: C did not continue.
    EXPECT_NE(json.find("\"checkDos\": false"), std::string::npos);

    // Named, the same file is continued from and written at the end.
    writeText(replay, "1 down KeyC\n3 up KeyC\n");
    r = runProcess({kExe, "--headless", "--ticks", "90", "--replay", replay, "--state", state, "--progress",
                    home.progress()},
                   home.env());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(slurp(state).find("\"hookHeld\": true"), std::string::npos);
    EXPECT_TRUE(tc::test::readBytes(home.progress() + ".timer").size() > 0);
}

// A fresh game over kept progress, as the program runs it: W and a little play short of any
// checkpoint leave the kept record and its timer alone; with nothing kept, a game begun and
// closed at once keeps only the start, which the next run does not offer to continue.
TEST(PlatformPlayerFiles, HeadlessAFreshGameLeavesKeptProgressAndTheStartIsNothingToContinue) {
    PlayerHome home;
    const std::string w = home.root + "/w.replay", c = home.root + "/c.replay", state = home.root + "/state.json";
    writeText(w, "1 down KeyW\n3 up KeyW\n40 down KeyD\n100 up KeyD\n");
    writeText(c, "1 down KeyC\n3 up KeyC\n");
    const auto play = [&](const std::string& replay) {
        auto r = runProcess({kExe, "--headless", "--ticks", "150", "--replay", replay, "--state", state,
                             "--progress", home.progress()},
                            home.env());
        EXPECT_EQ(r.status, 0) << r.err;
    };
    play(w);
    EXPECT_EQ(slurp(home.progress()), kRecord);
    EXPECT_FALSE(std::filesystem::exists(home.progress() + ".timer"));

    ::unlink(home.progress().c_str());
    play(w);
    EXPECT_EQ(slurp(home.progress()), "-438\n-509\nfalse\nfalse\n167\n167\n167\n-438\n-509\n50\n1000\n");
    play(c);
    EXPECT_NE(slurp(state).find("\"checkDos\": false"), std::string::npos);  // C began nothing
}

TEST(PlatformPlayerFiles, CommandLineOptionsForTheFiles) {
    const std::vector<std::vector<std::string>> refused = {
        {"--headless", "--ticks", "1", "--no-progress"},
        {"--headless", "--ticks", "1", "--fullscreen"},
        {"--progress", "a", "--no-progress"},
        {"--progress", ""},
        {"--settings"},
    };
    for (const auto& args : refused) {
        std::vector<std::string> argv{kExe};
        argv.insert(argv.end(), args.begin(), args.end());
        auto r = runProcess(argv);
        EXPECT_EQ(r.status, 2) << args.back();
        EXPECT_EQ(r.err.rfind("tumblecrag: ", 0), 0u) << r.err;
    }
    auto r = runProcess({kExe, "--help"});
    for (const char* o : {"--progress FILE", "--no-progress", "--settings FILE", "--fullscreen"})
        EXPECT_NE(r.out.find(o), std::string::npos) << o;
}

TEST(PlatformPlayerFiles, TheWindowStartsWhateverItsFilesHoldAndEndsOnSigterm) {
    if (!tc::test::onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    PlayerHome home;
    std::string junk(5000, '\0');
    for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = char(i * 7919 % 256);
    writeText(home.settings(), "fullscreen=on\n" + junk);
    writeText(home.progress(), junk);
    auto r = runProcess({"xvfb-run", "-a", "-s", "-screen 0 1280x800x24", "sh", "-c",
                         "'" + kExe + "' & game=$!; sleep 2; kill -TERM $game; wait $game; echo \"status $?\""},
                        home.env());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("status 0"), std::string::npos) << r.out << r.err;
    EXPECT_NE(r.err.find("progress refused: " + home.progress()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("settings: line 2 ignored"), std::string::npos) << r.err;
    // The bad record is kept; the settings file is only rewritten when an option changes.
    EXPECT_EQ(slurp(home.progress() + ".bad"), junk);
    EXPECT_EQ(slurp(home.settings()), "fullscreen=on\n" + junk);
}

// Two copies of the game on the same files: the first holds the data folder for as long as it
// runs; the second reads, plays and closes, writes nothing, and says why in one line. Once the
// first has gone, the files are kept again.
TEST(PlatformPlayerFiles, TwoCopiesAtOnceOnlyTheFirstWrites) {
    PlayerHome home;
    const std::string data = home.root + "/data/tumblecrag", replay = home.root + "/c.replay";
    writeText(replay, "1 down KeyC\n3 up KeyC\n");  // continues the kept record
    const std::string second = "'" + kExe + "' --headless --ticks 120 --replay '" + replay + "' --progress '" +
                               home.progress() + "'";
    // The first copy plays on (a long run), the second starts once the first holds the folder
    // (its lock shows in /proc/locks), and the first is stopped when the second has ended.
    auto r = runProcess({"sh", "-c",
                         "'" + kExe + "' --headless --ticks 100000000 --progress '" + home.progress() +
                             "' & first=$!; ino=$(stat -c %i '" + data + "'); for i in $(seq 200); do "
                             "grep -q \":$ino \" /proc/locks && break; sleep 0.05; done; " +
                             second + "; echo \"second $?\"; kill -KILL $first; wait $first 2>/dev/null; true"},
                        home.env());
    EXPECT_NE(r.out.find("second 0"), std::string::npos) << r.out << r.err;
    const std::string line = "tumblecrag: another copy of the game is running with the files in " + data +
                             ": this one plays on but keeps neither progress nor options\n";
    // Continue's load says on the developer log what it landed, as a clipboard load does.
    const std::string landed = "-5190\\n-512\\ntrue\\nfalse\\n167\\n167\\n167\\n-5190\\n-512\\n50\\n1000\\n\n"
                               "[\"-5190\", \"-512\", \"true\", \"false\", \"167\", \"167\", \"167\", \"-5190\", "
                               "\"-512\", \"50\", \"1000\"]\n";
    EXPECT_EQ(r.err, line + landed);
    EXPECT_EQ(slurp(home.progress()), kRecord);  // not written by the second copy
    EXPECT_TRUE(tc::test::readBytes(home.progress() + ".timer").empty());

    // Alone, the same run keeps its progress at the close.
    r = runProcess({"sh", "-c", second}, home.env());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, landed);
    EXPECT_FALSE(tc::test::readBytes(home.progress() + ".timer").empty());
}

// Two windows on one display: the second says so in the terminal and ends cleanly.
TEST(PlatformPlayerFiles, ASecondWindowSaysWhyItKeepsNothing) {
    if (!tc::test::onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    PlayerHome home;
    auto r = runProcess({"xvfb-run", "-a", "-s", "-screen 0 1280x800x24", "sh", "-c",
                         "'" + kExe + "' --quit-after-ms 8000 2>/dev/null & first=$!; sleep 3; '" + kExe +
                             "' --quit-after-ms 1500; echo \"second $?\"; kill $first; wait $first"},
                        home.env());
    EXPECT_NE(r.out.find("second 0"), std::string::npos) << r.out << r.err;
    const std::string said = "tumblecrag: another copy of the game is running with the files in " + home.root +
                             "/config/tumblecrag: this one plays on but keeps neither progress nor options";
    EXPECT_NE(r.err.find(said), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(said), r.err.rfind(said)) << r.err;  // once
    EXPECT_EQ(slurp(home.progress()), kRecord);
}

// Without a home folder to keep anything in, the game says so once and plays.
TEST(PlatformPlayerFiles, WithoutAHomeFolderTheGameSaysNothingWillBeKeptAndPlays) {
    if (!tc::test::onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    const struct {
        std::vector<std::string> env;
        std::string said;
    } cases[] = {
        {{"HOME=", "XDG_CONFIG_HOME=", "XDG_DATA_HOME="},
         "tumblecrag: no home folder (HOME is not set and neither is XDG_DATA_HOME): progress and options will not "
         "be kept\n"},
        {{"HOME=relative/home", "XDG_CONFIG_HOME=", "XDG_DATA_HOME=also/relative"},
         "tumblecrag: no home folder (HOME is not an absolute path and XDG_DATA_HOME is not an absolute path): "
         "progress and options will not be kept\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> env = c.env;
        env.push_back("SDL_AUDIODRIVER=dummy");
        const std::string cwd = std::string(::testing::TempDir()) + "/no-home.XXXXXX";
        std::string folder = cwd;
        ASSERT_TRUE(::mkdtemp(folder.data()));
        auto r = runProcess({"xvfb-run", "-a", "-s", "-screen 0 1280x800x24", "sh", "-c",
                             "cd '" + folder + "' && '" + kExe + "' --quit-after-ms 1500"},
                            env);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, c.said);
        // Nothing made anywhere, not even under a relative home.
        EXPECT_TRUE(std::filesystem::is_empty(folder)) << folder;
        std::filesystem::remove_all(folder);
    }
}

}  // namespace
