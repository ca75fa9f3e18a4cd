// Signs, the E key above them and the key hints painted on the rock.
#include <gtest/gtest.h>

#include <cmath>

#include "TestWorld.h"

namespace tc {
namespace {

using test::TestWorld;

// Tests here share one pattern: place the player with at(), run ticks so the signs take in the new
// position, then read the result through sign().
struct SignWorld : TestWorld {
    SignWorld() {
        startPlay();
        game().debug.noClip = true;  // stand anywhere, still
    }
    Sign& sign(std::size_t i) { return game().map.sign->signs[i]; }
    // Puts the player's reference point at world (x, y).
    void at(double x, double y) {
        // The player stores world coordinates negated, so at(3446, -2228) sets x to -3446 and y to
        // 2228.
        player().x = -x;
        player().y = -y;
        player().velX = player().velY = 0;
    }
    void pressE() {
        down("KeyE");
        // A key counts as just pressed on the second tick after it goes down, hence two ticks. The
        // ticks after the release make the next call a fresh press.
        ticks(2);
        up("KeyE");
        ticks(2);
    }
};

TEST(Signs, TheSixSignsStandWhereTheyShouldWithTheirLines) {
    SignMaker set(test::committedLevel()->signs);
    // This must stop the test, since the lines below index signs 0 to 5.
    ASSERT_EQ(set.signs.size(), 6u);
    struct Box {
        double x, y;
    };
    const Box boxes[] = {{16084, 182}, {3346, -2328}, {19623, -5447}, {19823, -5447}, {-16381, -5902}, {-19090, -2714}};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(set.signs[i].x, boxes[i].x) << i;
        EXPECT_EQ(set.signs[i].y, boxes[i].y) << i;
        EXPECT_EQ(set.signs[i].width, 200);
        EXPECT_EQ(set.signs[i].height, 200);
        EXPECT_EQ(set.signs[i].text.size(), 6u);
    }
    EXPECT_EQ(set.signs[0].text[1], "end of demo map");
    EXPECT_EQ(set.signs[3].text[1], "The Map Editor Makes Temporary HitBoxes That Go To Your ");
    const std::string& line = set.signs[4].text[4];
    EXPECT_EQ(line, "            [you'll need it]                     [- the travler]");
    // Leading blanks belong to the text. These two columns pin the indentation: 78 blanks before
    // the first visible character here, 33 in the next check.
    EXPECT_EQ(set.signs[5].text[5].find_first_not_of(' '), 78u);
    EXPECT_EQ(set.signs[5].text[3].find_first_not_of(' '), 33u);
}

TEST(Signs, TheZoneIsStrictOnEverySide) {
    SignWorld w;
    Sign& s = w.sign(1);  // box (3346, -2328), 200 x 200
    struct Case {
        double x, y;
        bool inside;
    };
    // The box spans x 3346 to 3546 and y -2328 to -2128. The first point is its centre, the next
    // four are the middles of its edges and count as outside, and the last lies half a unit in
    // from a corner.
    for (Case c : {Case{3446, -2228, true}, Case{3346, -2228, false}, Case{3546, -2228, false},
                   Case{3446, -2328, false}, Case{3446, -2128, false}, Case{3346.5, -2327.5, true}}) {
        // Reset for each case, so growth in an earlier case cannot decide this one.
        s.tipSize = 50;
        w.at(c.x, c.y);
        w.ticks(1);
        EXPECT_EQ(s.tipSize > 50, c.inside) << c.x << ", " << c.y;
    }
}

TEST(Signs, TheEKeyGrowsTo65Point1AfterTenFrames) {
    SignWorld w;
    w.at(3446, -2228);
    w.ticks(10);
    // Each tick closes a tenth of the gap to 100: 10 after one, 19 after two, about 65.13 after
    // ten.
    EXPECT_NEAR(w.sign(1).tipSize, 100 * (1 - std::pow(0.9, 10)), 1e-9);
}

TEST(Signs, EOpensAndClosesAndLeavingCloses) {
    SignWorld w;
    Sign& s = w.sign(1);
    w.at(3446, -2228);
    w.ticks(1);
    w.pressE();
    EXPECT_TRUE(s.interact);
    w.pressE();
    EXPECT_FALSE(s.interact);
    w.pressE();
    EXPECT_TRUE(s.interact);
    // 346 units left of the box's edge at 3346, so one tick outside must close the sign without E.
    w.at(3000, -2228);
    w.ticks(1);
    EXPECT_FALSE(s.interact);
    w.at(3446, -2228);
    w.ticks(3);
    EXPECT_FALSE(s.interact);  // stays closed until E again
}

TEST(Signs, TheTwoGuideSignsShareAnEdgeWhereNeitherReads) {
    SignWorld w;
    // Sign 2 ends at x 19823, where sign 3 begins, and y -5300 lies within both boxes. Only the
    // strict comparison in x keeps both out.
    w.at(19823, -5300);
    w.ticks(1);
    EXPECT_EQ(w.sign(2).tipSize, 0);
    EXPECT_EQ(w.sign(3).tipSize, 0);
}

TEST(Signs, AnOpenSignSlidesThePanelUpWithItsLines) {
    SignWorld w;
    w.at(3446, -2228);
    w.ticks(1);
    w.pressE();
    w.ticks(60);
    const auto& shown = w.game().gameDisplayer;
    // Starting from 800, 60 frames leave 800 x 0.9^60, about 1.44.
    EXPECT_LT(shown.signDisplayPos, 2);  // 800 x 0.9 per frame
    // Guards the read of signText[6], one entry beyond the six lines a sign holds.
    ASSERT_GE(shown.signText.size(), 7u);
    EXPECT_EQ(shown.signText[0], "{by the way, you can save and load}");
    EXPECT_EQ(shown.signText[6], "1");
    bool drawn = false;
    // signText only shows that the lines reached the displayer; the ui layer's calls show that one
    // was painted.
    for (const auto& op : w.layers.ui.ops)
        if (op.kind == DrawOp::FillText && op.text == "{CTRL V to load}") drawn = true;
    EXPECT_TRUE(drawn);
}

// Every picture the hints draw this frame on game_screen.
std::vector<std::string> pictures(TestWorld& w) {
    std::vector<std::string> out;
    // An image call carries the picture's path in its text.
    for (const auto& op : w.layers.gameScreen.ops)
        if (op.kind == DrawOp::Image) out.push_back(op.text);
    return out;
}

long count(const std::vector<std::string>& v, const std::string& s) { return std::count(v.begin(), v.end(), s); }

TEST(KeyHints, ToolIconsFollowTheHookFlags) {
    TestWorld w;
    w.startPlay();
    // No tick is needed here: startPlay() has already left a painted frame in the layers.
    auto before = pictures(w);
    EXPECT_EQ(count(before, Keys::hookDisabled), 3);
    EXPECT_EQ(count(before, Keys::pickaxeDisabled), 3);
    EXPECT_EQ(count(before, Keys::hookEnabled), 0);
    // hookHeld swaps the three hook icons only; the pickaxe icons wait for hookHeldII.
    w.player().hookHeld = true;
    w.ticks(1);
    auto after = pictures(w);
    EXPECT_EQ(count(after, Keys::hookEnabled), 3);
    EXPECT_EQ(count(after, Keys::pickaxeDisabled), 3);
    w.player().hookHeldII = true;
    w.ticks(1);
    EXPECT_EQ(count(pictures(w), Keys::pickaxeEnabled), 3);
    EXPECT_EQ(count(pictures(w), Keys::keyD), 1);
    EXPECT_EQ(count(pictures(w), Keys::keySpace), 4);
    EXPECT_EQ(count(pictures(w), Keys::warnLava), 3);
}

TEST(KeyHints, ShortsMapHidesThemAll) {
    TestWorld w;
    w.startPlay();
    w.game().debug.shortsMap = true;
    w.ticks(1);
    // A picture fails only if it lies in the keys folder and is not an E_Key picture, so the
    // signs' own key may still show.
    for (const auto& p : pictures(w)) EXPECT_EQ(p.find("/assets/images/keys/") == 0 && p.find("E_Key") == std::string::npos, false) << p;
}

// A run on the shorts shaft shows none of the main map's hints: the D under the start would
// otherwise hang in the shaft's floor.
TEST(KeyHints, TheShortsShaftShowsNoneOfTheMainMapsHints) {
    // The option goes in before the world is built, unlike the test above, which flips the debug
    // switch in a game already started.
    HeadlessOptions o = tc::test::withLevel();
    o.shorts = true;
    TestWorld w(o);
    w.startPlay();
    w.ticks(1);
    for (const char* hint : {Keys::keyD, Keys::keyW, Keys::keySpace, Keys::hookDisabled, Keys::warnLava})
        EXPECT_EQ(count(pictures(w), hint), 0) << hint;
}

}  // namespace
}  // namespace tc
