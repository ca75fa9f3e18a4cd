// The orbs of a power-up pickup: their swing through the player, when they hide, the push
// that sends late ones away, and how they are drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PlayerWorld.h"

namespace tc {
namespace {

using test::Arena;

// One ring around a player standing still, as a pickup's last tick of rings spawns it.
void spawnOneRing(Arena& a) {
    a.standAt(0, 0);
    a.ground() = {Hitbox(-5000, 0, 10000, 500)};
    a.p.anim = true;
    a.p.orbAlpha = 0.005;
    a.p.update();
    ASSERT_EQ(a.p.orb.size(), 8u);
}

TEST(Orbs, HideInTheir163rdTo166thUpdateAroundAStillPlayer) {
    Arena a;
    spawnOneRing(a);
    std::vector<int> hiddenAt(8, 0);
    for (int n = 1; n <= 300; ++n) {
        for (std::size_t i = 0; i < 8; ++i) {
            a.p.orb[i].update();
            if (a.p.orb[i].hidden && !hiddenAt[i]) hiddenAt[i] = n;
        }
    }
    // Ring order: diagonal, up, down, diagonal, right, left, diagonal, diagonal.
    EXPECT_EQ(hiddenAt, (std::vector<int>{166, 163, 163, 166, 163, 163, 166, 166}));
}

TEST(Orbs, NewOrbGrowsFromNothing) {
    Arena a;
    spawnOneRing(a);
    const Orb& diagonal = a.p.orb[0];
    EXPECT_EQ(diagonal.avgSize, 0);
    a.p.orb[0].update();
    EXPECT_NEAR(diagonal.avgSize, 15, 0.1);
    EXPECT_EQ(diagonal.color, "rgba(255,255,255,1)");
}

TEST(Orbs, PullWeakensThenTurnsIntoAPush) {
    Arena a;
    Orb orb(1000, 1000, 20, a.p, a.g.drawUtils);
    std::vector<double> factor;  // velChange + 0.1 as the next update will use it
    std::vector<double> velChange;
    for (int n = 1; n <= 600; ++n) {
        factor.push_back(orb.velChange + 0.1);
        orb.update();
        velChange.push_back(orb.velChange);
    }
    EXPECT_NEAR(velChange[0], 1.994, 1e-12);
    EXPECT_GT(velChange[547], 0);  // after 548 updates
    EXPECT_LT(velChange[548], 0);  // after 549
    EXPECT_GE(factor[596], 0);     // the 597th update still pulls
    EXPECT_LT(factor[597], 0);     // the 598th pushes
}

TEST(Orbs, NoneVisibleFromThe257thTickAfterTheTouch) {
    Arena a;
    a.ground() = {Hitbox(-5000, 0, 10000, 500)};
    a.enabler() = {Hitbox(-50, -20, 100, 40, true, "hook", true)};
    a.standAt(0, 0);
    auto visible = [&] {
        int n = 0;
        for (const auto& o : a.p.orb) n += !o.hidden;
        return n;
    };
    a.w.ticks(256);
    EXPECT_GT(visible(), 0);
    a.w.ticks(1);
    EXPECT_EQ(visible(), 0);
    // Still ones, hidden for good: nothing reaches the orb layer.
    a.w.ticks(400);
    EXPECT_EQ(visible(), 0);
    for (const auto& op : a.w.layers.balls.ops) EXPECT_EQ(op.kind, DrawOp::Resize);
}

TEST(Orbs, DrawAsDiscsOnTheOrbLayerUnlessHiddenOrNotANumber) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double x, y;
        bool hidden;
        bool drawn;
    };
    for (Case c : {Case{100, 50, false, true}, Case{100, 50, true, false}, Case{nan, 50, false, false},
                   Case{100, std::numeric_limits<double>::infinity(), false, false}}) {
        Arena a;
        Orb orb(c.x, c.y, 20, a.p, a.g.drawUtils, "rgba(255,255,255,1)");
        orb.avgSize = 12;
        orb.hidden = c.hidden;
        auto& balls = a.w.layers.balls;
        balls.clear();
        orb.Draw(balls, 300, 200);
        ASSERT_EQ(balls.ops.size(), c.drawn ? 1u : 0u) << c.x << " " << c.y << " " << c.hidden;
        if (c.drawn) {
            EXPECT_EQ(balls.ops[0].kind, DrawOp::Disc);
            EXPECT_EQ(balls.ops[0].x, 200);
            EXPECT_EQ(balls.ops[0].y, 150);
            EXPECT_EQ(balls.ops[0].w, 12);
            EXPECT_EQ(std::get<Color>(balls.ops[0].paint), (Color{255, 255, 255, 1}));
        }
    }
}

}  // namespace
}  // namespace tc
