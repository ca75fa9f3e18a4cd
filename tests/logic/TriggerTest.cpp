// Lava, checkpoints, teleports and power-ups as the body meets them, the restart key, the
// death and respawn timing and the power-up pickup, run tick by tick on the game clock.
#include <gtest/gtest.h>

#include <cmath>

#include "PlayerWorld.h"

namespace tc {
namespace {

using test::Arena;

const std::string kHurt = "assets/audio/hurt.wav";
const std::string kPowerUp = "assets/audio/powerup.wav";

Hitbox floorRow() { return Hitbox(-5000, 0, 10000, 500); }

// The body standing at world x 0 on the floor; a trigger row around its feet, where the
// corners of the body box lie.
Hitbox aroundBody() { return Hitbox(-50, -20, 100, 40); }

TEST(Triggers, LavaAndCheckpointInOneTickKillAndRecordTheSpot) {
    Arena a;
    a.ground() = {floorRow()};
    a.lava() = {aroundBody()};
    a.checkpoint() = {aroundBody()};
    a.standAt(0, 0);
    // The body stands at x 0, so a respawnX equal to p.x after the tick can only come from the
    // checkpoint row.
    a.p.respawnX = 999;
    a.w.ticks(1);
    EXPECT_TRUE(a.p.death);
    EXPECT_EQ(a.p.respawnX, a.p.x);
    EXPECT_EQ(a.p.respawnY, a.p.y);
    EXPECT_EQ(a.soundCount(kHurt), 1);
    // Back on the same spot after the wait, and dead again at once.
    a.w.ticks(31);
    // A second sound proves that the first death ended and a new one began; the death flag alone
    // would look the same if the body had never come back.
    EXPECT_EQ(a.soundCount(kHurt), 2);
    EXPECT_TRUE(a.p.death);
}

TEST(Triggers, HiddenLavaKillsLikeVisibleLava) {
    for (bool hidden : {false, true}) {
        Arena a;
        a.ground() = {floorRow()};
        Hitbox lava = aroundBody();
        lava.hidden = hidden;
        a.lava() = {lava};
        a.standAt(0, 0);
        a.w.ticks(1);
        EXPECT_TRUE(a.p.death) << hidden;
        // Expected for both settings, so p.hidden follows the death and not the lava's own hidden
        // flag.
        EXPECT_TRUE(a.p.hidden) << hidden;
    }
}

TEST(Triggers, DeathStopsTheBodyAndRespawnsAfterHalfASecond) {
    Arena a;
    a.ground() = {floorRow()};
    a.standAt(0, 0);
    // The p coordinates are the world's negated: respawnX -300 is world x 300, hence the -p.x in
    // the last check.
    a.p.respawnX = -300;
    a.p.respawnY = 50;
    // Switched on first, or the check after the death would pass without the death having turned
    // anything off.
    a.g.hook.enabled = a.g.hook.visibility = true;
    a.pressBeforeNextTick("KeyR");
    a.w.ticks(1);
    a.w.up("KeyR");
    EXPECT_TRUE(a.p.death);
    EXPECT_FALSE(a.g.hook.enabled || a.g.hook.visibility);
    const double diedAt = a.w.run.now();
    a.p.velX = 7;  // frozen while dead: no move
    int ticks = 0;
    while (a.p.death) {
        EXPECT_EQ(a.p.x, 0);
        a.w.ticks(1);
        ++ticks;
    }
    // The wait is bounded from both sides: no less than 500 ms on the game clock, and at most 31
    // ticks, which is half a second at about 60 ticks a second plus one tick for the boundary.
    EXPECT_GE(a.w.run.now() - diedAt, 500);
    EXPECT_LE(ticks, 31);
    // velX was set to 7 during the wait, so zero here shows that the respawn clears the speed.
    EXPECT_EQ(a.p.velX, 0);
    EXPECT_NEAR(-a.p.x, 300, 1e-9);
}

// The presses land on ticks 1 and 12 and both start their own wait, so the second respawn comes
// about 11 ticks after the first. Five of those go to running, which leaves about 6 for the last
// loop, well under its limit of 20.
TEST(Triggers, RestartKeyWhileDeadRespawnsTwice) {
    Arena a;
    a.ground() = {floorRow()};
    a.standAt(0, 0);
    a.p.respawnX = -300;
    a.pressBeforeNextTick("KeyR");
    a.w.ticks(1);
    a.w.up("KeyR");
    a.w.ticks(10);
    ASSERT_TRUE(a.p.death);
    a.pressBeforeNextTick("KeyR");
    a.w.ticks(1);
    a.w.up("KeyR");
    EXPECT_EQ(a.soundCount(kHurt), 2);
    // The first wait ends: alive at the respawn point, and free to move.
    while (a.p.death) a.w.ticks(1);
    a.w.down("KeyD");
    a.w.ticks(5);
    EXPECT_TRUE(!a.p.death);
    EXPECT_GT(-a.p.x, 300) << "ran right after the first respawn";
    // The second wait ends: put back on the respawn point with no speed.
    a.w.up("KeyD");
    int ticks = 0;
    while (std::fabs(-a.p.x - 300) > 1e-9 && ticks < 40) {
        a.w.ticks(1);
        ++ticks;
    }
    EXPECT_LT(ticks, 20);
    EXPECT_FALSE(a.p.death);
    EXPECT_EQ(a.p.velX, 0);
    EXPECT_EQ(a.soundCount(kHurt), 2);
}

TEST(Triggers, RestartKeyIgnoresTheEditorModifiers) {
    struct Case {
        const char* modifier;
        bool dies;
    };
    // The side matters: the left Shift and left Alt block the restart, while their right-hand
    // twins do not.
    for (Case c : {Case{"ShiftLeft", false}, Case{"AltLeft", false}, Case{"ShiftRight", true},
                   Case{"ControlLeft", true}, Case{"AltRight", true}}) {
        Arena a;
        a.ground() = {floorRow()};
        a.standAt(0, 0);
        a.w.down(c.modifier);
        a.w.ticks(1);
        a.pressBeforeNextTick("KeyR");
        a.w.ticks(1);
        EXPECT_EQ(a.p.death, c.dies) << c.modifier;
    }
}

TEST(Triggers, TeleportKeepsTheFallAndTheCheckpointMovesANextTick) {
    for (double newVelX : {1.0, 7.0}) {
        Arena a;
        a.teleport() = {Hitbox(-50, -20, 100, 40, false, 3000.0, 500.0, newVelX)};
        // In world terms the destination (3000, 500) is (-3000, -500), the middle of this box,
        // which spans -3100 to -2900 across and -600 to -400 down.
        a.checkpoint() = {Hitbox(-3100, -600, 200, 200)};  // around the destination
        a.standAt(0, 0);
        a.p.jump = -5;
        a.p.velY = -6;
        a.p.velX = -20;
        a.step();
        EXPECT_EQ(a.p.x, 3000);
        EXPECT_EQ(a.p.y, 500);
        EXPECT_EQ(a.p.velX, newVelX);
        // One tick takes 1.5 off velY and scales it by 0.997, so -6 becomes -7.4775; the teleport
        // replaces velX but leaves this alone.
        EXPECT_NEAR(a.p.velY, (-6 - 1.5) * 0.997, 1e-12) << "the fall goes on";
        EXPECT_NE(a.p.respawnX, 3000) << "the checkpoint test ran before the teleport";
        a.step();
        EXPECT_EQ(a.p.respawnX, a.p.x);
        EXPECT_EQ(a.p.respawnY, a.p.y);
    }
}

TEST(Triggers, NoClipActsOnNoRowButRestartStillWorks) {
    Arena a;
    a.g.debug.noClip = true;
    a.lava() = {aroundBody()};
    a.checkpoint() = {aroundBody()};
    a.enabler() = {Hitbox(-50, -20, 100, 40, true, "hook", true)};
    a.standAt(0, 0);
    a.p.respawnX = -200;
    a.w.ticks(3);
    EXPECT_FALSE(a.p.death);
    EXPECT_FALSE(a.p.anim);
    EXPECT_EQ(a.p.respawnX, -200);
    a.pressBeforeNextTick("KeyR");
    // Forty ticks outlast the half-second wait, so the position is read after the respawn.
    a.w.ticks(40);
    EXPECT_NEAR(-a.p.x, 200, 1e-9);
}

struct Pickup {
    const char* name;
    int soundTick;  // about 750 or 1500 ms after the touch
    double r, g, b, gradMin, gradMax;
};

TEST(Pickups, TimelineOfRingsSoundAndGrant) {
    // Tick 1 is the touch, so 750 ms is 45 ticks later, tick 46, and 1500 ms is tick 91.
    for (Pickup c : {Pickup{"hook", 46, 167, 199, 216, 300, 1500}, Pickup{"hookII", 91, 216, 199, 167, 700, 2000}}) {
        Arena a;
        a.ground() = {floorRow()};
        a.enabler() = {Hitbox(-50, -20, 100, 40, true, c.name, true)};
        a.standAt(0, 0);
        int grantTick = 0, soundTick = 0, lastRingTick = 0;
        std::size_t orbs = 0;
        for (int tick = 1; tick <= 200; ++tick) {
            a.w.ticks(1);
            if (!soundTick && a.soundCount(kPowerUp)) soundTick = tick;
            if (!grantTick && (a.p.hookHeld || a.p.hookHeldII)) grantTick = tick;
            if (a.p.orb.size() != orbs) lastRingTick = tick;
            orbs = a.p.orb.size();
            if (tick == 1) {
                EXPECT_EQ(orbs, 8u);
            }
        }
        EXPECT_EQ(lastRingTick, 91) << c.name;
        // 728 is 91 times 8, which fits one ring of eight on each tick from 1 through 91.
        EXPECT_EQ(orbs, 728u) << c.name;
        EXPECT_NEAR(soundTick, c.soundTick, 1) << c.name;
        EXPECT_GE(grantTick, 91) << c.name;
        EXPECT_LE(grantTick, 92) << c.name;
        EXPECT_EQ(a.soundCount(kPowerUp), 1) << c.name;
        const bool first = std::string(c.name) == "hook";
        EXPECT_EQ(a.p.hookHeld, first);
        EXPECT_EQ(a.p.hookHeldII, !first);
        EXPECT_FALSE(a.p.anim);
        auto& d = a.g.gameDisplayer;
        EXPECT_EQ(d.targetR, c.r);
        EXPECT_EQ(d.targetG, c.g);
        EXPECT_EQ(d.targetB, c.b);
        EXPECT_EQ(d.gradMinTarget, c.gradMin);
        EXPECT_EQ(d.gradMaxTarget, c.gradMax);
        EXPECT_TRUE(a.w.host().arrowPointer);
    }
}

TEST(Pickups, OnePickupAtATimeAndDeathDoesNotStopIt) {
    Arena a;
    a.ground() = {floorRow()};
    a.enabler() = {Hitbox(-50, -20, 100, 40, true, "hook", true), Hitbox(-50, -20, 100, 40, true, "hookII", true)};
    a.standAt(0, 0);
    a.p.respawnX = 0;
    // p.y 50 lies above the floor, so the body comes back over the same two rows and can touch
    // them again.
    a.p.respawnY = 50;
    a.w.ticks(20);
    a.pressBeforeNextTick("KeyR");  // die in the middle of the pickup
    a.w.ticks(1);
    a.w.up("KeyR");
    EXPECT_TRUE(a.p.death);
    // This brings the count to 96 ticks, past the grant expected 91 or 92 ticks into the pickup.
    a.w.ticks(75);
    EXPECT_TRUE(a.p.hookHeld) << "granted on time through the death";
    EXPECT_FALSE(a.p.hookHeldII) << "ignored while the first pickup ran";
    // Still touching the second row after the grant: its own pickup starts.
    a.w.ticks(1);
    EXPECT_TRUE(a.p.anim);
    a.w.ticks(100);
    EXPECT_TRUE(a.p.hookHeldII);
    // Both pickups add their 728 orbs to the same list, and the death during the first one costs
    // none of them.
    EXPECT_EQ(a.p.orb.size(), 2 * 728u);
    a.pressBeforeNextTick("KeyR");
    a.w.ticks(40);
    EXPECT_TRUE(a.p.hookHeld && a.p.hookHeldII);
}

}  // namespace
}  // namespace tc
