// What the hashes cover: every field of the level that changes play moves the level hash, and
// the colours and key hints (only drawn) do not. The field counts are checked while compiling:
// a field added to one of the level's records does not build here until the tables below say
// whether it changes play, and the hash is then made to take it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>

#include "TestLevel.h"
#include "Tuning.h"
#include "FrameLoop.h"
#include "PlayHashes.h"
#include "world/Level.h"

namespace tc {
namespace {

// Compiles only while each record has exactly the fields the tables below know of.
[[maybe_unused]] void fieldCounts(Level& l, LayerTable& t, MapTables& m, SignPlace& s, KeyHint& k, StartPoint& p,
                                  Backdrop& b, Hitbox& h) {
    [[maybe_unused]] auto& [main, shorts, scenery, signs, hints, start, shaft, hookBackdrop, hookIIBackdrop] = l;
    [[maybe_unused]] auto& [rows, color, heldColor] = t;
    [[maybe_unused]] auto& [ground, lava, teleport, checkpoint, enabler, door] = m;
    [[maybe_unused]] auto& [sx, sy, text] = s;
    [[maybe_unused]] auto& [kind, kx, ky, picture, side] = k;
    [[maybe_unused]] auto& [px, py] = p;
    [[maybe_unused]] auto& [r, g, bb, gradMin, gradMax] = b;
    [[maybe_unused]] auto& [x, y, width, height, hidden, extraInfoI, extraInfoII, extraInfoIII, extraInfoIIII] = h;
}

struct Change {
    const char* field;
    std::function<void(Level&)> change;
};

// Every row field of one layer, each changed in a row of its own.
std::vector<Change> rowChanges(const char* layer, std::function<LayerTable&(Level&)> of) {
    auto row = [of](Level& l) -> Hitbox& {
        auto& rows = of(l).rows;
        if (rows.empty()) rows.emplace_back(1, 2, 3, 4);
        return rows.back();
    };
    std::vector<Change> out = {
        {"x", [=](Level& l) { row(l).x += 1; }},
        {"y", [=](Level& l) { row(l).y += 1; }},
        {"width", [=](Level& l) { row(l).width += 1; }},
        {"height", [=](Level& l) { row(l).height += 1; }},
        {"hidden", [=](Level& l) { row(l).hidden = !row(l).hidden; }},
        {"extraInfoI", [=](Level& l) { row(l).extraInfoI = Payload("x"); }},
        {"extraInfoII", [=](Level& l) { row(l).extraInfoII = Payload(7.5); }},
        {"extraInfoIII", [=](Level& l) { row(l).extraInfoIII = Payload(false); }},
        {"extraInfoIIII", [=](Level& l) { row(l).extraInfoIIII = Payload(2.0); }},
        {"a row more", [=](Level& l) { of(l).rows.emplace_back(1, 2, 3, 4); }},
    };
    (void)layer;
    return out;
}

TEST(HashCoverage, EveryFieldOfTheLevelThatChangesPlayMovesTheLevelHash) {
    const Level base = *test::committedLevel();
    const std::uint64_t hash = levelHash(base);
    struct Layer {
        const char* name;
        std::function<LayerTable&(Level&)> of;
    };
    std::vector<Layer> layers;
    for (bool shorts : {false, true}) {
        auto set = [shorts](Level& l) -> MapTables& { return shorts ? l.shorts : l.main; };
        layers.push_back({shorts ? "shorts.ground" : "main.ground", [=](Level& l) -> LayerTable& { return set(l).ground; }});
        layers.push_back({shorts ? "shorts.lava" : "main.lava", [=](Level& l) -> LayerTable& { return set(l).lava; }});
        layers.push_back({shorts ? "shorts.teleport" : "main.teleport", [=](Level& l) -> LayerTable& { return set(l).teleport; }});
        layers.push_back({shorts ? "shorts.checkpoint" : "main.checkpoint", [=](Level& l) -> LayerTable& { return set(l).checkpoint; }});
        layers.push_back({shorts ? "shorts.enabler" : "main.enabler", [=](Level& l) -> LayerTable& { return set(l).enabler; }});
        layers.push_back({shorts ? "shorts.door" : "main.door", [=](Level& l) -> LayerTable& { return set(l).door; }});
    }
    for (std::size_t n = 0; n < base.scenery.size(); ++n)
        layers.push_back({"scenery", [n](Level& l) -> LayerTable& { return l.scenery[n]; }});
    int checked = 0;
    for (const Layer& layer : layers)
        for (const Change& c : rowChanges(layer.name, layer.of)) {
            Level changed = base;
            c.change(changed);
            EXPECT_NE(levelHash(changed), hash) << layer.name << " " << c.field;
            ++checked;
        }
    const Change others[] = {
        {"sign x", [](Level& l) { l.signs[1].x += 1; }},
        {"sign y", [](Level& l) { l.signs[1].y += 1; }},
        {"sign line", [](Level& l) { l.signs[1].text[2] += " "; }},
        {"sign lines moved", [](Level& l) { l.signs[1].text[2] += l.signs[1].text[3]; l.signs[1].text[3].clear(); }},
        {"a sign more", [](Level& l) { l.signs.push_back(l.signs.front()); }},
        {"start x", [](Level& l) { l.start.x += 1; }},
        {"start y", [](Level& l) { l.start.y += 1; }},
        {"shaft x", [](Level& l) { l.shaft->x += 1; }},
        {"shaft y", [](Level& l) { l.shaft->y += 1; }},
        {"no shaft", [](Level& l) { l.shaft.reset(); }},
        {"hook backdrop r", [](Level& l) { l.hookBackdrop->r += 1; }},
        {"hook backdrop g", [](Level& l) { l.hookBackdrop->g += 1; }},
        {"hook backdrop b", [](Level& l) { l.hookBackdrop->b += 1; }},
        {"hook backdrop gradMin", [](Level& l) { l.hookBackdrop->gradMin += 1; }},
        {"hook backdrop gradMax", [](Level& l) { l.hookBackdrop->gradMax += 1; }},
        {"hookII backdrop r", [](Level& l) { l.hookIIBackdrop->r += 1; }},
        {"hookII backdrop gradMax", [](Level& l) { l.hookIIBackdrop->gradMax += 1; }},
        {"no hookII backdrop", [](Level& l) { l.hookIIBackdrop.reset(); }},
        {"backdrops swapped", [](Level& l) { std::swap(l.hookBackdrop, l.hookIIBackdrop); }},
    };
    for (const Change& c : others) {
        Level changed = base;
        c.change(changed);
        EXPECT_NE(levelHash(changed), hash) << c.field;
        ++checked;
    }
    EXPECT_EQ(checked, 19 * 10 + 19);

    // Only drawn: the same game, the same hash.
    const Change drawn[] = {
        {"ground colour", [](Level& l) { l.main.ground.color = parseColor("#101010"); }},
        {"lava's held colour", [](Level& l) { l.main.lava.heldColor.reset(); }},
        {"scenery colour", [](Level& l) { l.scenery[4].color = parseColor("red"); }},
        {"a key hint moved", [](Level& l) { l.hints[2].x += 1; }},
        {"no key hints", [](Level& l) { l.hints.clear(); }},
    };
    for (const Change& c : drawn) {
        Level changed = base;
        c.change(changed);
        EXPECT_EQ(levelHash(changed), hash) << c.field;
    }
}

std::uint64_t tuningHash(const Tuning& t) {
    Hash64 h;
    t.hashInto(h);
    return h.value();
}

// Every named tuning number moves the rules hash: each changed in a copy of its own, the
// fields reached through a binding that names every one (a field added to the tuning does not
// build here until it is named, and its change is then checked too).
TEST(HashCoverage, EveryTuningNumberMovesTheRulesHash) {
    const std::uint64_t base = tuningHash(kTuning);
    int checked = 0;
    for (int k = 0;; ++k) {
        Tuning t = kTuning;
        auto& [a0, a1, a2, a3, a4, a5, a6, a7, a8, b0, b1, b2, b3, b4, b5, c0, c1, c2, d0, d1, d2, e0, e1, e2, e3, e4,
               e5, e6, e7, e8, e9, e10, e11, g0, g1, g2, g3, g4, g5, g6, g7, g8, f0, f1, f2] = t;
        double* fields[] = {&a0, &a1, &a2, &a3, &a4, &a5, &a6, &a7, &a8, &b0, &b1, &b2, &b3, &b4, &b5,
                            &c0, &c1, &c2, &d0, &d1, &d2, &e0, &e1, &e2, &e3, &e4, &e5, &e6, &e7, &e8,
                            &e9, &e10, &e11, &g0, &g1, &g2, &g3, &g4, &g5, &g6, &g7, &g8, &f0, &f1, &f2};
        if (k >= int(std::size(fields))) break;
        *fields[k] = std::nextafter(*fields[k], 1e9);
        EXPECT_NE(tuningHash(t), base) << "tuning field " << k;
        ++checked;
    }
    EXPECT_EQ(checked, 45);
    // The rules hash takes them after the rules' version and the tick's length.
    Hash64 without;
    without.count(kRulesVersion);
    without.number(FrameLoop::msPerFrame);
    Hash64 with = without;
    kTuning.hashInto(with);
    EXPECT_NE(with.value(), without.value());
}

}  // namespace
}  // namespace tc
