// The bucket grid over a layer's rows: it must find every row a box touches, in row order, so
// that collisions, triggers, hooks and drawing come out exactly as a walk over every row.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "TestWorld.h"
#include "headless/State.h"
#include "world/GroundGrid.h"
#include "world/RowLayer.h"
#include "world/MapLayers.h"

namespace tc {
namespace {

using test::TestWorld;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The touch tests the grid must serve, edges included, from the same sums: the collision
// passes' (a row of negative size spans nothing) and the drawing's (a negative size extends
// the rectangle the other way). A value that is not a number touches nothing.
bool touches(const Hitbox& r, const GridBox& b) {
    const bool passes = r.x <= b.right && r.x + r.width >= b.left && r.y <= b.bottom && r.y + r.height >= b.top;
    const double xs[] = {r.x, r.x + r.width}, ys[] = {r.y, r.y + r.height};
    if (std::isnan(xs[1]) || std::isnan(ys[1]) || std::isnan(xs[0]) || std::isnan(ys[0])) return passes;
    const bool drawn = std::min(xs[0], xs[1]) <= b.right && std::max(xs[0], xs[1]) >= b.left &&
                       std::min(ys[0], ys[1]) <= b.bottom && std::max(ys[0], ys[1]) >= b.top;
    return passes || drawn;
}

// The grid's candidates are ascending, without repeats, and hold every touching row.
void expectFindsEveryTouch(const GroundGrid& grid, const std::vector<Hitbox>& rows, const GridBox& box) {
    const std::vector<std::uint32_t> near = grid.near(box);
    for (std::size_t k = 1; k < near.size(); ++k) ASSERT_LT(near[k - 1], near[k]);
    std::vector<std::uint32_t> want;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (touches(rows[i], box)) want.push_back(std::uint32_t(i));
    std::vector<std::uint32_t> found;
    for (std::uint32_t i : near)
        if (touches(rows[i], box)) found.push_back(i);
    EXPECT_EQ(found, want) << "box " << box.left << " " << box.top << " " << box.right << " " << box.bottom;
}

TEST(GroundGrid, FindsEveryRowABoxTouchesOnTheMainLevel) {
    const MainGround ground(test::committedLevel()->main.ground);
    const std::vector<Hitbox>& rows = ground.hitboxes.all();
    const GroundGrid grid(rows);
    EXPECT_EQ(grid.cellSize(), GroundGrid::kCellSize);

    std::vector<GridBox> boxes;
    // Boxes whose edges lie exactly on row edges and cell edges: the cases an off-by-one in the
    // cell ranges would miss.
    for (std::size_t i = 0; i < rows.size(); i += 7) {
        const Hitbox& r = rows[i];
        boxes.push_back({r.x + r.width, r.y, r.x + r.width + 50, r.y + 125});  // on the right face
        boxes.push_back({r.x - 50, r.y - 125, r.x, r.y});                      // on the top-left corner
        boxes.push_back({r.x, r.y + r.height, r.x, r.y + r.height});           // a point on the bottom edge
    }
    for (double c = -20480; c <= 20480; c += 256) boxes.push_back({c, c / 2, c, c / 2 + 125});
    // Random body-sized and larger boxes over the whole level and beyond it.
    std::mt19937_64 rng(12);
    std::uniform_real_distribution<double> pos(-30000, 30000), size(0, 3000);
    for (int k = 0; k < 3000; ++k) {
        const double x = pos(rng), y = pos(rng) / 2, w = k % 3 ? 50 : size(rng), h = k % 3 ? 125 : size(rng);
        boxes.push_back({x, y, x + w, y + h});
    }
    boxes.push_back({-1e12, -1e12, 1e12, 1e12});  // the whole level
    boxes.push_back({-kInf, -kInf, kInf, kInf});
    for (const GridBox& b : boxes) expectFindsEveryTouch(grid, rows, b);

    // A box with a value that is not a number touches nothing.
    EXPECT_TRUE(grid.near({kNaN, 0, 50, 125}).empty());
    EXPECT_TRUE(grid.near({0, 0, 50, kNaN}).empty());
}

TEST(GroundGrid, OddRowsStayExact) {
    struct Case {
        const char* what;
        std::vector<Hitbox> rows;
    };
    const std::vector<Case> cases{
        {"no rows", {}},
        {"negative sizes", {Hitbox(100, 100, -300, -50), Hitbox(-700, 0, 40, 40)}},
        {"zero sizes", {Hitbox(0, 0, 0, 0), Hitbox(256, 256, 0, 10)}},
        {"an endless row", {Hitbox(0, 0, kInf, 10), Hitbox(-5000, -5000, 10, 10)}},
        {"rows that are not numbers", {Hitbox(kNaN, 0, 10, 10), Hitbox(0, 0, 10, kNaN), Hitbox(5, 5, 10, 10)}},
        {"rows a world apart", {Hitbox(-1e300, -1e300, 10, 10), Hitbox(1e300, 1e300, 10, 10), Hitbox(0, 0, 1, 1)}},
        {"one vast row over many small ones",
         [] {
             std::vector<Hitbox> rows{Hitbox(-1e7, -1e7, 2e7, 2e7)};
             for (int i = 0; i < 400; ++i) rows.emplace_back(i * 300.0, (i % 20) * 300.0, 200, 200);
             return rows;
         }()},
    };
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> pos(-8000, 130000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GroundGrid grid(c.rows);
        // However far apart the rows lie, the grid stays small.
        EXPECT_LE(grid.columns() * grid.cellRows(), std::size_t(1) << 18);
        std::vector<GridBox> boxes{{-kInf, -kInf, kInf, kInf}, {-1e300, -1e300, -1e300, -1e300},
                                   {1e300, 1e300, 1e300, 1e300}, {5, 5, 5, 5}, {-200, 50, -199, 50}};
        for (const Hitbox& r : c.rows) boxes.push_back({r.x, r.y, r.x, r.y});
        for (int k = 0; k < 500; ++k) {
            const double x = pos(rng), y = pos(rng) / 20;
            boxes.push_back({x, y, x + 50, y + 125});
        }
        for (const GridBox& b : boxes) expectFindsEveryTouch(grid, c.rows, b);
    }
}

// A point that jumps to the right of every row it lands in, as a snapping hook tip does: the
// walk must act on exactly the rows, in the order, that a walk over every row acts on.
TEST(GroundGrid, AWalkFollowsTheBoxWhenAVisitMovesIt) {
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> pos(0, 4000), size(10, 900);
    for (int round = 0; round < 200; ++round) {
        std::vector<Hitbox> rows;
        for (int i = 0; i < 60; ++i) rows.emplace_back(pos(rng), pos(rng), size(rng), size(rng));
        const GroundGrid grid(rows);
        const double x0 = pos(rng), y0 = pos(rng);

        auto run = [&](bool useGrid) {
            double x = x0, y = y0;
            std::vector<std::size_t> acted;
            auto visit = [&](std::size_t i) {
                const Hitbox& r = rows[i];
                if (r.x <= x && x <= r.x + r.width && r.y <= y && y <= r.y + r.height) {
                    acted.push_back(i);
                    x = r.x + r.width;  // to the right edge: still touching, and maybe in the next
                    y += 1;
                }
                return acted.size() == 25;  // the walk can also be stopped early
            };
            if (useGrid) {
                grid.walk([&] { return GridBox{x, y, x, y}; }, visit);
            } else {
                for (std::size_t i = 0; i < rows.size(); ++i)
                    if (visit(i)) break;
            }
            return std::make_tuple(x, y, acted);
        };
        ASSERT_EQ(run(true), run(false)) << "round " << round;
    }
}

TEST(GroundGrid, ALayerRebuildsItsGridAfterAnyChange) {
    RowLayer layer;
    const GridBox farAway{5000, 5000, 5050, 5125};
    // The rows near the box that touch it, as a collision pass would find them.
    auto touching = [&] {
        std::vector<std::uint32_t> out;
        for (std::uint32_t i : layer.grid().near(farAway))
            if (touches(layer.hitboxes[i], farAway)) out.push_back(i);
        return out;
    };
    layer.hitboxes = {Hitbox(0, 0, 100, 100)};
    EXPECT_TRUE(touching().empty());
    layer.hitboxes.push_back(Hitbox(5000, 5000, 10, 10));
    EXPECT_EQ(touching(), (std::vector<std::uint32_t>{1}));
    layer.hitboxes[1].x = -9000;  // written in place
    EXPECT_TRUE(touching().empty());
    layer.hitboxes[1].x = 5040;
    EXPECT_EQ(touching(), (std::vector<std::uint32_t>{1}));
    layer.hitboxes = {Hitbox(5010, 5010, 1, 1), Hitbox(0, 0, 1, 1)};  // same size, new rows
    EXPECT_EQ(touching(), (std::vector<std::uint32_t>{0}));
    layer.hitboxes.pop_back();
    layer.hitboxes.pop_back();
    EXPECT_TRUE(touching().empty());
}

// The fill a canvas ends with and the rectangles that reach it, as the display list keeps them.
struct Drawn {
    std::vector<DrawOp> rects;
    Paint fill;
};
Drawn reaching(const RecordingCanvas& c) {
    Drawn d{{}, c.fill()};
    for (const DrawOp& op : c.ops) {
        if (op.kind != DrawOp::Rect) continue;
        const double s = op.scale;
        if ((op.x + op.w) * s <= 0 || (op.y + op.h) * s <= 0 || op.x * s >= c.width() || op.y * s >= c.height())
            continue;
        d.rects.push_back(op);
    }
    return d;
}

TEST(GroundGrid, ALayerDrawsEveryRowThatReachesTheCanvasAndNoFarOne) {
    const MainGround ground(test::committedLevel()->main.ground);
    MainLava lava(test::committedLevel()->main.lava);
    lava.hitboxes[3].extraInfoI = Payload(true);  // a row in the other colour
    struct View {
        double camX, camY, scale;
        int w, h;
    };
    for (const View& v : {View{438, 509, 1, 2514, 1377}, View{-3000, 2000, 0.5, 800, 600},
                          View{12000, -300, 2.25, 1920, 1080}, View{438, 509, 0.05, 1280, 720},
                          View{-1e12, 0, 1, 800, 600}, View{438, 509, kNaN, 800, 600}}) {
        for (const MapLayer* layer : {static_cast<const MapLayer*>(&ground), static_cast<const MapLayer*>(&lava)}) {
            RecordingCanvas culled, every;
            for (RecordingCanvas* c : {&culled, &every}) {
                c->setSize(v.w, v.h);
                c->setScale(v.scale);
                c->setFillStyle("#123456");
            }
            layer->drawLayer(culled, v.camX, v.camY);
            // The same rows one by one, every row through its own draw.
            for (const Hitbox& h : layer->hitboxes)
                h.draw(every, v.camX, v.camY,
                       layer == &ground ? Ink("#0f0f0f") : (h.extraInfoI.isSet() ? Ink("#300000") : Ink("#700000")));
            const Drawn a = reaching(culled), b = reaching(every);
            ASSERT_EQ(a.rects.size(), b.rects.size()) << v.camX << " " << v.scale;
            for (std::size_t i = 0; i < a.rects.size(); ++i) {
                EXPECT_EQ(a.rects[i].x, b.rects[i].x);
                EXPECT_EQ(a.rects[i].y, b.rects[i].y);
                EXPECT_EQ(std::get<Color>(a.rects[i].paint), std::get<Color>(b.rects[i].paint));
            }
            EXPECT_EQ(std::get<Color>(a.fill), std::get<Color>(b.fill));
            if (v.scale == 1 && v.camX == 438) {
                EXPECT_LT(culled.ops.size(), every.ops.size() / 4);  // the far rows are skipped
            }
        }
    }
}

// Hundreds of seconds of random play through the main level with an enemy and both hooks: a
// game whose layers keep every row in one cell (each walk visits every row, the plain scan)
// and one with the real grid must write the same trace row after every tick.
TEST(GroundGrid, RandomPlayGivesTheSameTraceAsTheFullScan) {
    TestWorld grid(HeadlessOptions{}, false), full(HeadlessOptions{}, false);
    for (TestWorld* w : {&grid, &full}) {
        w->host().keepLog = false;
        w->startPlay();
        Game& g = w->game();
        g.player.hookHeld = g.player.hookHeldII = true;
        g.enemy.value.emplace_back(-438, -509, g.enemyLinks());
    }
    {
        Map& m = full.game().map;
        for (MapLayer* layer : {m.ground.get(), m.lava.get(), m.teleport.get(), m.checkpoint.get(), m.enabler.get()})
            layer->setGridCellSize(1e300);
    }
    const char* keys[] = {"KeyA", "KeyD", "KeyW", "KeyS", "Space", "KeyR"};
    std::mt19937_64 rng(2024);
    std::uniform_real_distribution<double> unit(0, 1);
    std::uniform_real_distribution<double> worldX(-20000, 17000), worldY(-9000, 9500);
    int differing = 0;
    for (int tick = 0; tick < 12000 && differing == 0; ++tick) {
        // Every two seconds somewhere else in the level, so that most of its rows take part.
        if (tick % 120 == 0) {
            const double x = worldX(rng), y = worldY(rng);
            for (TestWorld* w : {&grid, &full}) {
                Player& p = w->game().player;
                p.x = p.respawnX = -x;
                p.y = p.respawnY = -y;
                for (Enemy& e : w->game().enemy.value) {
                    e.x = -x + 300;
                    e.y = -y;
                }
            }
        }
        for (const char* key : keys) {
            if (unit(rng) >= 0.08) continue;
            const bool down = unit(rng) < 0.6;
            for (TestWorld* w : {&grid, &full}) (down ? w->down(key) : w->up(key));
        }
        if (unit(rng) < 0.05) {
            const PointerEvent e{unit(rng) * 800, unit(rng) * 600, unit(rng) < 0.5 ? 0 : 2};
            const bool press = unit(rng) < 0.5;
            for (TestWorld* w : {&grid, &full}) {
                const WindowEvents& ev = w->game().events;
                ev.pointerMove(e);
                press ? ev.mouseDown(e) : ev.mouseUp(e);
            }
        }
        grid.ticks(1);
        full.ticks(1);
        const std::string a = traceRow(grid.loop()), b = traceRow(full.loop());
        const Hook &h1 = grid.game().hook, &h2 = full.game().hook;
        const Enemy &e1 = grid.game().enemy.value[0], &e2 = full.game().enemy.value[0];
        auto same = [](double u, double v) { return u == v || (std::isnan(u) && std::isnan(v)); };
        if (a != b || !same(h1.x2, h2.x2) || !same(h1.y2, h2.y2) || !same(e1.x, e2.x) || !same(e1.y, e2.y)) {
            ++differing;
            ADD_FAILURE() << "tick " << tick << "\n" << a << "\n" << b;
        }
    }
}

}  // namespace
}  // namespace tc
