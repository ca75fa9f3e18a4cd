// The state record (--state) and the state hash: every field the record shows is game state
// the hash takes too. The record is walked field by field: a field with no entry in the table
// below fails the test until it says how the field is changed, and each entry changes its
// field in a game of its own and sees both the record and the hash move.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "TestWorld.h"
#include "headless/State.h"

namespace tc {
namespace {

using nlohmann::json;
using test::TestWorld;

// The record's fields as paths ("player.x"); an array is one field.
void leaves(const json& j, const std::string& at, std::set<std::string>& out) {
    // Keys are joined with dots on the way down: {"player": {"x": 1}} gives "player.x". The empty
    // path at the root avoids a leading dot. An object without keys adds no field.
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) leaves(it.value(), at.empty() ? it.key() : at + "." + it.key(), out);
        return;
    }
    out.insert(at);
}

const json& at(const json& j, const std::string& path) {
    // A pointer, because a reference cannot be moved on to the next level. The result refers into
    // j, so j must outlive it.
    const json* p = &j;
    std::size_t from = 0;
    while (true) {
        const std::size_t dot = path.find('.', from);
        // For "player.x" the first pass takes "player" and the second "x". On the last part dot is
        // npos, and substr cuts the oversized count at the end of the string. The const operator[]
        // needs the key to exist, so callers check the path first.
        p = &(*p)[path.substr(from, dot - from)];
        if (dot == std::string::npos) return *p;
        from = dot + 1;
    }
}

using Change = std::function<void(Game&)>;

std::map<std::string, Change> changes() {
    // Each key is a path exactly as leaves() spells it. Each change must leave a value unlike the
    // one a freshly played game holds, which is why flags are flipped and numbers added to rather
    // than set.
    std::map<std::string, Change> c;
    c["menu.check"] = [](Game& g) { g.menu.check = !g.menu.check; };
    c["menu.checkDos"] = [](Game& g) { g.menu.checkDos = !g.menu.checkDos; };
    c["menu.opacity"] = [](Game& g) { g.menu.opacity += 0.5; };
    // The strings are the record's names and the member pointers say which switch to flip. They
    // can differ: "enum" is a C++ keyword, so its member is enum_.
    const std::pair<const char*, bool DebugSwitches::*> switches[] = {
        {"bean", &DebugSwitches::bean},
        {"noClip", &DebugSwitches::noClip},
        {"playerHitbox", &DebugSwitches::playerHitbox},
        {"freeCam", &DebugSwitches::freeCam},
        {"mapBuilder", &DebugSwitches::mapBuilder},
        {"grappleHookTest", &DebugSwitches::grappleHookTest},
        {"backGrid", &DebugSwitches::backGrid},
        {"shortsMap", &DebugSwitches::shortsMap},
        {"enum", &DebugSwitches::enum_},
        {"extraEnum", &DebugSwitches::extraEnum},
        {"cursorCamera", &DebugSwitches::cursorCamera},
        {"getPos", &DebugSwitches::getPos},
        {"lag", &DebugSwitches::lag},
        {"mute", &DebugSwitches::mute}};
    // The init capture copies the member pointer into the lambda, which outlives this loop; before
    // C++20 a structured binding cannot be captured by its plain name.
    for (const auto& [name, field] : switches)
        c[std::string("debug.") + name] = [field = field](Game& g) { g.debug.*field = !(g.debug.*field); };
    c["debug.fpsCount"] = [](Game& g) { g.debug.fpsCount += 1; };
    c["player.x"] = [](Game& g) { g.player.x += 1; };
    c["player.y"] = [](Game& g) { g.player.y += 1; };
    c["player.velX"] = [](Game& g) { g.player.velX += 1; };
    c["player.velY"] = [](Game& g) { g.player.velY += 1; };
    c["player.jump"] = [](Game& g) { g.player.jump += 1; };
    c["player.death"] = [](Game& g) { g.player.death = !g.player.death; };
    c["player.hidden"] = [](Game& g) { g.player.hidden = !g.player.hidden; };
    c["player.hookHeld"] = [](Game& g) { g.player.hookHeld = !g.player.hookHeld; };
    c["player.hookHeldII"] = [](Game& g) { g.player.hookHeldII = !g.player.hookHeldII; };
    c["player.respawnX"] = [](Game& g) { g.player.respawnX += 1; };
    c["player.respawnY"] = [](Game& g) { g.player.respawnY += 1; };
    c["player.anim"] = [](Game& g) { g.player.anim = !g.player.anim; };
    c["player.orbAlpha"] = [](Game& g) { g.player.orbAlpha += 0.5; };
    // Set rather than flipped, so this entry works only while a freshly played game holds some
    // other text here.
    c["player.change"] = [](Game& g) { g.player.change = "hookII"; };
    // One helper serves both orb entries. A hidden orb has to move player.orbs, and a visible one
    // player.orbsVisible.
    auto orb = [](Game& g, bool hidden) {
        g.player.orb.emplace_back(g.player.x, g.player.y, 20, g.player, g.drawUtils, "rgba(255,255,255,1)");
        g.player.orb.back().hidden = hidden;
    };
    c["player.orbs"] = [orb](Game& g) { orb(g, true); };
    c["player.orbsVisible"] = [orb](Game& g) { orb(g, false); };
    c["camera.x"] = [](Game& g) { g.camera.x += 1; };
    c["camera.y"] = [](Game& g) { g.camera.y += 1; };
    c["camera.zoom"] = [](Game& g) { g.camera.zoom += 0.5; };
    c["camera.mouseX"] = [](Game& g) { g.camera.mouseX += 1; };
    c["camera.mouseY"] = [](Game& g) { g.camera.mouseY += 1; };
    c["camera.playerSetVelX"] = [](Game& g) { g.camera.playerSetVelX += 1; };
    c["camera.playerSetVelY"] = [](Game& g) { g.camera.playerSetVelY += 1; };
    // The eased values are reached as a group: each entry takes a copy from easing(), adds 1 to
    // one member and hands the whole back through setEasing(). Without that last call only the
    // local copy would change.
    const std::pair<const char*, double GameDisplayer::Easing::*> eased[] = {
        {"r", &GameDisplayer::Easing::r},           {"g", &GameDisplayer::Easing::g},
        {"b", &GameDisplayer::Easing::b},           {"gradMin", &GameDisplayer::Easing::gradMin},
        {"gradMax", &GameDisplayer::Easing::gradMax}, {"gradX", &GameDisplayer::Easing::gradX},
        {"gradY", &GameDisplayer::Easing::gradY}};
    for (const auto& [name, field] : eased)
        c[std::string("renderer.") + name] = [field = field](Game& g) {
            GameDisplayer::Easing e = g.gameDisplayer.easing();
            e.*field += 1;
            g.gameDisplayer.setEasing(e);
        };
    // The targets are changed directly. No tick runs between a change and the readings after it,
    // so a new target cannot pull its eased value along and hide a gap.
    c["renderer.targetR"] = [](Game& g) { g.gameDisplayer.targetR += 1; };
    c["renderer.targetG"] = [](Game& g) { g.gameDisplayer.targetG += 1; };
    c["renderer.targetB"] = [](Game& g) { g.gameDisplayer.targetB += 1; };
    c["renderer.gradMinTarget"] = [](Game& g) { g.gameDisplayer.gradMinTarget += 1; };
    c["renderer.gradMaxTarget"] = [](Game& g) { g.gameDisplayer.gradMaxTarget += 1; };
    // Both hooks show the same eleven fields, so the loop makes 22 entries, from "hook.visibility"
    // to "hookII.trajectoryY".
    for (const char* which : {"hook", "hookII"}) {
        const bool second = std::string(which) == "hookII";
        // The hook is looked up when the entry runs, because every entry gets a game of its own.
        // The explicit Hook& return matters: a deduced type would return a copy and the change
        // would be lost.
        auto hook = [second](Game& g) -> Hook& { return second ? static_cast<Hook&>(g.hookII) : g.hook; };
        const std::string w = which;
        c[w + ".visibility"] = [hook](Game& g) { hook(g).visibility = !hook(g).visibility; };
        c[w + ".enabled"] = [hook](Game& g) { hook(g).enabled = !hook(g).enabled; };
        c[w + ".motion"] = [hook](Game& g) { hook(g).motion = !hook(g).motion; };
        c[w + ".fixed"] = [hook](Game& g) { hook(g).fixed = !hook(g).fixed; };
        c[w + ".x1"] = [hook](Game& g) { hook(g).x1 += 1; };
        c[w + ".y1"] = [hook](Game& g) { hook(g).y1 += 1; };
        c[w + ".x2"] = [hook](Game& g) { hook(g).x2 += 1; };
        c[w + ".y2"] = [hook](Game& g) { hook(g).y2 += 1; };
        c[w + ".length"] = [hook](Game& g) { hook(g).length += 1; };
        c[w + ".trajectoryX"] = [hook](Game& g) { hook(g).trajectory.x += 1; };
        c[w + ".trajectoryY"] = [hook](Game& g) { hook(g).trajectory.y += 1; };
    }
    // show() is no toggle, so this moves the record only if the pointer is still hidden after the
    // opening ticks.
    c["cursor"] = [](Game& g) { g.pointer.show(); };
    // The signs are an array and so a single field; a change to one tipSize stands for all of
    // them.
    c["signs"] = [](Game& g) { g.map.sign->signs[2].tipSize += 1; };
    c["storage.saveAlpha"] = [](Game& g) { g.storage.saveAlpha += 0.5; };
    c["storage.loadAlpha"] = [](Game& g) { g.storage.loadAlpha += 0.5; };
    c["editor.hitNum"] = [](Game& g) { g.mapEdit.hitNum += 1; };
    c["editor.layer"] = [](Game& g) { g.mapEdit.layer += 1; };
    c["editor.tempHitboxes"] = [](Game& g) { g.mapEdit.tempHitboxes.emplace_back(1, 2, 3, 4); };
    return c;
}

// What the record shows that is not the game's to hash: the host's (the sounds, the song, the
// clipboard), the loop's own count (its hash counts it), and the player's option of showing
// the frame counter, which the hash takes as shown so that a run verifies either way.
const std::set<std::string> kNotHashed = {"tick", "sounds", "audio.song", "audio.songVolume", "clipboard",
                                          "debug.FPS"};

TEST(StateCoverage, EveryFieldOfTheStateRecordIsInTheStateHash) {
    const auto table = changes();
    auto played = [] {
        // Every call repeats the same start and five ticks, so the field list taken from one game
        // holds for the others. The second argument asks for layers that keep no drawing.
        auto w = std::make_unique<TestWorld>(HeadlessOptions{}, false);
        w->startPlay();
        w->ticks(5);
        return w;
    };
    std::set<std::string> fields;
    {
        // This game serves only to list the fields and is gone before the table is walked.
        auto w = played();
        leaves(gameState(w->loop(), w->host()), "", fields);
    }
    // ADD_FAILURE does not stop the test, so one run names every field that lacks an entry.
    for (const std::string& f : fields)
        if (!table.count(f) && !kNotHashed.count(f))
            ADD_FAILURE() << "the state record's field " << f
                          << " has no entry here: say how it changes, and see that the state hash takes it";
    int checked = 0;
    for (const auto& [field, change] : table) {
        // A fresh game for each entry keeps earlier changes from moving the hash in place of the
        // field under test.
        auto w = played();
        const json before = gameState(w->loop(), w->host());
        // Both hashes are taken at the same tick, so the change alone can make them differ.
        const std::uint64_t hash = w->loop().stateHash();
        change(w->game());
        const json after = gameState(w->loop(), w->host());
        EXPECT_TRUE(fields.count(field)) << field << " is not in the record";
        // A stale entry has been reported by now; going on to at() would look up a key the record
        // does not have.
        if (!fields.count(field)) continue;
        EXPECT_NE(at(before, field), at(after, field)) << field << ": the change does not reach the record";
        EXPECT_NE(w->loop().stateHash(), hash) << field << " is in the state record but not in the state hash";
        ++checked;
    }
    // Closes the remaining gaps. With 90 fields and 6 exempt, 84 must be checked. A name in
    // kNotHashed that the record no longer shows, or one that also has a table entry, upsets the
    // count.
    EXPECT_EQ(checked, int(fields.size() - kNotHashed.size()));
}

}  // namespace
}  // namespace tc
