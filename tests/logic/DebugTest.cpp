// The developer chords: every switch, the editor presets and the plain M mute.
#include <gtest/gtest.h>

#include "PlayerWorld.h"

namespace tc {
namespace {

using test::Arena;

// One row of the table: the keys already down, the key that goes down in this update, the switch
// that must flip and the one log line expected.
struct Chord {
    std::vector<std::string> held;
    std::string key;
    // A pointer to member, so the same row can read its switch from both the live Debug and the
    // copy taken before the update.
    bool Debug::*sw;
    const char* log;  // "" for none
};

TEST(DebugChords, EachChordFlipsItsSwitch) {
    // Backslash with ShiftLeft and KeyM has no row, because its presets move several switches and
    // the count of one below would fail.
    const std::vector<Chord> chords{
        {{"Backslash"}, "KeyH", &Debug::bean, "hide"},
        {{"Backslash"}, "KeyN", &Debug::noClip, "noClip"},
        {{"Backslash"}, "KeyM", &Debug::mapBuilder, "map editor"},
        {{"Backslash"}, "KeyG", &Debug::grappleHookTest, "Grapple"},
        {{"Backslash"}, "KeyB", &Debug::backGrid, "grid"},
        {{"Backslash"}, "KeyE", &Debug::enum_, ""},
        {{"Backslash", "ShiftLeft"}, "KeyE", &Debug::extraEnum, ""},
        {{"Backslash"}, "KeyY", &Debug::cursorCamera, ""},
        {{"Backslash"}, "KeyC", &Debug::getPos, ""},
        {{"Backslash"}, "KeyL", &Debug::lag, ""},
        {{"Backslash", "ShiftLeft"}, "KeyF", &Debug::FPS, ""},
        {{"Backslash"}, "KeyP", &Debug::playerHitbox, "playerHitbox"},
        {{"Backslash"}, "KeyF", &Debug::freeCam, "free Camera"},
        {{}, "KeyM", &Debug::mute, "mute"},
        {{"AltLeft"}, "KeyM", &Debug::mute, "mute"},
        {{"ShiftRight"}, "KeyM", &Debug::mute, "mute"},
        {{"Backslash", "ShiftRight"}, "KeyM", &Debug::mapBuilder, "map editor"},
    };
    for (const auto& c : chords) {
        Arena a;
        Debug& d = a.g.debug;
        // A copy, not a reference: d changes in place, so a reference would compare the switch
        // with itself.
        const Debug before = d;
        for (const auto& k : c.held) a.held(k);
        a.justPressed(c.key);
        d.update();
        std::string what = c.key;
        for (const auto& k : c.held) what += "+" + k;
        EXPECT_NE(d.*c.sw, before.*c.sw) << what;
        // No other switch moved.
        int changed = 0;
        // shortsMap is listed though no row flips it, so a stray change there is counted too.
        for (bool Debug::*sw : {&Debug::bean, &Debug::noClip, &Debug::playerHitbox, &Debug::freeCam,
                                &Debug::mapBuilder, &Debug::grappleHookTest, &Debug::backGrid, &Debug::shortsMap,
                                &Debug::enum_, &Debug::extraEnum, &Debug::cursorCamera, &Debug::getPos,
                                &Debug::lag, &Debug::FPS, &Debug::mute})
            changed += d.*sw != before.*sw;
        // Together with the check above, a count of one means the row's own switch is the one that
        // moved.
        EXPECT_EQ(changed, 1) << what;
        if (*c.log)
            EXPECT_EQ(a.w.host().logLines, std::vector<std::string>{c.log}) << what;
        else
            EXPECT_TRUE(a.w.host().logLines.empty()) << what;
        // Held on, the chord does not flip again.
        a.held(c.key);
        // If a held key acted again, this second update would put the switch back to its old value
        // and the next check would fail.
        d.update();
        EXPECT_NE(d.*c.sw, before.*c.sw) << what;
    }
}

TEST(DebugChords, PointerChordShowsThePointerForGood) {
    Arena a;
    a.held("Backslash");
    a.held("ShiftLeft");
    a.justPressed("KeyP");
    a.g.debug.update();
    EXPECT_TRUE(a.w.host().arrowPointer);
    // Without ShiftLeft the same keys flip playerHitbox, so the shifted chord must replace that
    // action, not add to it.
    EXPECT_FALSE(a.g.debug.playerHitbox);
}

TEST(DebugChords, LeftShiftEditorChordAppliesThePresets) {
    Arena a;
    Debug& d = a.g.debug;
    a.held("Backslash");
    a.held("ShiftLeft");
    // The first pass turns the editor on, the second off; grappleHookTest and bean take the
    // opposite value each time.
    for (bool on : {true, false}) {
        a.released("KeyM");
        a.justPressed("KeyM");
        d.update();
        EXPECT_EQ(d.mapBuilder, on);
        EXPECT_EQ(d.grappleHookTest, !on);
        EXPECT_EQ(d.noClip, on);
        EXPECT_EQ(d.bean, !on);
        EXPECT_EQ(d.enum_, on);
        EXPECT_FALSE(d.mute);
    }
}

TEST(DebugChords, NoClipFlipsBeforeTheEditorPresetSetsIt) {
    Arena a;
    Debug& d = a.g.debug;
    a.held("Backslash");
    a.held("ShiftLeft");
    a.justPressed("KeyN");
    a.justPressed("KeyM");
    d.update();
    EXPECT_TRUE(d.mapBuilder);
    // noClip starts false: the flip makes it true and the preset sets true. In the reverse order
    // the flip would leave it false.
    EXPECT_TRUE(d.noClip);
    EXPECT_EQ(a.w.host().logLines, (std::vector<std::string>{"noClip", "map editor"}));
}

TEST(DebugChords, NoChordInTheTitle) {
    test::TestWorld w;
    w.down("Backslash");
    w.down("KeyN");
    w.ticks(3);
    EXPECT_FALSE(w.game().debug.noClip);
}

}  // namespace
}  // namespace tc
