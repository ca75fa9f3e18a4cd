// The level as the tables build it: its extent, the rows other parts of the game rely on,
// the hints painted on rock, the signs standing on their ledges, and lava kept away from
// the checkpoints so that a respawn never lands in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "LevelCracks.h"
#include "TestWorld.h"
#include "headless/LevelMap.h"

namespace tc {
namespace {

using test::TestWorld;

struct Box {
    double x, y, w, h;
};

struct Bounds {
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
};

Bounds boundsOf(const std::vector<Hitbox>& rows) {
    Bounds b;
    for (const auto& r : rows) {
        b.minX = std::min(b.minX, r.x);
        b.minY = std::min(b.minY, r.y);
        b.maxX = std::max(b.maxX, r.x + r.width);
        b.maxY = std::max(b.maxY, r.y + r.height);
    }
    return b;
}

bool inside(const std::vector<Hitbox>& rows, double x, double y) {
    return std::any_of(rows.begin(), rows.end(),
                       [&](const Hitbox& r) { return r.x <= x && x <= r.x + r.width && r.y <= y && y <= r.y + r.height; });
}

TEST(Level, GroundAndLavaSpanTheirExtents) {
    TestWorld w;
    const Map& m = w.game().map;
    const Bounds g = boundsOf(m.ground->hitboxes);
    EXPECT_EQ(g.minX, -25932);
    EXPECT_EQ(g.maxX, 19782);
    EXPECT_EQ(g.minY, -13149);
    EXPECT_EQ(g.maxY, 12084);
    const Bounds l = boundsOf(m.lava->hitboxes);
    EXPECT_EQ(l.minX, -20090);
    EXPECT_EQ(l.maxX, 17651);
    EXPECT_EQ(l.minY, -9858);
    EXPECT_EQ(l.maxY, 9976);
}

TEST(Level, CarriesTheRowsThatTheRestOfTheGameRelyOn) {
    TestWorld w;
    const Map& m = w.game().map;
    struct Row {
        const char* layer;
        std::size_t i;
        Box b;
    };
    const Row rows[] = {
        {"ground", 0, {-1010, 561, 3496, 1550}},    {"ground", 1, {-2452, -3521, 2564, 5660}},
        {"ground", 2, {-101, -1800, 2239, 1985}},   {"ground", 3, {3244, 562, 2582, 1485}},
        {"ground", 31, {17493, -5276, 2048, 647}},  {"ground", 32, {14298, -6426, 5484, 973}},
        {"ground", 39, {-751, -1997, 5509, 297}},   {"ground", 44, {3309, -2153, 314, 89}},
        {"ground", 92, {-10360, -13149, 2053, 7052}}, {"ground", 105, {-16818, -5727, 1007, 117}},
        {"ground", 112, {-19077, -2539, 370, 3098}}, {"ground", 119, {1255, 7165, 367, 147}},
        {"ground", 122, {-25932, 3293, 29407, 2499}}, {"ground", 127, {5388, 9589, 2620, 2495}},
        {"ground", 193, {15357, 357, 2096, 1072}},  {"lava", 0, {5561, -59, 64, 183}},
        {"lava", 3, {5810, 628, 1889, 1243}},       {"lava", 11, {15605, -2783, 2046, 423}},
        {"lava", 20, {6072, -1723, 173, 1295}},     {"lava", 21, {-751, -2017, 5361, 48}},
        {"lava", 39, {-12093, -3225, 8713, 3672}},  {"lava", 55, {-20090, -2506, 4768, 2181}},
        {"lava", 100, {10213, 5700, 62, 4276}},     {"lava", 134, {7919, -9858, 1003, 210}},
        {"lava", 145, {14844, -756, 735, 98}},
    };
    for (const Row& r : rows) {
        const auto& layer = std::string(r.layer) == "ground" ? m.ground->hitboxes : m.lava->hitboxes;
        ASSERT_LT(r.i, layer.size());
        EXPECT_EQ(layer[r.i], Hitbox(r.b.x, r.b.y, r.b.w, r.b.h, r.i == 39 && std::string(r.layer) == "lava"))
            << r.layer << " row " << r.i;
    }
    ASSERT_EQ(m.lava->hitboxes.size(), 146u);
    for (std::size_t i = 0; i < m.lava->hitboxes.size(); ++i)
        EXPECT_EQ(m.lava->hitboxes[i].hidden, i == 39) << "lava row " << i;
}

// The rows the level names as the largest of their layer stay so when rock or lava is added:
// no other row, or no other visible row, covers as much.
TEST(Level, TheLargestRowsStayTheLargest) {
    TestWorld w;
    const Map& m = w.game().map;
    struct Claim {
        const char* layer;
        std::size_t i;
        bool visibleOnly;
    };
    const Claim claims[] = {{"ground", 122, false}, {"lava", 39, false}, {"lava", 55, true}};
    for (const Claim& c : claims) {
        const auto& rows = std::string(c.layer) == "ground" ? m.ground->hitboxes : m.lava->hitboxes;
        ASSERT_LT(c.i, rows.size());
        const double area = rows[c.i].width * rows[c.i].height;
        for (std::size_t j = 0; j < rows.size(); ++j) {
            if (j == c.i || (c.visibleOnly && rows[j].hidden)) continue;
            EXPECT_LT(rows[j].width * rows[j].height, area)
                << c.layer << " row " << j << " (" << rows[j].x << ", " << rows[j].y << ", " << rows[j].width
                << ", " << rows[j].height << ") is as large as row " << c.i;
        }
    }
}

TEST(Level, EveryRowIsARealRectangleInsideTheLevel) {
    TestWorld w;
    const Map& m = w.game().map;
    for (const auto* layer : {&m.ground->hitboxes, &m.lava->hitboxes}) {
        for (std::size_t i = 0; i < layer->size(); ++i) {
            const Hitbox& r = (*layer)[i];
            EXPECT_GT(r.width, 0) << i;
            EXPECT_GT(r.height, 0) << i;
        }
    }
    // No two ground rows of the hand-built part are the same rectangle: each row adds rock.
    const auto& g = m.ground->hitboxes;
    for (std::size_t i = 0; i < 196; ++i)
        for (std::size_t j = i + 1; j < 196; ++j) EXPECT_FALSE(g[i] == g[j]) << "rows " << i << " and " << j;
}

// What the crack search sees, in a few rectangles: a thin slit between two floors, a pocket
// shut in on every side, a notch that opens onto a passage, and a ceiling of teeth whose
// gaps are no deeper than the figure is wide.
TEST(LevelCracks, FindsSlitsPocketsAndNotchesButNotTheGapsBetweenTeeth) {
    struct Case {
        const char* name;
        std::vector<Hitbox> rows;
        std::size_t cracks;
    };
    std::vector<Hitbox> teeth{Hitbox(0, 0, 1000, 100)};
    for (double x = 0; x < 1000; x += 45) teeth.emplace_back(x, 100, 30, 20 + std::fmod(x, 20));
    const Case cases[] = {
        {"a 6-unit slit between two floors", {Hitbox(0, 0, 1000, 100), Hitbox(0, 106, 1000, 100),
                                              Hitbox(-100, -100, 100, 400)}, 1},
        {"floors that touch", {Hitbox(0, 0, 1000, 100), Hitbox(0, 100, 1000, 100)}, 0},
        {"a 41-unit pocket", {Hitbox(0, 0, 100, 1000), Hitbox(141, 0, 100, 1000), Hitbox(0, -50, 241, 50),
                              Hitbox(0, 1000, 241, 50)}, 1},
        {"a 17-unit notch onto a passage", {Hitbox(0, 0, 500, 100), Hitbox(0, 117, 150, 400), Hitbox(-100, 0, 100, 600)},
         1},
        {"a notch no deeper than the figure", {Hitbox(0, 0, 500, 100), Hitbox(0, 117, 45, 400),
                                               Hitbox(-100, 0, 100, 600)}, 0},
        {"a passage exactly a figure wide", {Hitbox(0, 0, 1000, 100), Hitbox(0, 150, 1000, 100),
                                             Hitbox(-100, -100, 100, 400)}, 0},
        {"a ceiling of teeth", teeth, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(test::findCracks(c.rows).size(), c.cracks) << c.name;
    const auto slit = test::findCracks(cases[0].rows);
    ASSERT_EQ(slit.size(), 1u);
    EXPECT_EQ(slit[0].narrowest, 6);
    EXPECT_FALSE(slit[0].vertical);
    EXPECT_EQ(slit[0].x1, 1000);
}

// No sky shows through the rock: between any two solid rows (ground, the lava that is
// drawn, the teleport) there is either rock or a gap the figure fits through.
TEST(Level, NoCrackNarrowerThanTheFigureBetweenSolidRows) {
    TestWorld w;
    const Map& m = w.game().map;
    std::vector<Hitbox> solid = m.ground->hitboxes;
    for (const Hitbox& r : m.lava->hitboxes)
        if (!r.hidden) solid.push_back(r);
    for (const Hitbox& r : m.teleport->hitboxes) solid.push_back(r);
    for (const test::Crack& c : test::findCracks(solid))
        ADD_FAILURE() << "crack at x " << c.x0 << ".." << c.x1 << ", y " << c.y0 << ".." << c.y1 << ", "
                      << c.narrowest << " units across";
}

TEST(Level, EveryKeyHintAndToolIconIsPaintedOnRock) {
    TestWorld w;
    const auto& ground = w.game().map.ground->hitboxes;
    const auto hints = keyHintPictures(test::committedLevel());
    ASSERT_EQ(hints.size(), 24u);  // keys, mice, warnings and tool icons
    for (const HintPicture& h : hints) {
        bool covered = true;
        for (double x = h.x; x <= h.x + h.width && covered; x += h.width / 10)
            for (double y = h.y; y <= h.y + h.height && covered; y += h.height / 10) covered = inside(ground, x, y);
        EXPECT_TRUE(covered) << h.image << " at " << h.x << ", " << h.y;
    }
}

TEST(Level, SignsStandOnTheirLedges) {
    TestWorld w;
    const Map& m = w.game().map;
    struct Case {
        std::size_t sign, row;
    };
    for (const Case c : {Case{0, 193}, Case{1, 44}, Case{4, 105}, Case{5, 112}}) {
        const Sign& s = m.sign->signs.at(c.sign);
        const Hitbox& r = m.ground->hitboxes.at(c.row);
        // The post is planted 25 units deep: the box ends 25 below the ledge's top.
        EXPECT_EQ(s.y + s.height, r.y + 25) << "sign " << c.sign;
        const double post = s.x + 13;  // where the sign was placed
        EXPECT_TRUE(r.x <= post && post <= r.x + r.width) << "sign " << c.sign;
    }
}

TEST(Level, NoLavaLiesRightByACheckpoint) {
    // A respawn puts the body where it touched the checkpoint; with 150 units of clearance
    // around every checkpoint no lava row can reach a body standing there.
    constexpr double margin = 150;
    TestWorld w;
    const Map& m = w.game().map;
    for (std::size_t c = 0; c < m.checkpoint->hitboxes.size(); ++c) {
        const Hitbox& k = m.checkpoint->hitboxes[c];
        for (std::size_t i = 0; i < m.lava->hitboxes.size(); ++i) {
            const Hitbox& l = m.lava->hitboxes[i];
            const bool near = l.x < k.x + k.width + margin && k.x - margin < l.x + l.width &&
                              l.y < k.y + k.height + margin && k.y - margin < l.y + l.height;
            EXPECT_FALSE(near) << "lava row " << i << " by checkpoint " << c;
        }
    }
}

TEST(Level, TablesHaveTheirRowCounts) {
    TestWorld w;
    Game& g = w.game();
    EXPECT_EQ(g.map.ground->hitboxes.size(), 1019u);
    EXPECT_EQ(g.map.lava->hitboxes.size(), 146u);
    EXPECT_EQ(g.map.checkpoint->hitboxes.size(), 18u);
    EXPECT_EQ(g.Background.layer1.size(), 345u);
    EXPECT_EQ(g.Background.layer2.size(), 241u);
    g.map.shorts();
    EXPECT_EQ(g.map.ground->hitboxes.size(), 37u);
    EXPECT_EQ(g.map.lava->hitboxes.size(), 18u);
    EXPECT_EQ(g.map.checkpoint->hitboxes.size(), 8u);
    EXPECT_EQ(g.map.teleport->hitboxes.size(), 1u);
}

TEST(Level, MapPictureIsWritten) {
    const std::string path = testing::TempDir() + "level-map.png";
    std::string why;
    ASSERT_TRUE(writeLevelMap(path, why, test::committedLevel())) << why;
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char head[24] = {};
    ASSERT_EQ(std::fread(head, 1, sizeof head, f), sizeof head);
    std::fclose(f);
    EXPECT_EQ(head[1], 'P');
    EXPECT_EQ(head[2], 'N');
    const unsigned width = (head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19];
    EXPECT_EQ(width, 4000u);
    EXPECT_FALSE(writeLevelMap("/nonexistent-dir/x.png", why, test::committedLevel()));
}

}  // namespace
}  // namespace tc
