// Runs that prove themselves: the committed whole run, from the title to the end sign, recorded
// again headless (--record) as the window records a run; `tumblecrag --verify` plays it again,
// touching no player file, and finds it clean with a split at every checkpoint. A copy that no
// longer plays the same game (an input a tick late, a changed hash, another level, rules or
// version, a run cut short) does not verify and says why in one line; a run that loaded a record
// verifies as marked.
#include <gtest/gtest.h>

#include "logic/TestLevel.h"
#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../tools/route/RouteCheck.h"
#include "../logic/Sanitizer.h"
#include "PlatformProcess.h"
#include "headless/RecordRun.h"
#include "runmode/LayerSet.h"
#include "session/RunTimer.h"

namespace tc {
namespace {

namespace fs = std::filesystem;
using test::runProcess;
using test::slurp;
using test::tempPath;

const char* const kExe = TUMBLECRAG_EXE;

void spit(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

class Verify : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
#ifdef TUMBLECRAG_SLOW_UNDER_SANITIZER
        return;
#endif
        // The committed whole run, recorded again headless as the window records a run.
        fullRun_ = new std::string(tempPath("full-run.replay"));
        made_ = runProcess({kExe, "--headless", "--ticks", "8600", "--replay", TUMBLECRAG_SOURCE_DIR "/replays/full-run.replay",
                            "--record", *fullRun_});
    }
    static void TearDownTestSuite() {
        if (fullRun_) fs::remove(*fullRun_);
        delete fullRun_;
        fullRun_ = nullptr;
    }
    void SetUp() override {
#ifdef TUMBLECRAG_SLOW_UNDER_SANITIZER
        GTEST_SKIP() << "a whole run played several times takes too long under the sanitizer";
#endif
        ASSERT_EQ(made_.status, 0) << made_.err;
        text_ = slurp(*fullRun_);
    }
    // `tumblecrag --verify` with no player folder it could write into.
    static test::ProcessResult verify(const std::string& path) {
        return runProcess({kExe, "--verify", path},
                          {"HOME=" + home(), "XDG_DATA_HOME=" + home() + "/data", "XDG_CONFIG_HOME=" + home() + "/config"});
    }
    static std::string home() {
        static const std::string h = [] {
            const std::string p = tempPath("verify-home");
            fs::create_directories(p);
            return p;
        }();
        return h;
    }

    static std::string* fullRun_;
    static test::ProcessResult made_;
    std::string text_;
};
std::string* Verify::fullRun_ = nullptr;
test::ProcessResult Verify::made_;

TEST_F(Verify, AWholeRunFromTheTitleVerifiesCleanWithASplitAtEveryCheckpoint) {
    const auto r = verify(*fullRun_);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("\nverified: a clean run\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nmarks: none\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\ndeaths: 0\n"), std::string::npos) << r.out;
    // The time is the ticks of play, shown as m:ss.cc, and ends before the end sign's tick.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex("end sign: reached at tick ([0-9]+)\n"))) << r.out;
    const long endTick = std::stol(m[1]);
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex("time: ([0-9:.]+) \\(([0-9]+) ticks of play\\)\n"))) << r.out;
    const long ticks = std::stol(m[2]);
    EXPECT_EQ(m[1].str(), runTimeText(ticks));
    EXPECT_GT(ticks, 0);
    EXPECT_LT(ticks, endTick);
    // One split per checkpoint of the level, each a different one, in the order of play.
    RecordingLayerSet layers;
    HeadlessRun fresh(tc::test::withLevel(), layers);
    const std::size_t checkpoints = fresh.loop().view().level().checkpoint.size();
    std::set<int> split;
    long last = 0;
    const std::regex splitLine("split ([0-9]+): checkpoint ([0-9]+) at ([0-9:.]+) \\(([0-9]+) ticks\\)");
    for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), splitLine); it != std::sregex_iterator(); ++it) {
        const auto& s = *it;
        EXPECT_EQ(std::stoul(s[1]), split.size() + 1);
        EXPECT_TRUE(split.insert(std::stoi(s[2])).second) << s[0];
        const long at = std::stol(s[4]);
        EXPECT_GT(at, last) << s[0];
        EXPECT_LT(at, ticks) << s[0];
        EXPECT_EQ(s[3].str(), runTimeText(at));
        last = at;
    }
    EXPECT_EQ(split.size(), checkpoints) << r.out;
    // Nothing was written for the player.
    EXPECT_TRUE(fs::is_empty(home())) << "verify wrote into the player's folders";
}

// Every way a copy can stop being the run it claims: one line that says why, status 1.
TEST_F(Verify, ACopyThatNoLongerPlaysTheSameGameDoesNotVerify) {
    const std::vector<std::string> lines = linesOf(text_);
    // The first key pressed well into play, moved a tick later: the state differs from that tick.
    std::size_t moved = 0;
    long movedTick = 0;
    for (std::size_t i = 0; i < lines.size() && !moved; ++i) {
        std::istringstream ls(lines[i]);
        long t = 0;
        std::string verb;
        if (ls >> t >> verb && verb == "down" && t > 100) {
            moved = i;
            movedTick = t;
        }
    }
    ASSERT_GT(moved, 0u);
    auto edited = [&](const std::function<void(std::vector<std::string>&)>& edit) {
        std::vector<std::string> copy = lines;
        edit(copy);
        return joined(copy);
    };
    auto replaceKey = [&](const std::string& key, const std::string& value) {
        return edited([&](std::vector<std::string>& c) {
            for (std::string& l : c)
                if (l.rfind(key + " ", 0) == 0) l = key + " " + value;
        });
    };
    struct Case {
        const char* name;
        std::string text;
        std::string said;  // on the output or error stream
    };
    const Case cases[] = {
        {"an input a tick late", edited([&](std::vector<std::string>& c) {
             c[moved] = std::to_string(movedTick + 1) + c[moved].substr(c[moved].find(' '));
             // Keep the ticks in order: the line goes after the other lines of its old tick.
             std::size_t to = moved;
             while (to + 1 < c.size() && c[to + 1].rfind(std::to_string(movedTick) + " ", 0) == 0) {
                 std::swap(c[to], c[to + 1]);
                 ++to;
             }
         }),
         "the replay stops matching the game at tick " + std::to_string(movedTick) + " "},
        {"a state hash changed", edited([&](std::vector<std::string>& c) {
             for (std::string& l : c)
                 if (l.find(" hash ") != std::string::npos && std::stol(l) > 2000) {
                     l.back() = l.back() == '0' ? '1' : '0';
                     break;
                 }
         }),
         "the replay stops matching the game at tick "},
        {"another level", replaceKey("level", "0123456789abcdef"), "was made for another level (level 0123456789abcdef"},
        {"other rules", replaceKey("rules", "0123456789abcdef"), "was made with other rules (rules 0123456789abcdef"},
        {"another version", replaceKey("version", "99.0.0"), "was made with tumblecrag 99.0.0"},
        {"cut short", edited([&](std::vector<std::string>& c) { c.resize(c.size() / 2); }),
         "did not verify: the run never reached the end sign"},
        {"no header", edited([&](std::vector<std::string>& c) {
             std::erase_if(c, [](const std::string& l) { return l.empty() || !std::isdigit(static_cast<unsigned char>(l[0])); });
         }),
         "has no header"},
    };
    const std::string path = tempPath("copy.replay");
    for (const Case& c : cases) {
        spit(path, c.text);
        const auto r = verify(path);
        EXPECT_EQ(r.status, 1) << c.name << "\n" << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(c.said), std::string::npos) << c.name << "\n" << r.out << r.err;
        EXPECT_EQ((r.out + r.err).find("verified:"), std::string::npos) << c.name;
    }
    fs::remove(path);
}

// A headless --record writes as it plays, as the window does: killed midway, it leaves a whole
// prefix of the run that verifies as far as it goes and says the end sign was never reached.
TEST_F(Verify, AHeadlessRecordingKilledMidwayLeavesAWholePrefix) {
    const std::string path = tempPath("killed.replay");
    const auto r = runProcess({"timeout", "-s", "KILL", "0.4", kExe, "--headless", "--ticks", "8600", "--replay",
                               TUMBLECRAG_SOURCE_DIR "/replays/full-run.replay", "--record", path});
    if (r.status == 0) GTEST_SKIP() << "the recording was over before the kill";
    const std::string text = slurp(path);
    if (text.find("\n1 ") == std::string::npos) GTEST_SKIP() << "killed before the first tick was written";
    EXPECT_EQ(text.find(" close\n"), std::string::npos) << "the run was not cut";
    EXPECT_EQ(text.back(), '\n') << "a line was cut";
    const auto v = verify(path);
    EXPECT_EQ(v.status, 1) << v.out << v.err;
    EXPECT_NE(v.out.find(", every one matched\n"), std::string::npos) << v.out << v.err;
    EXPECT_NE(v.out.find("did not verify: the run never reached the end sign"), std::string::npos) << v.out;
    fs::remove(path);
}

// A replay made for another level does not play headless either: refused before it starts.
TEST_F(Verify, HeadlessRefusesAReplayOfAnotherLevel) {
    std::string text = text_;
    const auto at = text.find("\nlevel ");
    ASSERT_NE(at, std::string::npos);
    text.replace(at + 7, 16, "0123456789abcdef");
    const std::string path = tempPath("other-level.replay");
    spit(path, text);
    const auto r = runProcess({kExe, "--headless", "--ticks", "10", "--replay", path});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("was made for another level"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // The run as made plays to its end headless, every hash matching.
    const auto whole = runProcess({kExe, "--headless", "--ticks", "8700", "--replay", *fullRun_});
    EXPECT_EQ(whole.status, 0) << whole.err;
    fs::remove(path);
}

// The last stretch of the route after a record loaded with Ctrl + V (the clipboard's text is in
// the replay, as the window records it): it reaches the end sign, every hash matches, and the
// run is marked, never clean.
TEST_F(Verify, ARunThatLoadedARecordVerifiesMarked) {
    const auto segments = route::readSegments(TUMBLECRAG_SOURCE_DIR "/replays/route");
    ASSERT_GE(segments.size(), 2u);
    const route::SegmentCheck chain(segments);
    std::vector<ReplayEvent> events = segments.back();
    ReplayEvent clip{ReplayEvent::Clipboard, 1};
    clip.text = chain.plain[segments.size() - 2].clipboard;
    ASSERT_FALSE(clip.text.empty());
    events.insert(events.begin(), clip);
    const std::string path = tempPath("loaded.replay");
    spit(path, recordRun(events, route::lastTick(events) + 600, test::committedLevel()));
    const auto r = verify(path);
    EXPECT_EQ(r.status, 3) << r.out << r.err;
    EXPECT_NE(r.out.find("\nmarks: record loaded\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nverified: a marked run (record loaded)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("end sign: reached at tick"), std::string::npos) << r.out;
    fs::remove(path);
}

// The events of the whole run, read from a FIFO to the end as the game writes them: the start,
// a split at every checkpoint (the same as --verify finds), the finish, in order, then the reset.
// A FIFO nobody reads does not stall the run.
TEST_F(Verify, TheEventsOfAWholeRunComeInOrderAndNoReaderStallsNothing) {
    const std::string fifo = tempPath("events.fifo"), out = tempPath("events.json");
    fs::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto r = runProcess({"sh", "-c",
                               "cat '" + fifo + "' > '" + out + "' & '" + kExe + "' --headless --ticks 8700 --replay '" +
                                   *fullRun_ + "' --events '" + fifo + "' >/dev/null; s=$?; wait; exit $s"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = linesOf(slurp(out));
    ASSERT_GE(lines.size(), 3u);
    const std::string verified = verify(*fullRun_).out;
    std::smatch m;
    std::regex_search(verified, m, std::regex("end sign: reached at tick ([0-9]+)"));
    const std::string endTick = m[1];
    EXPECT_EQ(lines.front().rfind("{\"event\":\"start\",", 0), 0u) << lines.front();
    // The start carries the marks known then: none for a fresh start.
    EXPECT_NE(lines.front().find(",\"marks\":\"none\"}"), std::string::npos) << lines.front();
    EXPECT_EQ(lines.back().rfind("{\"event\":\"reset\",", 0), 0u) << lines.back();
    const std::string& finish = lines[lines.size() - 2];
    EXPECT_EQ(finish.rfind("{\"event\":\"finish\",\"tick\":" + endTick + ",", 0), 0u) << finish;
    long last = 0;
    std::size_t splits = 0;
    const std::regex tick("\"tick\":([0-9]+)");
    for (const std::string& l : lines) {
        ASSERT_TRUE(std::regex_search(l, m, tick)) << l;
        EXPECT_GE(std::stol(m[1]), last) << l;
        last = std::stol(m[1]);
        if (l.find("\"event\":\"split\"") == std::string::npos) continue;
        ++splits;
        // Its place in the route, as --verify numbers it, then its checkpoint in the level.
        EXPECT_NE(l.find(",\"split\":" + std::to_string(splits) + ",\"checkpoint\":"), std::string::npos) << l;
        // The same split --verify prints: its checkpoint and its time.
        std::smatch sm;
        ASSERT_TRUE(std::regex_search(l, sm, std::regex("\"checkpoint\":([0-9]+),\"ticks\":([0-9]+),\"time\":\"([0-9:.]+)\"")));
        EXPECT_NE(verified.find("split " + std::to_string(splits) + ": checkpoint " + sm[1].str() + " at " + sm[3].str() +
                                " (" + sm[2].str() + " ticks)"),
                  std::string::npos)
            << l;
    }
    EXPECT_GT(splits, 0u);
    std::size_t verifiedSplits = 0;
    for (std::size_t at = verified.find("\nsplit "); at != std::string::npos; at = verified.find("\nsplit ", at + 1))
        ++verifiedSplits;
    EXPECT_EQ(splits, verifiedSplits);
    // Nobody reading: the run goes to its end all the same.
    const auto alone = runProcess({"timeout", "60", kExe, "--headless", "--ticks", "8700", "--replay", *fullRun_,
                                   "--events", fifo});
    EXPECT_EQ(alone.status, 0) << alone.err;
    fs::remove(fifo);
    fs::remove(out);
}

}  // namespace
}  // namespace tc
