// What the program says when something goes wrong around it: files it cannot write, files
// that are not files, hostile replays, no display. Every failure is one readable line on
// standard error and an exit status that is not 0; nothing hangs or is reported as success.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PlatformProcess.h"

namespace {

namespace fs = std::filesystem;
using tc::test::runProcess;

const std::string kExe = TUMBLECRAG_EXE;

std::string quoted(const std::string& s) { return "'" + s + "'"; }

// The stderr of a failure: exactly one line, short enough to read, naming `what`.
void expectOneLineNaming(const tc::test::ProcessResult& r, const std::string& what) {
    EXPECT_NE(r.err.find(what), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_LT(r.err.size(), 400u) << r.err.substr(0, 400);
}

class PlatformFailures : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / ("failures." + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

// Output that cannot be written: the run fails and names the file.
TEST_F(PlatformFailures, OutputThatCannotBeWrittenIsAFailure) {
    struct Case {
        std::string command;
        std::string named;
    } cases[] = {
        {quoted(kExe) + " --headless --ticks 10 --trace /dev/full", "/dev/full: No space left on device"},
        {quoted(kExe) + " --headless --ticks 10 --state /dev/full", "/dev/full: No space left on device"},
        {quoted(kExe) + " --headless --ticks 10 --state - > /dev/full", "standard output"},
        {quoted(kExe) + " --headless --ticks 1 --screenshot /dev/full", "/dev/full: No space left on device"},
        {quoted(kExe) + " --headless --ticks 1 --dump-level /dev/full", "/dev/full"},
        {quoted(kExe) + " --headless --ticks 1 --level-map /dev/full", "/dev/full: No space left on device"},
        {quoted(kExe) + " --headless --ticks 100 --replay " + quoted(TUMBLECRAG_SOURCE_DIR "/replays/route-1.replay") +
             " --record /dev/full",
         "cannot write the replay /dev/full: No space left on device"},
        {quoted(kExe) + " --headless --ticks 100 --replay " + quoted(TUMBLECRAG_SOURCE_DIR "/replays/route-1.replay") +
             " --record /tmp/failures-verify-$$.replay 2>/dev/null && " + quoted(kExe) +
             " --verify /tmp/failures-verify-$$.replay > /dev/full; s=$?; rm -f /tmp/failures-verify-$$.replay; exit $s",
         "cannot write what --verify found to standard output"},
        {quoted(kExe) + " --headless --ticks 1 --level-map /nonexistent/m.png", "/nonexistent/m.png"},
        {quoted(kExe) + " --headless --ticks 1 --trace /nonexistent/t.csv", "/nonexistent/t.csv"},
        {quoted(kExe) + " --asset /assets/audio/jump.wav > /dev/full", "/assets/audio/jump.wav"},
        {quoted(kExe) + " --list-assets > /dev/full", "standard output"},
    };
    for (const Case& c : cases) {
        auto r = runProcess({"sh", "-c", c.command});
        EXPECT_EQ(r.status, 1) << c.command << "\n" << r.err;
        expectOneLineNaming(r, c.named);
    }
}

// An output named as a FIFO that no one reads: the run refuses it at once in one line instead of
// waiting for a reader before play; the events, which never wait, say at the close that no one
// read them.
TEST_F(PlatformFailures, AFifoThatNoOneReadsIsSaidAtOnce) {
    const std::string fifo = file("out.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string replay = TUMBLECRAG_SOURCE_DIR "/replays/route-1.replay";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string said;
    } cases[] = {
        {{"--trace", fifo}, 1, "cannot write the trace to " + fifo + ": a FIFO that no one reads"},
        {{"--state", fifo}, 1, "cannot write the state to " + fifo + ": a FIFO that no one reads"},
        {{"--replay", replay, "--record", fifo}, 1, "cannot write the replay " + fifo + ": a FIFO that no one reads"},
        {{"--events", fifo}, 0, "no one read the events from the FIFO " + fifo},
    };
    for (const Case& c : cases) {
        std::vector<std::string> command = {"timeout", "20", kExe, "--headless", "--ticks", "100"};
        command.insert(command.end(), c.args.begin(), c.args.end());
        const auto r = runProcess(command);
        EXPECT_EQ(r.status, c.status) << c.said << "\n" << r.err;
        expectOneLineNaming(r, c.said);
    }
}

// Every command that writes, when what it writes to takes nothing: a reader that has gone
// (`| true`, `| head`) or a full disk (a device node like /dev/full, made here). One line
// naming what could not be written and status 1, never a silent end by SIGPIPE or a success.
TEST_F(PlatformFailures, EveryCommandThatWritesSaysSoWhenItsOutputTakesNothing) {
    const bool haveFull = tc::test::makeFullDevice(file("full"));
    struct Case {
        std::vector<std::string> args;
        std::string named;
    } toStandardOutput[] = {
        {{"--help"}, "cannot write the usage to standard output"},
        {{"--version"}, "cannot write the version to standard output"},
        {{"--list-assets"}, "cannot write the list of assets to standard output"},
        {{"--asset", "/assets/audio/jump.wav"}, "cannot write the asset /assets/audio/jump.wav to standard output"},
        {{"--headless", "--ticks", "5", "--state", "-"}, "cannot write to standard output"},
        {{"--headless", "--ticks", "1", "--dump-level", "-"}, "cannot write to standard output"},
    };
    for (const Case& c : toStandardOutput) {
        std::vector<std::string> argv{kExe};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        for (const bool pipe : {true, false}) {
            if (!pipe && !haveFull) continue;
            SCOPED_TRACE(c.args.front() + (pipe ? " into a closed pipe" : " into a full device"));
            const tc::test::Stdout out = pipe ? tc::test::Stdout{tc::test::Stdout::ClosedPipe, {}}
                                              : tc::test::Stdout{tc::test::Stdout::File, file("full")};
            auto r = runProcess(argv, {}, -1, out);
            EXPECT_EQ(r.status, 1) << r.err;
            expectOneLineNaming(r, "tumblecrag: " + c.named);
        }
    }
    if (!haveFull) GTEST_SKIP() << "no device node can be made here (not root): only closed pipes were tried";
    for (const char* option : {"--trace", "--state", "--screenshot", "--dump-level", "--level-map"}) {
        auto r = runProcess({kExe, "--headless", "--ticks", "2", option, file("full")});
        EXPECT_EQ(r.status, 1) << option << "\n" << r.err;
        expectOneLineNaming(r, file("full"));
    }
}

// A kept record with values as far from the level as a double goes loads by Continue, and
// the game plays on and draws it (dying, respawning, the picture scaled to two sizes)
// without crashing or hanging; only a value beyond a double is refused.
TEST_F(PlatformFailures, ARecordFarBeyondTheLevelPlaysOn) {
    for (const std::string v : {"1e300", "-1.7976931348623157e308", "5e15"}) {
        std::ofstream(file("progress.txt")) << v << "\n" << v << "\ntrue\ntrue\n1e308\n-1e308\n" << v << "\n"
                                            << v << "\n" << v << "\n1e308\n-1e308\n";
        std::ofstream(file("c.replay")) << "1 down KeyC\n3 up KeyC\n60 down KeyD\n90 up KeyD\n120 down KeyR\n"
                                           "122 up KeyR\n";
        for (const char* size : {"800x600", "1920x1080"}) {
            const auto r = runProcess({kExe, "--headless", "--ticks", "300", "--replay", file("c.replay"), "--progress",
                                       file("progress.txt"), "--render", "--size", size, "--screenshot",
                                       file("shot.png"), "--state", file("state.json")});
            EXPECT_EQ(r.status, 0) << v << " " << size << "\n" << r.err.substr(0, 400);
            EXPECT_LT(r.seconds, 30) << v << " " << size;
            EXPECT_TRUE(fs::file_size(file("shot.png")) > 0);
            std::ifstream state(file("state.json"));
            const std::string text{std::istreambuf_iterator<char>(state), std::istreambuf_iterator<char>()};
            EXPECT_NE(text.find("\"hookHeld\": true"), std::string::npos) << v;  // the record was loaded
        }
    }
}

// Input files that are not regular files, or replays built to hurt: status 2, one short
// line, and no waiting on a pipe.
TEST_F(PlatformFailures, HostileInputFilesGiveOneShortLine) {
    ASSERT_EQ(::mkfifo(file("pipe.replay").c_str(), 0600), 0);
    const std::string huge(1 << 20, 'x');
    tc::test::writeText(file("token.replay"), "1 " + std::string(60000, 'x') + "\n");
    tc::test::writeText(file("moveword.replay"), "1 move 1 2 " + std::string(60000, 'y') + "\n");
    tc::test::writeText(file("long-line.replay"), "# " + huge + "\n1 down KeyW\n");
    tc::test::writeText(file("size.replay"), "1 size 0 600\n");
    tc::test::writeText(file("huge.clip"), std::string((1 << 20) + 1, '7'));
    struct Case {
        std::vector<std::string> args;
        std::string named;
    } cases[] = {
        {{"--replay", "/"}, "cannot read the replay /: a folder, not a file"},
        {{"--replay", file("pipe.replay")}, "a pipe, not a file"},
        {{"--replay", "/dev/zero"}, "a device, not a file"},
        {{"--replay", file("missing.replay")}, "missing.replay"},
        {{"--replay", file("token.replay")}, "line 1: unknown event"},
        {{"--replay", file("moveword.replay")}, "line 1: unexpected"},
        {{"--replay", file("long-line.replay")}, "line 1: longer than 65536 bytes"},
        {{"--replay", file("size.replay")}, "line 1: a size needs"},
        {{"--clipboard", "/"}, "cannot read the clipboard file /: a folder, not a file"},
        {{"--clipboard", file("pipe.replay")}, "a pipe, not a file"},
        {{"--clipboard", file("huge.clip")}, "cannot read the clipboard file " + file("huge.clip") + ": larger than 1 MiB"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv{"timeout", "20", kExe, "--headless", "--ticks", "5"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        auto r = runProcess(argv);
        EXPECT_EQ(r.status, 2) << c.args.back() << "\n" << r.err.substr(0, 400);
        expectOneLineNaming(r, c.named);
        EXPECT_EQ(r.err.rfind("tumblecrag: ", 0), 0u) << r.err.substr(0, 400);
    }
}

// A key name the game does not know is logged, but only a short piece of it.
// A key no keyboard names is refused before play, in one short line that names it cut short.
TEST_F(PlatformFailures, AnUnknownKeyNameIsRefusedShort) {
    tc::test::writeText(file("key.replay"), "1 down Key" + std::string(60000, 'Q') + "\n");
    auto r = runProcess({kExe, "--headless", "--ticks", "3", "--replay", file("key.replay")});
    EXPECT_EQ(r.status, 2) << r.err.substr(0, 400);
    expectOneLineNaming(r, "line 1: unknown key \"KeyQQQ");
}

// A replay far larger than any played one is read as it goes, not held whole.
TEST_F(PlatformFailures, ALongReplayIsReadAsItGoes) {
    {
        std::ofstream f(file("long.replay"));
        for (long i = 0; i < 2'000'000; ++i) f << "1 move " << (i % 800) << " 300\n";
        f << "2 down KeyW\n";
    }
    auto r = runProcess({"sh", "-c",
                         "command time -f 'peak %M kB' " + quoted(kExe) + " --headless --ticks 3 --replay " +
                             quoted(file("long.replay")) + " 2>&1 >/dev/null"});
    EXPECT_EQ(r.status, 0) << r.out;
    const auto at = r.out.find("peak ");
    if (at == std::string::npos) GTEST_SKIP() << "GNU time is not installed: " << r.out;
    // About 30 MB of replay; the game itself takes about 100 MB at rest.
    EXPECT_LT(std::stol(r.out.substr(at + 5)), 200'000) << r.out;
}

TEST_F(PlatformFailures, ARecordingThatCannotBeWrittenStopsTheGameAtOnce) {
    auto r = runProcess({"timeout", "20", kExe, "--record", "/nonexistent/x.replay"}, {"SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(r.status, 2) << r.err;
    expectOneLineNaming(r, "cannot write the replay /nonexistent/x.replay: No such file or directory");
    if (!tc::test::onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    // A full disk: the game opens, writes the window's size, finds it lost and stops.
    r = runProcess({"timeout", "60", "xvfb-run", "-a", kExe, "--record", "/dev/full", "--quit-after-ms", "20000"},
                   {"SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("cannot write the replay /dev/full"), std::string::npos) << r.err;
}

// With no display at all (as over SSH), the game says so instead of running unseen.
TEST(PlatformNoDisplay, TheGameSaysSoAndFails) {
    auto r = runProcess({"timeout", "20", kExe},
                        {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("running the application failed: no display was found"), std::string::npos) << r.err;
}

}  // namespace
