// The key snapshot and its roll-over, unknown keys, the modifier keys the game knows, and the
// pointer's conversion to world coordinates.
#include <gtest/gtest.h>

#include <set>

#include "PlayerWorld.h"

namespace tc {
namespace {

using test::TestWorld;

TEST(Input, JustPressedHoldsForOneAcceptedTickOnly) {
    TestWorld w;
    auto& km = w.game().keyManager;
    w.down("KeyQ");
    EXPECT_FALSE(km.isKeyPressed("KeyQ")) << "not before the roll-over";
    w.ticks(1);
    EXPECT_TRUE(km.wasKeyJustPressed("KeyQ"));
    // Callbacks dropped by the gate do not roll over.
    const double now = w.run.now();
    EXPECT_FALSE(w.loop().tick(now + 1));
    EXPECT_FALSE(w.loop().tick(now + 10));
    EXPECT_TRUE(km.wasKeyJustPressed("KeyQ"));
    // Auto-repeat changes nothing.
    w.down("KeyQ");
    w.ticks(1);
    EXPECT_FALSE(km.wasKeyJustPressed("KeyQ"));
    EXPECT_TRUE(km.isKeyPressed("KeyQ"));
    w.ticks(5);
    EXPECT_TRUE(km.isKeyPressed("KeyQ"));
    w.up("KeyQ");
    w.ticks(1);
    EXPECT_FALSE(km.isKeyPressed("KeyQ"));
}

TEST(Input, PressAndReleaseBetweenRollOversAreLost) {
    TestWorld w;
    auto& km = w.game().keyManager;
    w.ticks(1);
    w.down("KeyT");
    w.up("KeyT");
    w.ticks(1);
    EXPECT_FALSE(km.isKeyPressed("KeyT"));
    EXPECT_FALSE(km.wasKeyJustPressed("KeyT"));
}

TEST(Input, UnknownKeysOnlyLog) {
    TestWorld w;
    auto& km = w.game().keyManager;
    for (const char* code : {"F1", "Digit1", "ControlRight", "AltRight", "keyw"}) {
        w.host().logLines.clear();
        w.down(code);
        EXPECT_EQ(km.keyBuffer, decltype(km.keyBuffer){}) << code;
        w.up(code);
        // The game itself cannot ask for such a key: its key names are checked when it is built.
        EXPECT_FALSE(KeyCode::find(code));
        EXPECT_EQ(w.host().logLines, std::vector<std::string>(2, std::string("Unexpected key code: ") + code));
    }
    // The right-hand Control and Alt are not the left ones; the right Shift is its own key.
    w.down("ControlRight");
    w.down("AltRight");
    w.down("ShiftRight");
    w.ticks(1);
    EXPECT_FALSE(km.isKeyPressed("ControlLeft"));
    EXPECT_FALSE(km.isKeyPressed("AltLeft"));
    EXPECT_FALSE(km.isKeyPressed("ShiftLeft"));
    EXPECT_TRUE(km.isKeyPressed("ShiftRight"));
    // Every known key has its own slot.
    std::set<std::size_t> slots;
    for (const char* code : {"KeyA", "KeyZ", "Backslash", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight",
                             "AltLeft", "ShiftLeft", "Space", "Escape", "Enter", "Equal", "Minus", "ControlLeft",
                             "ShiftRight"})
        slots.insert(*KeyManager::slotOf(code));
    EXPECT_EQ(slots.size(), 16u);
    EXPECT_EQ(*KeyManager::slotOf("ShiftRight"), 39u);
    EXPECT_EQ(*KeyManager::slotOf("Backslash"), 26u);
}

// A key named in the code reads the same slot as the same name arriving from the window.
TEST(Input, KeyNamesInTheCodeMatchTheEventNames) {
    for (std::size_t i = 0; i < kKeyNames.size(); ++i) {
        const auto key = KeyCode::find(kKeyNames[i]);
        ASSERT_TRUE(key) << kKeyNames[i];
        EXPECT_EQ(key->slot(), i);
        EXPECT_EQ(key->name(), kKeyNames[i]);
    }
    static_assert(KeyCode("KeyW").slot() == 22 && KeyCode("ShiftRight").slot() == 39);
    TestWorld w;
    auto& km = w.game().keyManager;
    w.down("ArrowLeft");
    w.down("KeyM");
    w.ticks(1);
    EXPECT_TRUE(km.wasKeyJustPressed("ArrowLeft"));
    EXPECT_TRUE(km.isKeyPressed("KeyM"));
    EXPECT_FALSE(km.isKeyPressed("ArrowRight"));
    EXPECT_FALSE(km.isKeyPressed("KeyN"));
}

TEST(Input, PointerBecomesAWorldPositionWithTheCameraOffset) {
    TestWorld w;
    auto& km = w.game().keyManager;
    w.ticks(1);  // the layers are 800 x 438, 81 below the window's top
    struct Case {
        double wx, wy;  // window pixels
        double x, y;    // design units before the offset
    };
    for (Case c : {Case{400, 81 + 219, 1257, 688.5}, Case{0, 81, 0, 0}, Case{800, 600, 2514, 519 / 438.0 * 1377},
                   Case{-80, 0, -251.4, -81 / 438.0 * 1377}}) {
        km.camX = 100;
        km.camY = -40;
        w.game().events.pointerMove(PointerEvent{c.wx, c.wy, 0});
        EXPECT_NEAR(km.mousePos.x, c.x - 100, 1e-9) << c.wx << ", " << c.wy;
        EXPECT_NEAR(km.mousePos.y, c.y + 40, 1e-9) << c.wx << ", " << c.wy;
        EXPECT_EQ(km.mousePos.cx, 100);
        EXPECT_EQ(km.mousePos.cy, -40);
    }
    // A camera move alone leaves the record as it was.
    km.camX = 0;
    EXPECT_EQ(km.mousePos.cx, 100);
}

}  // namespace
}  // namespace tc
