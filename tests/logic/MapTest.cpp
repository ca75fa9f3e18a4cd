// The map set, its layers and the level tables as the game builds them.
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "core/NumberText.h"
#include "world/RowLayer.h"

namespace tc {
namespace {

using test::TestWorld;

TEST(Stairs, BuildsSteppedPyramids) {
    std::vector<Hitbox> rows;
    appendStairs(rows, 1, 2, 3, 4, 0, 5);
    EXPECT_TRUE(rows.empty());
    // Arguments after the list are x, y, width, height, row count and step. Each row moves right
    // and up by the step and narrows by twice that, keeping its centre. After 359 steps of 1: x
    // 3993 + 359 = 4352, y 9590 - 359 = 9231, width 994 - 718 = 276.
    appendStairs(rows, 3993, 9590, 994, 91, 360, 1);
    ASSERT_EQ(rows.size(), 360u);
    EXPECT_EQ(rows.front(), Hitbox(3993, 9590, 994, 91));
    EXPECT_EQ(rows.back(), Hitbox(4352, 9231, 276, 91));
}

TEST(MainGround, HasTheFixedRowsAtTheirIndices) {
    MainGround g(test::committedLevel()->main.ground);
    ASSERT_EQ(g.hitboxes.size(), 1019u);
    struct Row {
        std::size_t i;
        Hitbox h;
    };
    // Indices are pinned along with the boxes, so a row added or removed earlier in the table
    // shows up here. Rows 196 to 555 are one 360-row pyramid and 556 to 915 a second one, each
    // checked at both ends.
    for (const Row& r : {Row{0, {-1010, 561, 3496, 1550}}, Row{1, {-2452, -3521, 2564, 5660}},
                         Row{2, {-101, -1800, 2239, 1985}}, Row{3, {3244, 562, 2582, 1485}},
                         Row{196, {3993, 9590, 994, 91}}, Row{555, {4352, 9231, 276, 91}},
                         Row{556, {10860, -2023, 994, 91}}, Row{915, {11219, -2382, 276, 91}},
                         Row{916, {-20450, -7934, 2391, 4702}}, Row{917, {-18314, -8384, 2738, 1673}},
                         Row{918, {89, 3267, 2945, 1002}}, Row{968, {612, 3075, 408, 71}},
                         Row{1018, {1598, 3075, 408, 71}}})
        EXPECT_EQ(g.hitboxes[r.i], r.h) << "row " << r.i;
    for (const auto& h : g.hitboxes) {
        EXPECT_FALSE(h.hidden);
        EXPECT_GT(h.width, 0);
        EXPECT_GT(h.height, 0);
    }
}

TEST(MapSet, ShortsSwapsFourLayersAndMainRebuildsEverything) {
    TestWorld w;
    Map& map = w.game().map;
    // Raw addresses kept only to compare identity after shorts(), which must leave these three
    // objects in place. They are not used after Main().
    auto* enabler = map.enabler.get();
    auto* sign = map.sign.get();
    auto* door = map.door.get();
    map.ground->hitboxes.push_back(Hitbox(1, 2, 3, 4));
    // This mark sits on a layer that shorts() keeps, so the zero checked at the end has to come
    // from Main().
    map.sign->signs[1].tipSize = 50;

    map.shorts();
    EXPECT_EQ(map.ground->hitboxes.size(), 37u);
    EXPECT_EQ(map.lava->hitboxes.size(), 18u);
    EXPECT_EQ(map.checkpoint->hitboxes.size(), 8u);
    ASSERT_EQ(map.teleport->hitboxes.size(), 1u);
    EXPECT_EQ(map.enabler.get(), enabler);
    EXPECT_EQ(map.sign.get(), sign);
    EXPECT_EQ(map.door.get(), door);

    map.Main();
    EXPECT_EQ(map.ground->hitboxes.size(), 1019u);  // the editor's row is gone
    EXPECT_EQ(map.sign->signs[1].tipSize, 0);        // signs start closed again
    EXPECT_EQ(map.lava->hitboxes.size(), 146u);
}

TEST(MapSet, ThePlayerReachesTheLayersThroughTheSetAtTheMomentOfUse) {
    TestWorld w;
    // Play starts on the main set, so the swap below happens under a live player. A ground layer
    // remembered from before it would give the wrong floor.
    w.startPlay();
    // In the shorts shaft the start point (438, 459) is above its floor.
    w.game().map.shorts();
    Player& p = w.player();
    p.x = -438;
    p.y = -459;
    p.velX = p.velY = 0;
    w.ticks(30);
    // Player coordinates are negated world ones, and the body's reference point rests 50 above its
    // feet. A floor top at world y 463.95 therefore gives about -413.95, compared exactly.
    EXPECT_EQ(p.y, -463.95499719175035 + 50);
    EXPECT_FALSE(p.death);
}

TEST(ActiveLayers, RowsAndPayloadsOfTheMainSet) {
    const MapTables& main = test::committedLevel()->main;
    MainLava lava(main.lava);
    ASSERT_EQ(lava.hitboxes.size(), 146u);
    for (std::size_t i = 0; i < lava.hitboxes.size(); ++i) {
        // One comparison covers both sides: row 39 must be hidden and the other 145 must not be.
        EXPECT_EQ(lava.hitboxes[i].hidden, i == 39) << i;
        EXPECT_FALSE(lava.hitboxes[i].extraInfoI.isSet()) << i;
    }
    EXPECT_EQ(lava.hitboxes[21], Hitbox(-751, -2017, 5361, 48));
    MainTeleport tp(main.teleport);
    ASSERT_EQ(tp.hitboxes.size(), 1u);
    EXPECT_EQ(tp.hitboxes[0].extraInfoI.number(), -1444);
    EXPECT_EQ(tp.hitboxes[0].extraInfoII.number(), -7115);
    EXPECT_EQ(tp.hitboxes[0].extraInfoIII.number(), 1);
    MainEnabler en(main.enabler);
    ASSERT_EQ(en.hitboxes.size(), 4u);
    const char* names[] = {"hook", "hookII", "hook", "hookII"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(en.hitboxes[i].hidden);
        EXPECT_EQ(en.hitboxes[i].extraInfoI.text(), names[i]);
        EXPECT_EQ(en.hitboxes[i].extraInfoII, Payload(true));
    }
    EXPECT_EQ(MainCheckpoint(main.checkpoint).hitboxes.size(), 18u);
    EXPECT_TRUE(MainDoor(main.door).hitboxes.empty());
}

TEST(Hitbox, HiddenRowsDrawNothingAndAMissingColourKeepsTheFill) {
    RecordingCanvas c;
    c.setFillStyle("#123456");
    Hitbox(1, 2, 3, 4).draw(c, 10, 20);
    Hitbox(1, 2, 3, 4, true).draw(c, 10, 20, "red");
    Hitbox(5, 6, 7, 8).draw(c, 0, 0, "red");
    // Three draws leave two operations, because the hidden box records none even when given a
    // colour. The first lands at 1 + 10, 2 + 20.
    ASSERT_EQ(c.ops.size(), 2u);
    EXPECT_EQ(c.ops[0].x, 11);
    EXPECT_EQ(c.ops[0].y, 22);
    EXPECT_EQ(std::get<Color>(c.ops[0].paint), (Color{0x12, 0x34, 0x56, 1}));
    EXPECT_EQ(std::get<Color>(c.ops[1].paint), (Color{255, 0, 0, 1}));
}

TEST(Payload, SetMeansAnythingButZeroOrFalse) {
    EXPECT_FALSE(Payload(0.0).isSet());
    EXPECT_FALSE(Payload(false).isSet());
    EXPECT_TRUE(Payload(-1.0).isSet());
    EXPECT_TRUE(Payload(true).isSet());
    EXPECT_TRUE(Payload("hook").isSet());
}

}  // namespace
}  // namespace tc

namespace tc {
namespace {

TEST(NumberText, RoundsHalvesUpwardAndWritesShortestForms) {
    struct Case {
        double v, rounded;
    };
    // Halves go toward positive infinity, so -2.5 gives -2. The value just below 0.5 catches
    // adding 0.5 and flooring, since that sum rounds to 1 in a double; 1e300 catches a detour
    // through an integer type.
    for (Case c : {Case{2.5, 3}, Case{-2.5, -2}, Case{-0.4, 0}, Case{12.5, 13}, Case{-12.5, -12},
                   Case{0.49999999999999994, 0}, Case{-0.5, 0}, Case{1e300, 1e300}})
        EXPECT_EQ(roundHalfUp(c.v), c.rounded) << c.v;
    // Negative zero equals zero in the comparisons above, so only the text can show a stray minus
    // sign.
    EXPECT_EQ(shortestNumber(roundHalfUp(-0.4)), "0");
    EXPECT_EQ(shortestNumber(29.11), "29.11");
    EXPECT_EQ(shortestNumber(-4852), "-4852");
    // The sum is not the double nearest 0.3, so the shortest text that reads back to the same
    // value needs all these digits.
    EXPECT_EQ(shortestNumber(0.1 + 0.2), "0.30000000000000004");
}

}  // namespace
}  // namespace tc
