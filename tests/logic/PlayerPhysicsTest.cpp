// The run, jump, wall and ledge model, measured on small rooms built for each case. The
// numbers are the ones level design tunes against.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "PlayerWorld.h"

namespace tc {
namespace {

using test::BodyArena;

const std::string kJumpSound = "assets/audio/jump.wav";
const std::string kWallJumpSound = "assets/audio/wallJump.wav";

// A long flat floor whose top is at world y 0.
Hitbox floorRow() { return Hitbox(-5000, 0, 10000, 500); }

TEST(PlayerRest, GravitySinksTheBodyAndTheGroundPutsItBack) {
    BodyArena a;
    a.standAt(100, 0);
    a.step();  // no ground at all: the body sinks by one tick of gravity
    EXPECT_NEAR(a.p.y, 50 - 1.4955, 1e-12);
    EXPECT_LT(a.p.jump, 5);

    a.ground() = {floorRow()};
    a.standAt(100, 0);
    for (int i = 0; i < 10; ++i) {
        a.step();
        EXPECT_EQ(a.p.y, 50);
        EXPECT_EQ(a.p.velY, 0);
        EXPECT_EQ(a.p.jump, 5);
    }
}

TEST(PlayerJump, TapAndHeldJumpsRiseAndLandOnTime) {
    struct Case {
        bool hold;
        int rise;
        int landingTick;
    };
    for (Case c : {Case{false, 287, 40}, Case{true, 509, 72}}) {
        BodyArena a;
        a.ground() = {floorRow()};
        a.standAt(100, 0);
        a.step();
        a.justPressed("KeyW");
        a.step();  // tick 1, the press
        EXPECT_NEAR(a.p.velY, 29.11, 0.005);
        EXPECT_EQ(a.soundCount(kJumpSound), 1);
        if (!c.hold) a.released("KeyW");
        double top = a.p.y;
        int tick = 1;
        while (a.p.jump != 5 && tick < 200) {
            a.step();
            ++tick;
            top = std::max(top, a.p.y);
        }
        EXPECT_EQ(static_cast<int>(top - 50), c.rise) << (c.hold ? "held" : "tap");
        EXPECT_EQ(tick, c.landingTick) << (c.hold ? "held" : "tap");
        EXPECT_EQ(a.p.y, 50);
        // Still holding the key after the landing does not jump again.
        a.steps(30);
        EXPECT_EQ(a.p.y, 50);
        EXPECT_EQ(a.soundCount(kJumpSound), 1);
    }
}

TEST(PlayerJump, LateJumpAfterWalkingOffIsSilentOnceFalling) {
    struct Case {
        double velY;  // speed when the key goes down, jump window still open
        bool sound;
    };
    for (Case c : {Case{-2, false}, Case{-0.75, false}, Case{-0.5, true}}) {
        BodyArena a;
        a.standAt(100, -1000);
        a.p.jump = 3;
        a.p.velY = c.velY;
        a.justPressed("KeyW");
        a.step();
        EXPECT_EQ(a.soundCount(kJumpSound), c.sound ? 1 : 0) << c.velY;
        EXPECT_NEAR(a.p.velY, (c.velY + 0.7 + 30 - 1.5) * 0.997, 1e-9) << c.velY;
        EXPECT_EQ(a.p.jump, -1);
    }
}

TEST(PlayerRun, SpeedsSettleOnTheGroundAndInTheAir) {
    struct Case {
        const char* key;
        bool onGround;
        double perTick;  // world units to the right per tick
    };
    for (Case c : {Case{"KeyD", true, 16}, Case{"KeyA", true, -16}, Case{"KeyD", false, 22.6667},
                   Case{"KeyA", false, -22.6667}}) {
        BodyArena a;
        if (c.onGround) a.ground() = {floorRow()};
        a.standAt(0, 0);
        a.held(c.key);
        a.steps(120);
        const double before = -a.p.x;
        a.step();
        EXPECT_NEAR(-a.p.x - before, c.perTick, 1e-3) << c.key << (c.onGround ? " ground" : " air");
    }
}

TEST(PlayerFall, IsCappedAtFiftyAndSaysSo) {
    BodyArena a;
    a.standAt(0, -10000);
    int capped = 0;
    for (int i = 0; i < 100; ++i) {
        const double before = a.p.y;
        a.step();
        if (a.p.velY == -50) {
            ++capped;
            EXPECT_EQ(a.p.y - before, -50);
        }
    }
    EXPECT_GT(capped, 40);
    EXPECT_EQ(a.logCount("fixed velocity"), capped);
}

TEST(PlayerFall, SKeyFallsFasterAndSquashes) {
    BodyArena a;
    a.standAt(0, -10000);
    a.p.avgVelY = 0;
    a.held("KeyS");
    a.step();
    EXPECT_NEAR(a.p.velY, (-2 - 1.5) * 0.997, 1e-12);
    EXPECT_NEAR(a.p.avgVelY, (4 + a.p.velY) / 3, 1e-12);
}

// A wall whose face stands at world x 0, to the left or the right of the body.
struct WallCase {
    const char* key;
    bool leftWall;
};

TEST(PlayerWall, SlideSettlesNearThreeUnitsPerTick) {
    for (WallCase c : {WallCase{"KeyA", true}, WallCase{"KeyD", false}}) {
        BodyArena a;
        a.ground() = {c.leftWall ? Hitbox(-1000, -5000, 1000, 10000) : Hitbox(0, -5000, 1000, 10000)};
        a.standAt(c.leftWall ? 25 : -25, 0);
        a.p.jump = -10;
        a.p.velY = -20;
        a.held(c.key);
        a.steps(40);
        const double before = a.p.y;
        a.step();
        EXPECT_NEAR(a.p.y - before, -2.982, 1e-3) << c.key;
        EXPECT_EQ(c.leftWall ? a.p.wallJumpLeft : a.p.wallJumpRight, true);
        EXPECT_EQ(-a.p.x, c.leftWall ? 25 : -25) << "flush against the wall";
        // Only the left wall says so.
        // The first tick only finds the wall; the 40 after it slide.
        EXPECT_EQ(a.logCount("wallslide"), c.leftWall ? 40 : 0) << c.key;
    }
}

TEST(PlayerWall, WallJumpBoostWeakensWithTheCounter) {
    struct Case {
        double counter;
        double velY;  // falling or rising when the key goes down
        double boost;
    };
    for (Case c : {Case{0, -5, 75}, Case{0, 5, 57.69}, Case{1, -5, 33.33}, Case{1, 5, 25.64},
                   Case{1.5, -5, 26.09}, Case{2, -5, 21.43}, Case{2, 5, 16.48}}) {
        for (bool left : {true, false}) {
            BodyArena a;
            a.standAt(0, -3000);
            a.p.jump = -10;
            a.p.velY = c.velY;
            (left ? a.p.wallJumpLeft : a.p.wallJumpRight) = true;
            (left ? a.p.wallJumpAmmountLeft : a.p.wallJumpAmmountRight) = c.counter;
            a.justPressed("KeyW");
            a.step();
            const double boost = a.p.velY / 0.997 + 1.5 - 0.7 - c.velY;
            EXPECT_NEAR(boost, c.boost, 0.005) << c.counter << " " << c.velY << (left ? " left" : " right");
            // Pushed away from the wall, by 60 before the air damping.
            EXPECT_NEAR(a.p.velX, (left ? -60 : 60) * 0.85, 1e-12);
            EXPECT_EQ(a.soundCount(kWallJumpSound), 1);
            EXPECT_EQ(a.p.wallJumpAmmountLeft, left ? c.counter + 0.5 : 1);
            EXPECT_EQ(a.p.wallJumpAmmountRight, left ? 1 : c.counter + 0.5);
        }
    }
}

TEST(PlayerWall, ThreeJumpsOffOneWallAfterTheGroundGrowWeaker) {
    BodyArena a;
    a.ground() = {floorRow()};
    a.standAt(0, 0);
    a.step();  // a ground contact sets both counters to 1
    a.ground().clear();
    std::vector<double> boosts;
    for (int i = 0; i < 3; ++i) {
        a.p.jump = -10;
        a.p.velY = -5;
        a.p.wallJumpLeft = true;
        a.released("KeyW");
        a.justPressed("KeyW");
        a.step();
        boosts.push_back(a.p.velY / 0.997 + 1.5 - 0.7 + 5);
    }
    ASSERT_EQ(boosts.size(), 3u);
    EXPECT_NEAR(boosts[0], 33.33, 0.005);
    EXPECT_NEAR(boosts[1], 26.09, 0.005);
    EXPECT_NEAR(boosts[2], 21.43, 0.005);
}

TEST(PlayerRun, DirectionCapsAreOneSided) {
    struct Case {
        const char* key;
        double velX;
        double expectedBeforeDamping;
    };
    // D turns a fast leftward swing into full rightward speed; A leaves a fast rightward one.
    for (Case c : {Case{"KeyD", 150, -100}, Case{"KeyD", -150, -100}, Case{"KeyA", -150, -146},
                   Case{"KeyA", 150, 100}}) {
        BodyArena a;
        a.standAt(0, -3000);
        a.p.jump = -10;
        a.p.velX = c.velX;
        a.held(c.key);
        a.step();
        EXPECT_NEAR(a.p.velX, c.expectedBeforeDamping * 0.85, 1e-12) << c.key << " " << c.velX;
    }
}

TEST(PlayerLedge, HeightDecidesStepWallOrBlock) {
    // The body's right side starts 1 unit short of a ledge at world x 1000 on a floor at 0 and
    // moves `into` units into it in one tick, with no key held (ground damping 0.5).
    struct Case {
        double height;
        double into;
        bool climbs;
        bool wall;
    };
    for (Case c : {Case{10, 1, true, false}, Case{29, 1, true, false}, Case{30, 4.5, false, false},
                   Case{30, 5, true, false}, Case{48, 4.5, false, false}, Case{48, 6, true, false},
                   // The short strip has sunk by one tick of gravity when the wall pass runs.
                   Case{49, 6, false, true},
                   Case{50, 6, false, true}, Case{80, 6, false, true}}) {
        BodyArena a;
        a.ground() = {floorRow(), Hitbox(1000, -c.height, 1000, c.height + 100)};
        a.standAt(1000 - 26, 0);
        a.p.velX = -2 * (1 + c.into);
        // A low step is climbed over the next few ticks of walking; the others act at once.
        if (c.height < 30) a.held("KeyD");
        a.steps(c.height < 30 ? 10 : 1);
        const bool onLedge = a.p.y == c.height + 50;
        EXPECT_EQ(onLedge, c.climbs) << c.height << " " << c.into;
        EXPECT_EQ(a.p.wallJumpRight, c.wall) << c.height << " " << c.into;
        if (!c.climbs) {
            EXPECT_EQ(-a.p.x, 1000 - 25) << "stopped flush at the ledge";
            EXPECT_EQ(a.p.velX, 0);
        }
    }
}

TEST(PlayerLedge, BlockedBodyCannotWalkUpWithoutAJump) {
    BodyArena a;
    a.ground() = {floorRow(), Hitbox(1000, -40, 3000, 140)};
    a.standAt(975, 0);
    a.held("KeyD");
    a.step();
    EXPECT_NEAR(-a.p.x, 975, 1e-9);
    a.steps(100);
    EXPECT_NEAR(-a.p.x, 975, 1e-9);
    EXPECT_EQ(a.p.y, 50);
    // A jump clears it.
    a.justPressed("KeyW");
    a.step();
    a.released("KeyW");
    a.steps(60);
    EXPECT_EQ(a.p.y, 90);
    EXPECT_GT(-a.p.x, 1000);
}

TEST(PlayerStuck, BodyInsideARowIsPutOutAlongTheFasterAxis) {
    // Row (0, 0, 400, 400); the body's reference point starts at world (200, 200).
    struct Case {
        double velX, velY;
        double worldX, worldY;  // reference point afterwards
        double jump;
    };
    for (Case c : {Case{0, 0, 200, -50, 5}, Case{0, 30, 200, 475, -1}, Case{40, 0, 425, 201.4955, -1},
                   Case{-40, 0, -25, 201.4955, -1}}) {
        BodyArena a;
        a.ground() = {Hitbox(0, 0, 400, 400)};
        a.lava() = {Hitbox(100, 100, 200, 200)};  // nothing else acts in that tick
        a.p.x = -200;
        a.p.y = -200;
        a.p.velX = c.velX;
        a.p.velY = c.velY;
        a.p.jump = 0;
        a.step();
        const double wx = -a.p.x, wy = -a.p.y;
        EXPECT_EQ(wx, c.worldX) << c.velX << " " << c.velY;
        EXPECT_NEAR(wy, c.worldY, 1e-9) << c.velX << " " << c.velY;
        EXPECT_EQ(a.p.jump, c.jump);
        EXPECT_FALSE(a.p.death);
        EXPECT_FALSE(a.p.wallJumpLeft || a.p.wallJumpRight);
    }
}

TEST(PlayerStuck, NarrowRowBetweenTheFeetCornersIsNotStoodOn) {
    BodyArena a;
    a.ground() = {Hitbox(90, 0, 20, 500)};
    a.standAt(100, 0);
    a.steps(20);
    EXPECT_GT(-a.p.y, 100) << "the body fell into the row";
    EXPECT_LT(a.p.velY, -20);
}

TEST(PlayerNoClip, FlightSettlesAtFiftyAndSIgnoresModifiers) {
    struct Case {
        std::vector<std::string> keys;
        double dx, dy;  // world units per tick once settled
    };
    const std::vector<Case> cases{
        {{"KeyD"}, 50, 0},
        {{"KeyA"}, -50, 0},
        {{"KeyW"}, 0, -50},
        {{"Space"}, 0, -50},
        {{"KeyS"}, 0, 50},
        {{"KeyS", "ShiftLeft"}, 0, 0},
        {{"KeyS", "ShiftRight"}, 0, 0},
        {{"KeyS", "AltLeft"}, 0, 0},
        {{"KeyS", "ControlLeft"}, 0, 50},
    };
    for (const auto& c : cases) {
        BodyArena a;
        a.debug.noClip = true;
        a.ground() = {Hitbox(-10000, -10000, 20000, 20000)};
        a.lava() = {Hitbox(-10000, -10000, 20000, 20000)};
        a.standAt(0, 0);
        a.p.jump = 2;
        for (const auto& k : c.keys) a.held(k);
        a.steps(80);
        const double x0 = -a.p.x, y0 = -a.p.y;
        a.step();
        EXPECT_NEAR(-a.p.x - x0, c.dx, 1e-6) << c.keys[0] << " " << c.keys.size();
        EXPECT_NEAR(-a.p.y - y0, c.dy, 1e-6) << c.keys[0] << " " << c.keys.size();
        EXPECT_EQ(a.p.jump, 2);
        EXPECT_FALSE(a.p.death);
    }
}

}  // namespace
}  // namespace tc
