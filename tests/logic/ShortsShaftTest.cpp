// The shorts shaft: the route replays climb it from its foot into the teleport at its top
// through all eight checkpoints, an unsteady hand still gets up every segment, the ledges and
// lava keep to the shaft, and a respawn at any checkpoint is safe.
#include <gtest/gtest.h>

#include <algorithm>

#include "../../tools/route/RouteCheck.h"
#include "Sanitizer.h"
#include "TestWorld.h"
#include "world/MapLayers.h"

namespace tc {
namespace {

using test::TestWorld;

constexpr double kShaftLeft = 191.14881559970308;
constexpr double kShaftRight = 642.1488155997022;

std::vector<std::vector<ReplayEvent>> shaftSegments() {
    return route::readSegments(TUMBLECRAG_SOURCE_DIR "/replays/shorts");
}

TEST(ShortsShaft, RouteClimbsFromTheFootIntoTheTeleportThroughEveryCheckpoint) {
    const auto segments = shaftSegments();
    ASSERT_GE(segments.size(), 2u);
    for (std::size_t k = 0; k < segments.size(); ++k)
        for (const auto& e : segments[k])  // no no-clip nor any other debug chord
            EXPECT_FALSE(e.kind == ReplayEvent::KeyDown && e.code == "Backslash") << "segment " << k + 1;
    const route::SegmentCheck chain(segments, route::Course::shortsShaft());
    for (std::size_t k = 0; k < segments.size(); ++k) {
        std::string why;
        EXPECT_TRUE(route::didItsPart(chain.plain[k], chain.plain[k].reached, chain.last(k), &why, chain.course))
            << "segment " << k + 1 << ": " << why;
    }
    EXPECT_EQ(chain.plain.back().reached, chain.course.count())
        << "stuck at " << chain.plain.back().x << ", " << chain.plain.back().y;
    EXPECT_EQ(chain.checkpoints, 0xffu) << "checkpoints passed, bit by index";
}

// Every segment, played five times with each event moved by a random -2..+2 ticks, does its
// part in at least four: no jump of the climb hangs on a single frame-perfect input.
TEST(ShortsShaft, EverySegmentSurvivesTwoTicksOfJitterOnEveryEvent) {
#ifdef TUMBLECRAG_SLOW_UNDER_SANITIZER
    GTEST_SKIP() << "five trials of every segment take too long under the sanitizer";
#endif
    const route::SegmentCheck chain(shaftSegments(), route::Course::shortsShaft());
    for (std::size_t k = 0; k < chain.segments.size(); ++k) {
        std::string failures;
        EXPECT_GE(chain.trials(k, 5, &failures), 4) << "segment " << k + 1 << ":" << failures;
    }
}

TEST(ShortsShaft, LedgesStayInsideTheShaftAndLavaKeepsItsBounds) {
    const ShortsGround shaft(test::committedLevel()->shorts.ground);
    const auto& ground = shaft.hitboxes;
    ASSERT_EQ(ground.size(), 37u);
    double top = 1e300, bottom = -1e300;
    for (std::size_t i = 4; i < ground.size(); ++i) {
        const Hitbox& r = ground[i];
        EXPECT_GE(r.x, kShaftLeft) << "ledge " << i;
        EXPECT_LE(r.x + r.width, kShaftRight + 1e-9) << "ledge " << i;
        EXPECT_GT(r.width, 0) << "ledge " << i;
        EXPECT_GE(r.height, 30) << "ledge " << i << " is thin enough for a falling body to pass";
        top = std::min(top, r.y);
        bottom = std::max(bottom, r.y);
    }
    EXPECT_EQ(top, -8600.924340799276);
    EXPECT_EQ(bottom, 266.93249719177936);

    const ShortsLava hazards(test::committedLevel()->shorts.lava);
    const auto& lava = hazards.hitboxes;
    ASSERT_EQ(lava.size(), 18u);
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (const Hitbox& r : lava) {
        minX = std::min(minX, r.x);
        maxX = std::max(maxX, r.x + r.width);
        minY = std::min(minY, r.y);
        maxY = std::max(maxY, r.y + r.height);
    }
    EXPECT_EQ(minX, 91.66145324707031);
    EXPECT_EQ(maxX, 700.3436969970708);
    EXPECT_EQ(minY, -6970.137776168598);
    EXPECT_EQ(maxY, -973.0900034385784);
    EXPECT_EQ(lava.front(), Hitbox(154.8251637394651, -1082.0900028082506, 315, 108.9999993696722));
    EXPECT_EQ(lava.back(), Hitbox(339.5332710358142, -6886.1677882551285, 331.00251510961095, 8.001121593104472));
}

// A checkpoint takes the respawn point wherever the body touches it. From every such place
// that is not inside rock, a respawned player drops onto a ledge and stands there alive, and
// a full jump straight up from that ledge reaches no lava.
TEST(ShortsShaft, ARespawnAnywhereInACheckpointIsSafe) {
    HeadlessOptions options = tc::test::withLevel();
    options.shorts = true;
    TestWorld w(options, false);
    w.startPlay();
    Player& p = w.player();
    const auto marks = w.game().map.checkpoint->hitboxes;
    const auto ground = w.game().map.ground->hitboxes;
    auto inRock = [&](double x, double y) {
        return std::any_of(ground.begin(), ground.end(), [&](const Hitbox& r) {
            return x + 25 > r.x && x - 25 < r.x + r.width && y + 50 > r.y && y - 75 < r.y + r.height;
        });
    };
    int tried = 0;
    for (std::size_t c = 0; c < marks.size(); ++c) {
        const Hitbox& m = marks[c];
        for (double x = m.x - 25; x <= m.x + m.width + 25; x += 20) {
            for (double y = m.y - 50; y <= m.y + m.height + 75; y += 25) {
                p.x = -x;
                p.y = -y;
                if (inRock(x, y) || !body::cornerTouches(body::partBox(p.part(body::kWholeBody), p.x, p.y), m)) continue;
                ++tried;
                p.velX = p.velY = 0;
                p.respawnX = p.x;
                p.respawnY = p.y;
                w.ticks(60);
                ASSERT_FALSE(p.death) << "respawn at " << x << ", " << y << " in checkpoint " << c;
                ASSERT_EQ(p.jump, p.coyoteTime) << "respawn at " << x << ", " << y << " never lands";
                w.down("KeyW");
                w.ticks(80);
                w.up("KeyW");
                w.ticks(10);
                ASSERT_FALSE(p.death) << "jump from the respawn at " << x << ", " << y << " in checkpoint " << c;
                ASSERT_EQ(p.jump, p.coyoteTime);
            }
        }
    }
    EXPECT_GT(tried, 100);
}

}  // namespace
}  // namespace tc
