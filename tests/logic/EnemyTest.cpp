// Enemies: the spawner as the game builds it (off) and as a test builds it (on), and the
// enemy's steering, jumps, wall jumps and collision passes on small hand-made maps.
#include <gtest/gtest.h>

#include "TestWorld.h"

namespace tc {
namespace {

using test::TestWorld;

TEST(Spawner, TheGameBuildsItOffSoNoEnemyEverExists) {
    TestWorld w;
    w.startPlay();
    w.ticks(30);
    EXPECT_TRUE(w.game().enemy.value.empty());
}

TEST(Spawner, OnPlacesOneEnemyOnThePlayersStart) {
    TestWorld w;
    Spawn on(w.game().enemyLinks());
    ASSERT_EQ(on.value.size(), 1u);
    EXPECT_EQ(on.value[0].x, -438);
    EXPECT_EQ(on.value[0].y, -509);
}

// A world of one floor (world y 0 to 100) and no teleport, with the player parked where the
// test says and an enemy built by a spawner that spawns.
struct Arena : TestWorld {
    Arena() {
        startPlay();
        game().map.ground->hitboxes = {Hitbox(-1000, 0, 2000, 100)};
        game().map.teleport->hitboxes.clear();
        spawn.value[0].x = 0;
        spawn.value[0].y = kStanding;
        player().x = 0;
        player().y = kStanding;
        soundsBefore = host().sounds.size();
    }
    static constexpr double kStanding = 50;  // feet on the floor's top
    Enemy& e() { return spawn.value[0]; }
    // Sounds since the arena was set up (the start of play primes every effect once).
    int sounds(const std::string& path) const {
        int n = 0;
        for (std::size_t i = soundsBefore; i < run.host().sounds.size(); ++i) n += run.host().sounds[i].path == path;
        return n;
    }
    Spawn spawn{game().enemyLinks()};
    std::size_t soundsBefore = 0;
};

TEST(EnemySteering, RunsTowardThePlayerUpToItsCap) {
    struct Case {
        double enemyX, velX, playerX, expectedVelX;
    };
    const Case cases[] = {
        {10, 0, 0, -3.5 * 0.85},      // left of the player on screen: steer right
        {-10, 0, 0, 3.5 * 0.85},      // right of it: steer left
        {0, 20, 0, 20 * 0.85},        // level with it: damping alone
        {10, -99, 0, -100 * 0.85},    // capped
        {-10, 99, 0, 100 * 0.85},
        {10, 150, 0, -100 * 0.85},    // any speed beyond the cap snaps to full speed right
    };
    for (const auto& c : cases) {
        Arena w;
        w.e().x = c.enemyX;
        w.e().velX = c.velX;
        w.player().x = c.playerX;
        w.e().updateVelocity();
        EXPECT_DOUBLE_EQ(w.e().velX, c.expectedVelX) << c.enemyX << " " << c.velX;
    }
}

TEST(EnemyJumps, LowerThanThePlayerOnGroundJumpsWithTheSound) {
    Arena w;
    w.e().update();  // settles on the floor: a ground contact opens the jump window
    ASSERT_EQ(w.e().jump, 5);
    ASSERT_EQ(w.e().velY, 0);
    w.player().y = 500;  // the player stands higher
    w.e().update();
    EXPECT_NEAR(w.e().velY, (0.7 + 30 - 1.5) * 0.997, 1e-12);
    EXPECT_EQ(w.sounds("assets/audio/jump.wav"), 1);
    EXPECT_EQ(w.e().jump, -1);  // the tracking cleared it, the move lowered it
    EXPECT_TRUE(w.logged("0 0"));  // the enemy's x and the player's
}

TEST(EnemyJumps, AlreadyFallingInsideTheWindowJumpsSilently) {
    Arena w;
    w.e().y = 2000;  // far above the floor, still lower than the player
    w.player().y = 5000;
    w.e().velY = -5;
    w.e().jump = 3;
    w.e().updateVelocity();
    EXPECT_NEAR(w.e().velY, (-5 + 0.7 + 30 - 1.5) * 0.997, 1e-12);
    EXPECT_EQ(w.sounds("assets/audio/jump.wav"), 0);
}

TEST(EnemyJumps, LevelWithOrAboveThePlayerNeverJumps) {
    for (double playerY : {50.0, -300.0}) {
        Arena w;
        w.e().jump = 5;
        w.player().y = playerY;
        w.e().updateVelocity();
        EXPECT_NEAR(w.e().velY, -1.5 * 0.997, 1e-12);
        EXPECT_EQ(w.e().jump, 5);
        EXPECT_EQ(w.sounds("assets/audio/jump.wav"), 0);
    }
}

TEST(EnemyJumps, WallJumpsWeakenOffTheSameWallAndPushAway) {
    Arena w;
    w.e().y = 2000;
    w.player().y = 5000;
    // First wall jump of the run, counter 0: the full boost of 75 when falling.
    w.e().wallJumpLeft = true;
    w.e().velY = -1;
    w.e().updateVelocity();
    EXPECT_NEAR(w.e().velY, (-1 + 0.7 + 75 - 1.5) * 0.997, 1e-9);
    EXPECT_NEAR(w.e().velX, -60 * 0.85, 1e-12);
    EXPECT_EQ(w.e().wallJumpAmmountLeft, 0.5);
    EXPECT_EQ(w.e().wallJumpAmmountRight, 1);
    EXPECT_EQ(w.sounds("assets/audio/wallJump.wav"), 1);
    // Off the right wall while rising, counter 1: boost 33.33 divided by 1.3.
    w.e().wallJumpLeft = false;
    w.e().wallJumpRight = true;
    w.e().velX = 0;
    w.e().velY = 10;
    w.e().updateVelocity();
    EXPECT_NEAR(w.e().velY, (10 + 0.7 + (30 / 0.9) / 1.3 - 1.5) * 0.997, 1e-9);
    EXPECT_NEAR(w.e().velX, 60 * 0.85, 1e-12);
    EXPECT_EQ(w.e().wallJumpAmmountRight, 1.5);
    EXPECT_EQ(w.e().wallJumpAmmountLeft, 1);
}

TEST(EnemyPhysics, FastFallKeyCapsAndDamping) {
    Arena w;
    w.e().y = 2000;
    w.down("KeyS");
    w.ticks(2);  // the player's fast-fall key acts on enemies too
    w.e().velY = -49;
    w.e().updateVelocity();
    EXPECT_EQ(w.e().velY, -50);
    EXPECT_TRUE(w.logged("fixed velocity"));
    EXPECT_NEAR(w.e().avgVelY, (4 - 50) / 3.0, 1e-12);
    // A step after a ground contact damps with the ground's friction; the hook's while the
    // player's first hook holds.
    w.up("KeyS");
    w.ticks(2);
    w.e().velX = 10;
    w.e().jump = 5;
    w.e().updateVelocity();
    EXPECT_DOUBLE_EQ(w.e().velX, 8);
    w.e().jump = 0;
    w.game().hook.enabled = true;
    w.e().velX = 10;
    w.e().updateVelocity();
    EXPECT_DOUBLE_EQ(w.e().velX, 9.5);
}

TEST(EnemyCollision, StuckInsideIsPushedOutAlongTheFasterAxisAndNothingElseActs) {
    struct Case {
        double velX, velY;  // the speeds the step moves with
        double x, y, velXAfter, velYAfter;
        double jump;
    };
    // A block from (-5000, -5000) to (5000, 5000) and a teleport over the same place; the
    // enemy, above the player so it does not jump, is deep inside the block.
    const Case cases[] = {
        {50, 0, -5025, 0, 0, 0, -1},   // moving left: out past the right edge
        {-50, 0, 5025, 0, 0, 0, -1},   // moving right: out past the left edge
        {0, 20, 0, -5075, 0, 0, -1},   // rising: out below
        {0, -20, 0, 5050, 0, 0, 5},    // falling: on top, jump window open
        {30, -20, -5025, -20, 0, -20, -1},
    };
    for (const auto& c : cases) {
        Arena w;
        w.game().map.ground->hitboxes = {Hitbox(-5000, -5000, 10000, 10000)};
        w.game().map.teleport->hitboxes = {Hitbox(-5000, -5000, 10000, 10000, false, 777.0, 888.0, 9.0)};
        w.e().x = 0;
        w.e().y = 0;
        w.player().x = 0;
        w.player().y = -100;
        w.e().velX = c.velX / 0.85;  // what the damping leaves is the speed it moves with
        w.e().velY = c.velY / 0.997 + 1.5;
        w.e().update();
        SCOPED_TRACE(testing::Message() << c.velX << " " << c.velY);
        EXPECT_NEAR(w.e().x, c.x, 1e-9);
        EXPECT_NEAR(w.e().y, c.y, 1e-9);
        EXPECT_NEAR(w.e().velX, c.velXAfter, 1e-9);
        EXPECT_NEAR(w.e().velY, c.velYAfter, 1e-9);
        EXPECT_EQ(w.e().jump, c.jump);
    }
}

TEST(EnemyCollision, WallsLandingAndTeleport) {
    Arena w;
    // A wall whose right face stands just left of the enemy's left strip.
    w.game().map.ground->hitboxes.push_back(Hitbox(-200, -300, 180, 400));
    w.e().x = 0;
    w.e().y = 200;  // in the air, left strip against the wall's right face
    w.player().y = 5000;
    w.e().velX = 10;
    w.e().update();
    EXPECT_TRUE(w.e().wallJumpLeft);
    EXPECT_EQ(w.e().x, -(-200 + 180) - 25);
    EXPECT_EQ(w.e().velX, 0);
    // A teleport moves it exactly as it moves the player.
    w.game().map.ground->hitboxes = {};
    w.game().map.teleport->hitboxes = {Hitbox(-100, -400, 200, 200, false, -6000.0, -700.0, 12.0)};
    w.e().x = 0;
    w.e().y = 300;
    w.e().velX = 0;
    w.e().velY = 0;
    w.player().y = -1000;
    w.e().update();
    EXPECT_EQ(w.e().x, -6000);
    EXPECT_EQ(w.e().y, -700);
    EXPECT_EQ(w.e().velX, 12);
}

TEST(EnemyCollision, NarrowGroundBetweenTheFeetsEndsIsNotSeen) {
    Arena w;
    w.game().map.ground->hitboxes = {Hitbox(-5, 0, 10, 100)};  // inside the 40-wide bottom strip
    w.e().y = 50;
    w.player().y = 50;
    const double before = w.e().y;
    w.e().update();
    EXPECT_LT(w.e().y, before);  // it falls through
    EXPECT_LT(w.e().jump, 1);
}

TEST(EnemyInPlay, ChasesThePlayerThroughTheFrameLoop) {
    TestWorld w;
    w.startPlay();
    // A spawner that spawns, in the game's own place, chases the walking player.
    w.game().enemy.value.emplace_back(-438, -509, w.game().enemyLinks());
    const double start = w.game().enemy.value[0].x;
    w.down("KeyD");
    w.ticks(60);
    EXPECT_LT(w.game().enemy.value[0].x, start - 100);  // moved right on screen after the player
    bool drawn = false;
    for (const auto& op : w.layers.gameScreen.ops) {
        const Color* c = std::get_if<Color>(&op.paint);
        drawn |= c && *c == *parseColor("#cf9f9f");
    }
    EXPECT_TRUE(drawn);
}

}  // namespace
}  // namespace tc
