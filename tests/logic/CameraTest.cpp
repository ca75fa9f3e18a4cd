// The view: following the player, the nudge keys in follow and free mode, the zoom, the
// pointer lead and the offset handed to the input manager.
#include <gtest/gtest.h>

#include <cmath>

#include "PlayerWorld.h"

namespace tc {
namespace {

using test::Arena;
using test::TestWorld;

TEST(Camera, FirstTickOfPlayStepsAFifthTowardThePlayer) {
    TestWorld w;
    w.down("KeyW");
    w.ticks(3);
    EXPECT_EQ(w.game().camera.x, 850) << "still in the title";
    // The fade ends between ticks; the tick after it is the first of play.
    while (!w.loop().acceptedTicks || w.loop().lastFrameMenu) w.ticks(1);
    EXPECT_NEAR(w.game().camera.x, 843.8, 1e-12);
    EXPECT_NEAR(w.game().camera.y, 515.9, 1e-12);
    EXPECT_EQ(w.game().keyManager.camX, w.game().camera.x);
    EXPECT_EQ(w.game().keyManager.camY, w.game().camera.y);
}

TEST(Camera, RemainingDistanceShrinksToFourFifthsEveryTick) {
    Arena a;
    auto& cam = a.g.camera;
    a.p.x = -5000;
    a.p.y = 2000;
    auto distance = [&] { return std::hypot(cam.x - (cam.midX + a.p.x), cam.y - (cam.midY + a.p.y)); };
    double before = distance();
    for (int i = 0; i < 21; ++i) {
        cam.update();
        const double now = distance();
        EXPECT_NEAR(now / before, 0.8, 1e-9);
        before = now;
        EXPECT_EQ(a.km.camX, cam.x);
        EXPECT_EQ(a.km.camY, cam.y);
    }
}

TEST(Camera, NudgeKeysInFollowAndFreeMode) {
    struct Case {
        const char* key;
        bool freeCam;
        double dx, dy;  // where the view rests (follow) or how far it drifts (free), in offset units
    };
    for (Case c : {Case{"KeyI", false, 0, 450}, Case{"KeyK", false, 0, -450}, Case{"KeyJ", false, 450, 0},
                   Case{"KeyL", false, -450, 0}, Case{"KeyL", true, -810, 0}, Case{"KeyI", true, 0, 810}}) {
        Arena a;
        auto& cam = a.g.camera;
        a.g.debug.freeCam = c.freeCam;
        a.held(c.key);
        for (int i = 0; i < 300; ++i) cam.update();
        if (c.freeCam) {
            // Flying at 90 per tick; released, it drifts on while the nudge decays.
            const double x0 = cam.x, y0 = cam.y;
            cam.update();
            EXPECT_NEAR(std::hypot(cam.x - x0, cam.y - y0), 90, 1e-6) << c.key;
            a.released(c.key);
            const double x1 = cam.x, y1 = cam.y;
            for (int i = 0; i < 400; ++i) cam.update();
            EXPECT_NEAR(cam.x - x1, c.dx, 1e-6) << c.key;
            EXPECT_NEAR(cam.y - y1, c.dy, 1e-6) << c.key;
        } else {
            EXPECT_NEAR(cam.x - (cam.midX + a.p.x), c.dx, 1e-6) << c.key;
            EXPECT_NEAR(cam.y - (cam.midY + a.p.y), c.dy, 1e-6) << c.key;
        }
    }
}

TEST(Camera, FreeCamStaysPutWhateverThePlayerDoes) {
    Arena a;
    auto& cam = a.g.camera;
    a.g.debug.freeCam = true;
    const double x = cam.x, y = cam.y;
    a.p.x = -9000;
    for (int i = 0; i < 10; ++i) cam.update();
    EXPECT_EQ(cam.x, x);
    EXPECT_EQ(cam.y, y);
}

TEST(Camera, ZoomKeysChangeTheFactorAndTheFollowPoint) {
    struct Case {
        const char* key;
        int presses;
        double zoom;
    };
    for (Case c : {Case{"Equal", 1, 0.9}, Case{"Minus", 1, 1.1}, Case{"Equal", 5, 0.5}, Case{"Minus", 5, 1.5}}) {
        Arena a;
        auto& cam = a.g.camera;
        for (int i = 0; i < c.presses; ++i) {
            a.released(c.key);
            a.justPressed(c.key);
            cam.update();
        }
        EXPECT_NEAR(cam.zoom, c.zoom, 1e-12) << c.key << c.presses;
        EXPECT_EQ(cam.midX, cam.omidX / cam.zoom);
        EXPECT_EQ(cam.midY, cam.omidY / cam.zoom);
        // Held, the key zooms no further; once the view settles the player is drawn at the
        // centre of the design surface.
        a.held(c.key);
        for (int i = 0; i < 200; ++i) cam.update();
        EXPECT_NEAR(cam.zoom, c.zoom, 1e-12);
        EXPECT_NEAR((-a.p.x + cam.x) * cam.zoom, 1257, 1e-6);
        EXPECT_NEAR((-a.p.y + cam.y) * cam.zoom, 688.5, 1e-6);
    }
    Arena a;
    for (int i = 0; i < 10; ++i) a.g.camera.Zoom("in");
    EXPECT_LT(std::fabs(a.g.camera.zoom), 1e-15);
}

TEST(Camera, PointerLeadFromAFixedWindowPoint) {
    Arena a;
    auto& cam = a.g.camera;
    cam.update();
    EXPECT_EQ(cam.mouseX, 0) << "no pointer movement yet";
    // An 800 x 600 window shows the layers 800 x 438 with bars of 81 above and below.
    a.w.ticks(1);
    const Rect r = a.g.layerRect();
    ASSERT_EQ(r.top, 81);
    struct Case {
        double x, y;  // relative to the layer's top-left corner, window pixels
        double mouseX, mouseY;
    };
    for (Case c : {Case{838, 459, 0, 0}, Case{1138, 459, -100, 0}, Case{838, 159, 0, 100}, Case{-62, 0, 300, 153}}) {
        a.g.events.pointerMove(PointerEvent{c.x + r.left, c.y + r.top, 0});
        cam.update();
        EXPECT_NEAR(cam.mouseX, c.mouseX, 1e-12) << c.x << ", " << c.y;
        EXPECT_NEAR(cam.mouseY, c.mouseY, 1e-12) << c.x << ", " << c.y;
    }
    // With the lead on, the view rests with the player a third of the pointer's distance
    // from the centre, away from the pointer.
    a.g.events.pointerMove(PointerEvent{1138 + r.left, 459 + r.top, 0});
    a.g.debug.cursorCamera = true;
    for (int i = 0; i < 200; ++i) cam.update();
    EXPECT_NEAR(-a.p.x + cam.x, 1257 - 100, 1e-6);
}

}  // namespace
}  // namespace tc
