// Replays a level designer would run: fly to the testing zone's hook power-up in no-clip
// flight, land on it and wait for the grant; then fire the hook at the rock above and hang.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "TestWorld.h"

namespace tc {
namespace {

HeadlessOptions withReplay(const std::string& name) {
    std::ifstream in(std::string(TUMBLECRAG_SOURCE_DIR) + "/replays/" + name);
    HeadlessOptions o;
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

}  // namespace
}  // namespace tc
