// Replays a level designer would run: fly to the testing zone's hook power-up in no-clip
// flight, land on it and wait for the grant; then fire the hook at the rock above and hang.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "TestWorld.h"

namespace tc {
namespace {

HeadlessOptions withReplay(const std::string& name) {
    std::ifstream in(std::string(TUMBLECRAG_SOURCE_DIR) + "/replays/" + name);
    HeadlessOptions o = tc::test::withLevel();
    o.replay = parseReplay(in);
    return o;
}

TEST(PickupReplay, LandingOnThePowerUpGrantsTheHookWith728Orbs) {
    test::TestWorld w(withReplay("pickup-hook.replay"), false);
    w.ticks(160);
    EXPECT_TRUE(w.player().anim);  // mid-pickup: rings of eight still streaming in
    EXPECT_GT(w.player().orb.size(), 8u);
    EXPECT_LT(w.player().orb.size(), 728u);
    EXPECT_EQ(w.player().orb.size() % 8, 0u);
    EXPECT_FALSE(w.player().hookHeld);
    w.ticks(100);
    EXPECT_TRUE(w.player().hookHeld);
    EXPECT_FALSE(w.player().anim);
    EXPECT_EQ(w.player().orb.size(), 728u);
    EXPECT_FALSE(w.game().debug.noClip);
    EXPECT_TRUE(w.game().pointerShown());
    EXPECT_EQ(w.game().gameDisplayer.gradMaxTarget, 1500);
}

TEST(PickupReplay, TheGrantedHookCatchesTheRockAboveAndTheBodyHangsFromIt) {
    test::TestWorld w(withReplay("hang-from-hook.replay"), false);
    w.ticks(400);
    const Hook& h = w.game().hook;
    EXPECT_TRUE(h.visibility);
    EXPECT_TRUE(h.enabled);
    const Player& p = w.player();
    // Off the floor it stood on (its feet at 3075), hanging near the rest 182 units below
    // the line's anchor.
    EXPECT_LT(-p.y + 50, 3075 - 5);
    EXPECT_NEAR((-p.y - 15) - h.y2, 182, 15);
}

// Pointer positions are window pixels, so a replay that aims a hook needs the window's size:
// with a size line the replay plays the same at any --size; without one it plays as before,
// in the size the run was given.
TEST(PickupReplay, TheRecordedWindowSizeAimsTheHookTheSameInAnyWindow) {
    struct Outcome {
        double x, y, hookX, hookY;
        bool operator==(const Outcome&) const = default;
    };
    auto play = [](bool withSize, WindowSize size) -> Outcome {
        // The committed replay says its size (800 by 600); without that line its aim depends
        // on the window it is played in.
        HeadlessOptions o = withReplay("hang-from-hook.replay");
        EXPECT_EQ(o.replay.front().kind, ReplayEvent::Size);
        if (!withSize) std::erase_if(o.replay, [](const ReplayEvent& e) { return e.kind == ReplayEvent::Size; });
        o.size = size;
        test::TestWorld w(o, false);
        w.ticks(400);
        EXPECT_EQ(w.host().size.width, withSize ? 800 : size.width);
        return Outcome{w.player().x, w.player().y, w.game().hook.x2, w.game().hook.y2};
    };
    const Outcome asRecorded = play(false, {800, 600});
    EXPECT_EQ(play(true, {800, 600}), asRecorded);
    EXPECT_EQ(play(true, {1920, 1080}), asRecorded);
    EXPECT_EQ(play(true, {640, 900}), asRecorded);
    EXPECT_FALSE(play(false, {1920, 1080}) == asRecorded);  // what a size line is for
}

// Input the reader refuses with one line naming it, where it once took it without a word: a key
// no keyboard names, a NUL inside a key's name, a tick below 1 among a header's lines.
TEST(ReplayText, UnknownKeysAndTicksBelowOneAreRefused) {
    const std::string header = "tumblecrag replay 1\nversion 0.0.0\nlevel 0000000000000001\nrules 0000000000000002\n"
                               "window 800 600\nseed 1\n";
    struct Case {
        const char* name;
        std::string text;
        std::string said;  // empty: reads
    };
    const Case cases[] = {
        {"a known key", "6 down KeyW\n7 up KeyW\n", ""},
        {"the key the window writes for a key without a name", "6 down Unidentified\n", ""},
        {"an unknown key", "6 down BogusKey\n", "line 1: unknown key \"BogusKey\""},
        {"a NUL in a key's name", std::string("6 down Key\0W\n", 14), "line 1: unknown key"},
        {"a tick below 1 without a header", "-5 down KeyW\n", "line 1: ticks count from 1"},
        {"a tick below 1 after a header", header + "-5 down KeyW\n", "line 7: ticks count from 1"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        std::string said;
        try {
            parseReplay(in);
        } catch (const ReplayError& e) {
            said = e.message;
        }
        if (c.said.empty())
            EXPECT_EQ(said, "") << c.name;
        else
            EXPECT_EQ(said.rfind(c.said, 0), 0u) << c.name << ": " << said;
    }
}

// The size line's text: written by the recorder, read back by the headless driver, checked.
TEST(ReplayText, SizeLinesReadBackAndBadOnesAreRefused) {
    const ReplayEvent e{ReplayEvent::Size, 7, {}, 0, 1280, 720};
    EXPECT_EQ(replayLine(e), "7 size 1280 720");
    std::istringstream in(replayLine(e) + "\n9 size 1 7680 # smallest and largest\n");
    const auto events = parseReplay(in);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, ReplayEvent::Size);
    EXPECT_EQ(events[0].x, 1280);
    EXPECT_EQ(events[0].y, 720);
    EXPECT_EQ(events[1].tick, 9);
    for (const char* bad : {"1 size 0 600", "1 size 800", "1 size 800 600 7", "1 size 7681 600", "1 size 800 16384", "1 size 8.5 600",
                            "1 size -800 600", "1 size w h"}) {
        std::istringstream b(bad);
        EXPECT_THROW(parseReplay(b), ReplayError) << bad;
    }
}

}  // namespace
}  // namespace tc
