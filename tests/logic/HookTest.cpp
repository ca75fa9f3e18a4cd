// The two grappling hooks: the head's flight and catch, the edge snap, the pull, the snap of
// an overlong line, lava, and the mouse buttons that fire and release them.
#include <gtest/gtest.h>

#include <cmath>

#include "PlayerWorld.h"

namespace tc {
namespace {

using test::Arena;

const std::string kHookSound = "assets/audio/hook.wav";
const std::string kHit = "assets/audio/hookHit.wav";
const std::string kBreak = "assets/audio/break.wav";

struct HookArena : Arena {
    HookArena() {
        ground() = {Hitbox(-5000, 0, 10000, 500)};
        standAt(0, 0);
        p.hookHeld = p.hookHeldII = true;
    }
    // Puts the pointer (dx, dy) design units from the body's layer position.
    void aimAt(double dx, double dy) {
        km.mousePos = MousePos{-p.x + g.camera.x + dx, -p.y + g.camera.y + dy, 0, 0};
    }
    void button(int b, bool down) {
        PointerEvent e{0, 0, b};
        if (down)
            g.events.mouseDown(e);
        else
            g.events.mouseUp(e);
    }
    // A head sent out from world (x, y) along (tx, ty), not yet attached.
    void flying(Hook& h, double x, double y, double tx, double ty) {
        h.visibility = true;
        h.enabled = false;
        h.motion = true;
        h.fixed = false;
        h.x2 = x;
        h.y2 = y;
        h.trajectory = {tx, ty};
    }
};

TEST(HookHead, OnAnEdgeCountsAsInside) {
    struct Case {
        double x, y;
        bool inside;
    };
    // Row (100, 100, 50, 20).
    for (Case c : {Case{100, 110, true}, Case{150, 110, true}, Case{120, 100, true}, Case{120, 120, true},
                   Case{100, 100, true}, Case{150, 120, true}, Case{99.999, 110, false},
                   Case{150.001, 110, false}, Case{120, 120.001, false}}) {
        HookArena a;
        a.ground() = {Hitbox(100, 100, 50, 20)};
        auto& h = a.g.hook;
        h.visibility = true;
        h.fixed = false;
        h.x2 = c.x;
        h.y2 = c.y;
        h.colide();
        EXPECT_EQ(h.enabled, c.inside) << c.x << ", " << c.y;
        EXPECT_EQ(a.soundCount(kHit), c.inside ? 1 : 0);
    }
}

TEST(HookHead, SnapsToTheNearestEdgeWithTiesGoingToTheLaterChoice) {
    struct Case {
        double x, y;            // head inside the row (0, 0, 100, 40)
        double toX, toY;        // where it ends
        const char* log;        // distances top, bottom, left, right
    };
    for (Case c : {Case{50, 3, 50, 0, "3 37 50 50"},          // near the top: x unchanged
                   Case{10, 10, 0, 10, "10 30 10 90"},        // top and left tie: left
                   Case{50, 20, 50, 40, "20 20 50 50"},       // top and bottom tie: bottom
                   Case{30, 39, 30, 40, "39 1 30 70"},        // near the bottom
                   Case{95, 20, 100, 20, "20 20 95 5"},       // near the right
                   Case{50, 30, 50, 40, "30 10 50 50"}}) {    // bottom nearer than the sides
        HookArena a;
        a.ground() = {Hitbox(0, 0, 100, 40)};
        auto& h = a.g.hook;
        h.x2 = c.x;
        h.y2 = c.y;
        h.fixPos(*a.g.map.ground, 0);
        EXPECT_EQ(h.x2, c.toX) << c.x << ", " << c.y;
        EXPECT_EQ(h.y2, c.toY) << c.x << ", " << c.y;
        EXPECT_TRUE(h.fixed);
        EXPECT_EQ(a.w.host().logLines.back(), c.log);
    }
}

TEST(HookHead, SidesMidwayTieGoesToTheRightEdge) {
    HookArena a;
    a.ground() = {Hitbox(0, 0, 20, 100)};
    auto& h = a.g.hook;
    h.x2 = 10;
    h.y2 = 50;
    h.fixPos(*a.g.map.ground, 0);
    EXPECT_EQ(h.x2, 20);
    EXPECT_EQ(h.y2, 50);
}

TEST(HookFlight, StepsOfOneUnitPassThinWallsAndStopInThickOnes) {
    // The head starts at x 0 and visits x 1, 2, ... 80; the wall starts at x 30.2.
    struct Case {
        double wallWidth;
        bool caught;
        double endX;
    };
    for (Case c : {Case{0.5, false, 80}, Case{0.79, false, 80}, Case{1.0, true, 31.2}, Case{3, true, 30.2}}) {
        HookArena a;
        a.ground() = {Hitbox(30.2, -500, c.wallWidth, 1000)};
        auto& h = a.g.hook;
        a.flying(h, 0, -60, 1, 0);
        h.update();
        EXPECT_EQ(h.enabled, c.caught) << c.wallWidth;
        EXPECT_EQ(h.x2, c.endX) << c.wallWidth;  // snapped onto the nearer face, or a full flight
        EXPECT_EQ(a.soundCount(kHit), c.caught ? 1 : 0);
    }
}

TEST(HookFlight, OverlappingRowsSnapOncePerRowForTheFirstHookOnly) {
    for (bool second : {false, true}) {
        HookArena a;
        a.ground() = {Hitbox(-10, -10, 20, 20), Hitbox(-10, -10, 30, 30)};
        Hook& h = second ? static_cast<Hook&>(a.g.hookII) : a.g.hook;
        h.visibility = true;
        h.fixed = false;
        h.x2 = 0;
        h.y2 = 9;
        h.colide();
        EXPECT_TRUE(h.enabled);
        EXPECT_EQ(a.soundCount(kHit), second ? 1 : 2) << second;
    }
}

TEST(HookLava, BreaksTheHookEvenOverGround) {
    struct Case {
        bool groundUnder;
        bool holds;  // the lava row's extraInfoI set
    };
    for (Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        HookArena a;
        if (c.groundUnder) a.ground() = {Hitbox(40, -500, 100, 1000)};
        a.lava() = {Hitbox(40, -500, 100, 1000, false, c.holds ? Payload(1.0) : Payload(0.0))};
        auto& h = a.g.hook;
        a.flying(h, 0, -60, 1, 0);
        h.update();
        EXPECT_EQ(h.visibility, c.holds);
        EXPECT_EQ(h.enabled, c.holds);
        EXPECT_EQ(a.soundCount(kHit), (c.groundUnder ? 1 : 0) + (c.holds ? 1 : 0));
        EXPECT_EQ(a.soundCount(kBreak), c.holds ? 0 : 1);
    }
}

TEST(HookLine, SnapsWhenLongerThanTwoThousand) {
    for (double dist : {1999.0, 2001.0}) {
        HookArena a;
        auto& h = a.g.hook;
        h.visibility = h.enabled = h.fixed = true;
        h.motion = false;
        // The anchor `dist` units right of the line's start (15 above the reference point).
        h.x2 = dist;
        h.y2 = -65;
        h.update();
        const bool snapped = dist > 2000;
        EXPECT_EQ(h.visibility, !snapped) << dist;
        EXPECT_EQ(a.soundCount(kBreak), snapped ? 1 : 0) << dist;
        EXPECT_NEAR(h.length, dist, 1e-9);
    }
}

TEST(HookPull, HangingStillRestsAbout182BelowTheAnchor) {
    HookArena a;
    auto& h = a.g.hook;
    h.visibility = h.enabled = h.fixed = true;
    h.motion = false;
    h.x2 = 0;
    h.y2 = -400;
    a.p.x = 0;
    a.p.y = 100;  // line start 285 below the anchor, at rest
    double sum = 0;
    int n = 0;
    for (int i = 0; i < 6000; ++i) {
        a.p.update();
        h.update();
        if (i >= 5000) {
            sum += -a.p.y - 15 - h.y2;
            ++n;
        }
    }
    EXPECT_NEAR(sum / n, 182, 1);
    EXPECT_NEAR(a.p.x, 0, 1e-9) << "straight below: no sideways pull";
}

TEST(HookButtons, FireReleaseShiftAndOneAtATime) {
    HookArena a;
    // Shift held: neither fires.
    a.w.down("ShiftLeft");
    a.w.ticks(1);
    a.button(0, true);
    a.button(2, true);
    EXPECT_FALSE(a.g.hook.visibility || a.g.hookII.visibility);
    a.w.up("ShiftLeft");
    a.w.ticks(1);
    // The left button fires the first hook, aimed at the pointer, from the body.
    a.aimAt(300, 0);
    a.button(0, true);
    EXPECT_TRUE(a.g.hook.visibility);
    EXPECT_TRUE(a.g.hook.motion);
    EXPECT_EQ(a.g.hook.x2, -a.p.x);
    EXPECT_NEAR(a.g.hook.trajectory.x, 1, 1e-12);
    EXPECT_EQ(a.soundCount(kHookSound), 1);
    // The right button does nothing while the first line is out.
    a.button(2, true);
    EXPECT_FALSE(a.g.hookII.visibility);
    EXPECT_EQ(a.soundCount(kHookSound), 1);
    // Release with Shift held leaves the line out.
    a.w.down("ShiftLeft");
    a.w.ticks(1);
    a.button(0, false);
    EXPECT_TRUE(a.g.hook.visibility);
    a.w.up("ShiftLeft");
    a.w.ticks(1);
    a.button(0, false);
    EXPECT_FALSE(a.g.hook.visibility);
    EXPECT_EQ(a.soundCount(kBreak), 1);
    // Without the power-up a button does nothing.
    a.p.hookHeldII = false;
    a.button(2, true);
    EXPECT_FALSE(a.g.hookII.visibility);
}

TEST(HookButtons, GrappleTestOffTakesAFiredHookDownAfterItsFirstFlight) {
    HookArena a;
    a.ground() = {Hitbox(40, -500, 100, 1000)};
    a.g.debug.grappleHookTest = false;
    a.aimAt(300, 0);
    a.button(0, true);
    EXPECT_EQ(a.soundCount(kHookSound), 1);
    a.g.hook.update();
    EXPECT_EQ(a.soundCount(kHit), 1) << "the first flight step still catches";
    EXPECT_FALSE(a.g.hook.visibility);
    EXPECT_FALSE(a.g.hook.enabled);
}

TEST(SecondHook, FirstThrowStaysAtTheBodyForOneTick) {
    HookArena a;
    a.aimAt(0, -300);  // straight up
    a.button(2, true);
    auto& h = a.g.hookII;
    h.update();
    EXPECT_EQ(h.x2, -a.p.x);
    EXPECT_EQ(h.y2, -a.p.y);
    EXPECT_EQ(a.w.host().logLines.back(), "0 0");
    h.update();
    EXPECT_NEAR(h.x2, -a.p.x, 1e-9);
    EXPECT_NEAR(h.y2, -a.p.y - 100, 1e-9) << "halfway to 200 units up";
    EXPECT_EQ(h.length, 20);
}

TEST(SecondHook, HoldsTheBodyTwoHundredFromTheAnchorAwayFromThePointer) {
    HookArena a;
    auto& h = a.g.hookII;
    h.visibility = h.enabled = h.fixed = true;
    h.motion = false;
    h.x2 = 0;
    h.y2 = -500;
    a.p.x = 0;
    a.p.y = 400;  // world (0, -400)
    for (int i = 0; i < 400; ++i) {
        a.aimAt(0, -300);  // pointer above the body: hang below the anchor
        a.p.update();
        h.update();
    }
    // 200 below the anchor, sagging by 7 x gravity: the pull that holds the body still.
    EXPECT_NEAR(-a.p.y, -300 + 7 * 1.5, 1e-6);
    EXPECT_NEAR(-a.p.x, 0, 1e-6);
    EXPECT_EQ(a.soundCount(kBreak), 0) << "the second line never snaps";
}

}  // namespace
}  // namespace tc
