// The scenery behind the rock: the far layers keep the rows and bounds the rest of the game
// relies on, and wherever the camera goes along the route, the open sky of the view shows
// some of the pipes and blocks behind it rather than a bare background.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../../tools/route/RouteCheck.h"
#include "Sanitizer.h"
#include "TestWorld.h"

namespace tc {
namespace {

using test::TestWorld;

struct Bounds {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
};

Bounds boundsOf(const std::vector<Hitbox>& rows) {
    Bounds b;
    for (const Hitbox& r : rows) {
        b.x0 = std::min(b.x0, r.x), b.y0 = std::min(b.y0, r.y);
        b.x1 = std::max(b.x1, r.x + r.width), b.y1 = std::max(b.y1, r.y + r.height);
    }
    return b;
}

TEST(Scenery, PipeLayersKeepTheirListedRowsAndBounds) {
    TestWorld w;
    const Background& s = w.game().Background;
    ASSERT_EQ(s.layer1.size(), 345u);
    ASSERT_EQ(s.layer2.size(), 241u);
    EXPECT_EQ(s.layer1[0], Hitbox(150, 150, 50, 650));
    EXPECT_EQ(s.layer1[195], Hitbox(-10881, -2500, 8624, 38));
    EXPECT_EQ(s.layer1[249], Hitbox(1296, 4548, 53, 1502));
    EXPECT_EQ(s.layer1[344], Hitbox(4348, 3878, 604, 36));
    EXPECT_EQ(s.layer2[0], Hitbox(75, 150, 60, 650));
    EXPECT_EQ(s.layer2[192], Hitbox(-7630, -1948, 1660, 43));
    EXPECT_EQ(s.layer2[240], Hitbox(4324, 1780, 110, 98));
    const Bounds b1 = boundsOf(s.layer1), b2 = boundsOf(s.layer2);
    EXPECT_EQ(b1.x0, -10881);
    EXPECT_EQ(b1.x1, 10222.267848460078);
    EXPECT_EQ(b1.y0, -5340.70794305342);
    EXPECT_EQ(b1.y1, 6050);
    EXPECT_EQ(b2.x0, -7630);
    EXPECT_EQ(b2.x1, 7902);
    EXPECT_EQ(b2.y0, -3977.2575783368857);
    EXPECT_EQ(b2.y1, 4103);
    // Thin bars: the thinner side of every row within the layer's range.
    for (const Hitbox& r : s.layer1) EXPECT_LE(std::min(r.width, r.height), 101);
    for (const Hitbox& r : s.layer2) EXPECT_LE(std::min(r.width, r.height), 140);
}

// Where a view along the route has open sky (no rock, lava, teleport or near panel in front),
// at least a tenth of that sky shows the far layers: the pipes lie where each layer's
// parallax brings the passages into view, not scattered where the camera never looks.
TEST(Scenery, EveryViewAlongTheRouteShowsSomeBehindItsOpenSky) {
#ifdef TUMBLECRAG_SLOW_UNDER_SANITIZER
    GTEST_SKIP() << "the whole route takes too long under the sanitizer";
#endif
    const auto segments = route::readSegments(TUMBLECRAG_SOURCE_DIR "/replays/route");
    ASSERT_GE(segments.size(), 2u);
    std::string clipboard;
    int views = 0;
    for (std::size_t k = 0; k < segments.size(); ++k) {
        RecordingLayerSet layers;
        HeadlessOptions options = tc::test::withLevel();
        options.replay = segments[k];
        options.clipboard = clipboard;
        HeadlessRun run(options, layers);
        Game& g = GameInside::of(run.loop());
        const long end = route::lastTick(segments[k]) + 30;
        // Later segments are judged from the tick their record has put the player in place.
        bool placed = k == 0;
        double lastX = -g.player.x, lastY = -g.player.y;
        for (long t = 1; t <= end; ++t) {
            run.run(1);
            const double px = -g.player.x, py = -g.player.y;
            if (!placed && std::fabs(px - lastX) + std::fabs(py - lastY) > 300) placed = true;
            lastX = px, lastY = py;
            if (!placed || t % 15 != 0) continue;
            const Camera& c = g.camera;
            // The rows that can reach this view, per layer of the picture.
            auto near = [&](const std::vector<Hitbox>& rows, double ox, double oy, std::vector<Hitbox>& out) {
                for (const Hitbox& r : rows)
                    if (!r.hidden && r.x + ox < 2514 && r.x + r.width + ox > 0 && r.y + oy < 1377 &&
                        r.y + r.height + oy > 0)
                        out.push_back(Hitbox(r.x + ox, r.y + oy, r.width, r.height));
            };
            std::vector<Hitbox> front, back;
            near(g.map.ground->hitboxes, c.x, c.y, front);
            near(g.map.lava->hitboxes, c.x, c.y, front);
            near(g.map.teleport->hitboxes, c.x, c.y, front);
            near(g.Background.layer0, c.x, c.y, front);
            for (int n = 1; n <= 6; ++n) near(g.Background.layer(n), c.x / (n + 1), c.y / (n + 1), back);
            auto in = [](const std::vector<Hitbox>& rows, double x, double y) {
                return std::any_of(rows.begin(), rows.end(), [&](const Hitbox& r) {
                    return r.x <= x && x <= r.x + r.width && r.y <= y && y <= r.y + r.height;
                });
            };
            int sky = 0, shown = 0, samples = 0;
            for (double y = 30; y < 1377; y += 60)
                for (double x = 30; x < 2514; x += 60) {
                    ++samples;
                    if (in(front, x, y)) continue;
                    ++sky;
                    shown += in(back, x, y);
                }
            if (sky < samples / 25) continue;  // a view of rock with a sliver of sky
            ++views;
            EXPECT_GE(shown * 10, sky) << "segment " << k + 1 << ", tick " << t << ": " << shown << " of " << sky
                                       << " points of open sky show scenery (camera " << c.x << ", " << c.y << ")";
        }
        clipboard = run.host().clipboard;
    }
    EXPECT_GT(views, 500);
}

}  // namespace
}  // namespace tc
