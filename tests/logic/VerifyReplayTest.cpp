// The verifier as a program calls it: a replay's bytes and limits in, what the run was out. The
// committed whole run, recorded as the window records a run, verifies clean with its size, seed
// and a split at every checkpoint; each forgery of it is refused or does not verify, with the
// verdict and the reason a run board would show; a limit is enforced before a tick is played.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Sanitizer.h"
#include "TestLevel.h"
#include "headless/RecordRun.h"
#include "headless/Verify.h"
#include "runmode/Replay.h"

namespace tc {
namespace {

using Verdict = Verification::Verdict;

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

// The committed whole run, as the window would have recorded it.
const std::string& wholeRun() {
    static const std::string text = [] {
        std::ifstream f(TUMBLECRAG_SOURCE_DIR "/replays/full-run.replay", std::ios::binary);
        return recordRun(parseReplay(f), 8600, test::committedLevel());
    }();
    return text;
}

// The index of the first line for which `pick` holds.
std::size_t lineWhere(const std::vector<std::string>& lines, const std::function<bool(const std::string&)>& pick) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (pick(lines[i])) return i;
    ADD_FAILURE() << "no such line";
    return 0;
}

// The tick an event line names; 0 for a header line.
long tickOf(const std::string& line) {
    return !line.empty() && std::isdigit(static_cast<unsigned char>(line[0])) ? std::stol(line) : 0;
}

class VerifyReplay : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef TUMBLECRAG_SLOW_UNDER_SANITIZER
        GTEST_SKIP() << "a whole run played many times takes too long under the sanitizer";
#endif
        lines_ = linesOf(wholeRun());
    }
    std::vector<std::string> lines_;
};

TEST_F(VerifyReplay, TheWholeRunVerifiesCleanAndSaysWhatItWas) {
    const Verification v = verifyReplay(wholeRun(), test::committedLevel());
    ASSERT_EQ(v.verdict, Verdict::Clean) << v.problem;
    EXPECT_EQ(v.exitStatus(), kVerifiedClean);
    EXPECT_TRUE(v.problem.empty()) << v.problem;
    EXPECT_TRUE(v.header);
    EXPECT_EQ(v.version, gameVersion());
    EXPECT_EQ(v.build, gameBuild());
    EXPECT_NE(v.build, "");
    EXPECT_EQ(v.width, 800);
    EXPECT_EQ(v.height, 600);
    EXPECT_EQ(v.seed, 1u);
    EXPECT_EQ(v.sittings, 1);
    EXPECT_EQ(v.deaths, 0);
    EXPECT_EQ(v.marksText, "none");
    EXPECT_EQ(v.skips, 0);
    EXPECT_EQ(v.mismatchTick, 0);
    EXPECT_GT(v.hashes, 100);
    // The time ends before the end sign's tick; the splits come in the route's order, one per
    // checkpoint, each later than the one before.
    EXPECT_GT(v.ticks, 0);
    EXPECT_LT(v.ticks, v.endTick);
    ASSERT_EQ(v.splits.size(), 18u);
    long last = 0;
    std::vector<bool> seen(18);
    for (std::size_t i = 0; i < v.splits.size(); ++i) {
        EXPECT_EQ(v.splits[i].place, int(i) + 1);
        ASSERT_GE(v.splits[i].checkpoint, 0);
        ASSERT_LT(v.splits[i].checkpoint, 18);
        EXPECT_FALSE(seen[std::size_t(v.splits[i].checkpoint)]) << "checkpoint " << v.splits[i].checkpoint << " twice";
        seen[std::size_t(v.splits[i].checkpoint)] = true;
        EXPECT_GT(v.splits[i].ticks, last);
        last = v.splits[i].ticks;
    }
    EXPECT_LT(last, v.ticks);
    // A replay from before builds were named verifies as before, its build unnamed.
    std::vector<std::string> unnamed = lines_;
    std::erase_if(unnamed, [](const std::string& l) { return l.rfind("build ", 0) == 0; });
    ASSERT_EQ(unnamed.size() + 1, lines_.size());
    const Verification old = verifyReplay(joined(unnamed), test::committedLevel());
    EXPECT_EQ(old.verdict, Verdict::Clean) << old.problem;
    EXPECT_EQ(old.build, "");
    EXPECT_EQ(old.ticks, v.ticks);
    // Pauses are counted, and play the same: the clock stood still. A pause line taken out
    // cannot be told (the state was the same on both sides of it): the run verifies with one
    // pause fewer, as the README says.
    std::vector<std::string> paused = lines_;
    const std::size_t at = lineWhere(paused, [](const std::string& l) { return tickOf(l) > 3000; });
    const std::string pauseTick = std::to_string(tickOf(paused[at]));
    paused.insert(paused.begin() + long(at), {pauseTick + " pause", pauseTick + " resume", pauseTick + " pause"});
    paused.insert(paused.begin() + long(at) + 3, pauseTick + " resume");
    const Verification p = verifyReplay(joined(paused), test::committedLevel());
    EXPECT_EQ(p.verdict, Verdict::Clean) << p.problem;
    EXPECT_EQ(p.pauses, 2);
    EXPECT_EQ(p.ticks, v.ticks);
    paused.erase(paused.begin() + long(at), paused.begin() + long(at) + 2);
    const Verification fewer = verifyReplay(joined(paused), test::committedLevel());
    EXPECT_EQ(fewer.verdict, Verdict::Clean) << fewer.problem;
    EXPECT_EQ(fewer.pauses, 1);
    // A skip line is counted with the periods it drops: a late frame is told, not hidden.
    std::vector<std::string> skipped = lines_;
    const std::size_t input = lineWhere(skipped, [](const std::string& l) { return l.find(" down ") != std::string::npos; });
    skipped.insert(skipped.begin() + long(input), std::to_string(tickOf(skipped[input])) + " skip 3");
    const Verification s = verifyReplay(joined(skipped), test::committedLevel());
    EXPECT_EQ(s.skips, 1);
    EXPECT_EQ(s.skippedPeriods, 3);
}

// Every forgery: its verdict, and a few words the reason must hold.
TEST_F(VerifyReplay, ForgeriesAreRefusedOrDoNotVerify) {
    const std::size_t close = lineWhere(lines_, [](const std::string& l) { return l.find(" close") != std::string::npos; });
    const std::size_t size = lineWhere(lines_, [](const std::string& l) { return l.find(" size ") != std::string::npos; });
    const std::size_t hash =
        lineWhere(lines_, [](const std::string& l) { return l.find(" hash ") != std::string::npos && tickOf(l) > 2000; });
    auto edited = [&](const std::function<void(std::vector<std::string>&)>& edit) {
        std::vector<std::string> copy = lines_;
        edit(copy);
        return joined(copy);
    };
    const std::string closeTick = std::to_string(tickOf(lines_[close]));
    // The state at the close is checked: the line before the close is its tick's hash.
    ASSERT_EQ(lines_[close - 1].rfind(closeTick + " hash ", 0), 0u) << lines_[close - 1];
    struct Case {
        const char* name;
        std::string text;
        VerifyLimits limits;
        Verdict verdict;
        std::string said;
    };
    const VerifyLimits plain;
    VerifyLimits fewBytes, fewTicks, oneSitting;
    fewBytes.mostBytes = wholeRun().size() - 1;
    fewTicks.mostTicks = 8000;
    oneSitting.mostSittings = 1;
    const Case cases[] = {
        {"a line after the close", edited([&](auto& c) { c.push_back(closeTick + " hash 0123456789abcdef"); }), plain,
         Verdict::Refused, "line " + std::to_string(close + 2) + ": a line after the close of tick " + closeTick},
        {"input after the close",
         edited([&](auto& c) { c.push_back(std::to_string(tickOf(c[close]) + 5) + " down KeyD"); }), plain,
         Verdict::Refused, "a line after the close"},
        {"a header contradicting the first size", edited([&](auto& c) { c[size] = "1 size 1024 768"; }), plain,
         Verdict::Refused, "the window is 1024 by 768 where the header says 800 by 600"},
        {"the header's window changed", edited([&](auto& c) {
             for (auto& l : c)
                 if (l.rfind("window ", 0) == 0) l = "window 1024 768";
         }),
         plain, Verdict::Refused, "where the header says 1024 by 768"},
        {"a changed state hash", edited([&](auto& c) { c[hash].back() = c[hash].back() == '0' ? '1' : '0'; }), plain,
         Verdict::NotVerified, "the replay stops matching the game at tick " + std::to_string(tickOf(lines_[hash]))},
        {"the state at the close changed", edited([&](auto& c) {
             std::string& last = c[close - 1];
             last.back() = last.back() == '0' ? '1' : '0';
         }),
         plain, Verdict::NotVerified, "the replay stops matching the game at tick " + closeTick + " "},
        {"cut short", edited([&](auto& c) { c.resize(c.size() / 2); }), plain, Verdict::NotVerified,
         "the run never reached the end sign"},
        {"no header", edited([&](auto& c) {
             std::erase_if(c, [](const std::string& l) { return l.empty() || !std::isdigit(static_cast<unsigned char>(l[0])); });
         }),
         plain, Verdict::Refused, "has no header"},
        {"a bad line", edited([&](auto& c) { c.insert(c.begin() + long(size) + 1, "1 jump"); }), plain, Verdict::Refused,
         "does not read: line " + std::to_string(size + 2) + ": unknown event"},
        {"more bytes than allowed", wholeRun(), fewBytes, Verdict::Refused, "more than the"},
        {"more ticks than allowed", wholeRun(), fewTicks, Verdict::Refused, "past the most a verification plays (8000 ticks"},
        {"a second sitting past the most", wholeRun() + wholeRun(), oneSitting, Verdict::Refused, "more than 1 sittings"},
        {"a finished run taken up again", wholeRun() + wholeRun(), plain, Verdict::Refused,
         "sitting 2 takes up a run that was over at the end sign"},
    };
    for (const Case& c : cases) {
        const Verification v = verifyReplay(c.text, test::committedLevel(), c.limits);
        EXPECT_EQ(v.verdict, c.verdict) << c.name << ": " << v.problem;
        EXPECT_NE(v.problem.find(c.said), std::string::npos) << c.name << ": " << v.problem;
        EXPECT_FALSE(v.verified()) << c.name;
        EXPECT_EQ(v.exitStatus(), kNotVerified) << c.name;
    }
    // The changed hash names its tick and its line, and the last tick that matched before it.
    const Verification m = verifyReplay(edited([&](auto& c) { c[hash].back() = c[hash].back() == '0' ? '1' : '0'; }),
                                        test::committedLevel());
    EXPECT_EQ(m.mismatchTick, tickOf(lines_[hash]));
    EXPECT_EQ(m.mismatchLine, long(hash) + 1);
    EXPECT_EQ(m.mismatchSitting, 1);
    EXPECT_GT(m.lastMatched, 0);
    EXPECT_LT(m.lastMatched, m.mismatchTick);
    EXPECT_NE(m.replayHash, m.gameHash);
}

// Tricks recorded as they were played (so every state check matches): a developer switch that
// changes play or the view marks the run, and --verify names it; the frame counter's chord,
// only the player's option, does not.
TEST_F(VerifyReplay, DeveloperSwitchesMarkTheRun) {
    std::ifstream f(TUMBLECRAG_SOURCE_DIR "/replays/full-run.replay", std::ios::binary);
    const std::vector<ReplayEvent> run = parseReplay(f);
    // A chord pressed in play (tick 600, well after the start) and pressed again to turn it off.
    auto chord = [&](std::vector<std::string> held, const std::string& key) {
        std::vector<ReplayEvent> events = run;
        std::vector<ReplayEvent> added;
        for (long at : {600L, 640L}) {
            for (const std::string& h : held) added.push_back(ReplayEvent{ReplayEvent::KeyDown, at, h});
            added.push_back(ReplayEvent{ReplayEvent::KeyDown, at + 1, key});
            added.push_back(ReplayEvent{ReplayEvent::KeyUp, at + 3, key});
            for (const std::string& h : held) added.push_back(ReplayEvent{ReplayEvent::KeyUp, at + 3, h});
        }
        events.insert(events.end(), added.begin(), added.end());
        std::stable_sort(events.begin(), events.end(), [](const ReplayEvent& a, const ReplayEvent& b) { return a.tick < b.tick; });
        return recordRun(events, 8600, test::committedLevel());
    };
    struct Case {
        const char* name;
        std::vector<std::string> held;
        const char* key;
        bool marked;
    };
    const Case cases[] = {
        {"flight through walls", {"Backslash"}, "KeyN", true},
        {"the map editor", {"Backslash"}, "KeyM", true},
        {"the map editor set up for drawing", {"Backslash", "ShiftLeft"}, "KeyM", true},
        {"lag", {"Backslash"}, "KeyL", true},
        {"the hitboxes drawn", {"Backslash"}, "KeyP", true},
        {"the frame counter", {"Backslash", "ShiftLeft"}, "KeyF", false},
    };
    for (const Case& c : cases) {
        const Verification v = verifyReplay(chord(c.held, c.key), test::committedLevel());
        EXPECT_EQ(v.mismatchTick, 0) << c.name << ": " << v.problem;
        EXPECT_EQ(v.marksText.find("developer switch") != std::string::npos, c.marked) << c.name << ": " << v.marksText;
        if (c.marked) {
            EXPECT_NE(v.verdict, Verdict::Clean) << c.name;
            EXPECT_NE(v.exitStatus(), kVerifiedClean) << c.name;
        } else {
            EXPECT_EQ(v.verdict, Verdict::Clean) << c.name << ": " << v.problem;
        }
    }
}

// Late frames recorded as they were played: a stall that drops more than a second of tick
// periods in all (the respawn wait or a pickup's then ends early) marks the run; a hiccup
// of a few periods does not.
TEST_F(VerifyReplay, LateFramesPastASecondMarkTheRun) {
    std::ifstream f(TUMBLECRAG_SOURCE_DIR "/replays/full-run.replay", std::ios::binary);
    const std::vector<ReplayEvent> run = parseReplay(f);
    struct Case {
        const char* name;
        std::vector<long> skips;  // periods, one skip line each, from tick 600 on
        bool marked;
    };
    const Case cases[] = {
        {"a hiccup", {3}, false},
        {"hiccups up to a second", {20, 20, 20}, false},
        {"a stall of a second", {61}, true},
        {"hiccups past a second", {30, 31}, true},
        {"a huge stall", {2'000'000'000}, true},
    };
    for (const Case& c : cases) {
        std::vector<ReplayEvent> events = run;
        long at = 600;
        for (long periods : c.skips) {
            ReplayEvent skip{ReplayEvent::Skip, at};
            skip.periods = periods;
            events.push_back(skip);
            at += 50;
        }
        std::stable_sort(events.begin(), events.end(), [](const ReplayEvent& a, const ReplayEvent& b) { return a.tick < b.tick; });
        const Verification v = verifyReplay(recordRun(events, 8600, test::committedLevel()), test::committedLevel());
        EXPECT_EQ(v.mismatchTick, 0) << c.name << ": " << v.problem;
        EXPECT_EQ(v.skips, long(c.skips.size())) << c.name;
        EXPECT_EQ(v.marksText.find("late frames") != std::string::npos, c.marked) << c.name << ": " << v.marksText;
        EXPECT_EQ(v.verdict, c.marked ? Verdict::Marked : Verdict::Clean) << c.name << ": " << v.problem << " " << v.ticks;
    }
}

// A last line naming the largest tick there is: refused at once, with no tick played.
TEST_F(VerifyReplay, TheLargestTickIsRefusedWithinASecond) {
    std::vector<std::string> lines = lines_;
    std::erase_if(lines, [](const std::string& l) { return l.find(" close") != std::string::npos; });
    lines.push_back("9223372036854775807 down KeyW");
    const std::string text = joined(lines);
    const auto start = std::chrono::steady_clock::now();
    const Verification v = verifyReplay(text, test::committedLevel());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(v.verdict, Verdict::Refused) << v.problem;
    EXPECT_NE(v.problem.find("tick 9223372036854775807 would take the run past"), std::string::npos) << v.problem;
    EXPECT_EQ(v.hashes, 0) << "ticks were played before the refusal";
    EXPECT_LT(seconds, 1.0);
}

}  // namespace
}  // namespace tc
