// The game's key pictures follow the player's bindings: what stands in for each picture (the
// player's key's own picture, a cap with its name, a pad's button or cross, or nothing), the
// title's lines, and the canvas drawing the stand-in in the picture's place. With the
// default bindings on the keyboard nothing stands in for anything.
#include <gtest/gtest.h>

#include <set>

#include "runmode/RecordingCanvas.h"
#include "session/KeyPictures.h"
#include "session/panel/ControlsPage.h"
#include "world/Keys.h"
#include "world/Signs.h"

namespace tc {
namespace {

using Shape = PictureStandIn::Shape;

std::size_t action(const char* id) { return *actionIndex(id); }

std::string path(const char* name) { return std::string("/assets/images/keys/") + name + "_Key_Dark.png"; }

// The pictures an asset store holds (a few, so that a key without one is drawn as a cap).
bool exists(std::string_view p) {
    static const std::set<std::string, std::less<>> kHeld = {path("U"), path("A"), path("L"), path("1"),
                                                             path("Arrow_Up"), path("Space"), path("Mouse_Middle")};
    return kHeld.count(p) > 0;
}

// A French keyboard: the key the game calls KeyQ shows A.
std::string azerty(std::string_view input) { return input == "KeyQ" ? "A" : inputLabel(input); }

TEST(KeyPictures, DefaultBindingsOnTheKeyboardChangeNothing) {
    const KeysShown shown = keysShown(Bindings::defaults(), false, inputLabel, exists);
    EXPECT_TRUE(shown.standIns.empty());
    EXPECT_EQ(shown.start, "W");
    EXPECT_EQ(shown.continues, "C");
}

TEST(KeyPictures, EachPictureShowsThePlayersOwnInputForItsAction) {
    const struct Case {
        const char* name;
        const char* action;
        bool pad;
        std::size_t slot;
        const char* input;  // bound into the slot; empty: the slot emptied
        const char* picture;  // the game's picture that changes
        PictureStandIn shown;
    } cases[] = {
        {"a letter with a picture", "jump", false, 0, "KeyU", Keys::keyW, {path("U"), "", Shape::Key, 0}},
        {"the layout's legend", "right", false, 0, "KeyQ", Keys::keyD, {path("A"), "", Shape::Key, 0}},
        {"an arrow", "fall", false, 0, "ArrowUp", Keys::keyS, {path("Arrow_Up"), "", Shape::Key, 0}},
        {"a mouse button", "hook1", false, 0, "Mouse1", Keys::leftClick, {path("Mouse_Middle"), "", Shape::Key, 0}},
        {"a key without a picture", "read", false, 0, "Numpad0", Sign::kTipImage, {"", "Numpad0", Shape::Key, 0}},
        {"a key the game has no picture of here", "hook2", false, 0, "KeyK", Keys::rightClick,
         {"", "K", Shape::Key, 0}},
        {"an emptied place", "jump", false, 1, "", Keys::keySpace, {"", "", Shape::Key, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bindings b = Bindings::defaults();
        if (*c.input)
            ASSERT_NE(b.bind(action(c.action), c.pad, c.slot, c.input).kind, Bindings::Change::Refused);
        else
            ASSERT_TRUE(b.clear(action(c.action), c.pad, c.slot));
        const KeysShown shown = keysShown(b, false, std::string(c.name) == "the layout's legend" ? azerty : inputLabel, exists);
        ASSERT_EQ(shown.standIns.size(), 1u);
        ASSERT_EQ(shown.standIns.count(c.picture), 1u);
        EXPECT_EQ(shown.standIns.at(c.picture), c.shown);
    }
    // The layout's legend names the picture: on AZERTY the key called KeyQ is the A key.
    EXPECT_EQ(keyPicturePath("KeyQ", "A"), path("A"));
    EXPECT_EQ(keyPicturePath("KeyQ", "Q"), path("Q"));
}

TEST(KeyPictures, AfterAPadEveryPictureShowsThePadsInputAndTheTitleItsButtons) {
    const KeysShown shown = keysShown(Bindings::defaults(), true, inputLabel, exists);
    const std::pair<const char*, PictureStandIn> expected[] = {
        {Keys::keyW, {"", "A", Shape::Button, 0}},       {Keys::keySpace, {"", "", Shape::Button, 0}},
        {Keys::keyD, {"", "", Shape::Cross, 1}},         {Keys::keyS, {"", "", Shape::Cross, 2}},
        {Keys::leftClick, {"", "RT", Shape::Button, 0}}, {Keys::rightClick, {"", "LT", Shape::Button, 0}},
        {Sign::kTipImage, {"", "B", Shape::Button, 0}},
    };
    EXPECT_EQ(shown.standIns.size(), std::size(expected));
    for (const auto& [picture, in] : expected) {
        ASSERT_EQ(shown.standIns.count(picture), 1u) << picture;
        EXPECT_EQ(shown.standIns.at(picture), in) << picture;
    }
    EXPECT_EQ(shown.start, "A");
    EXPECT_EQ(shown.continues, "Y");
    // The player's own keys in the title's lines, the keyboard's when it was the last.
    Bindings b = Bindings::defaults();
    b.bind(action("jump"), false, 0, "KeyU");
    b.bind(action("continue"), false, 0, "KeyK");
    b.bind(action("jump"), true, 0, "x");
    EXPECT_EQ(keysShown(b, false, inputLabel, exists).start, "U");
    EXPECT_EQ(keysShown(b, false, inputLabel, exists).continues, "K");
    EXPECT_EQ(keysShown(b, true, inputLabel, exists).start, "X");
}

// The canvas draws the stand-in where the picture goes, at the picture's size, and every
// other picture as itself.
TEST(KeyPictures, TheCanvasDrawsTheStandInInThePicturesPlace) {
    RecordingCanvas c;
    c.setStandIns({{"/a.png", {"/b.png", "", Shape::Key, 0}},
                   {"/cap.png", {"", "Numpad0", Shape::Key, 0}},
                   {"/button.png", {"", "RT", Shape::Button, 0}},
                   {"/cross.png", {"", "", Shape::Cross, 3}},
                   {"/none.png", {"", "", Shape::Key, 0}}});
    c.drawImage("/a.png", 10, 20);
    ASSERT_EQ(c.ops.size(), 1u);
    EXPECT_EQ(c.ops[0].kind, DrawOp::Image);
    EXPECT_EQ(c.ops[0].text, "/b.png");
    EXPECT_EQ(c.ops[0].x, 10);
    EXPECT_EQ(c.ops[0].w, -1);
    c.clear();
    c.drawImage("/other.png", 1, 2, 30, 40);
    ASSERT_EQ(c.ops.size(), 1u);
    EXPECT_EQ(c.ops[0].text, "/other.png");
    c.clear();
    c.drawImage("/none.png", 1, 2);
    EXPECT_TRUE(c.ops.empty());

    const struct Drawn {
        const char* picture;
        DrawOp::Kind shape;
        const char* text;
    } drawn[] = {{"/cap.png", DrawOp::Rect, "Numpad0"}, {"/button.png", DrawOp::Disc, "RT"}, {"/cross.png", DrawOp::Rect, ""}};
    for (const Drawn& d : drawn) {
        SCOPED_TRACE(d.picture);
        for (const double size : {-1.0, 60.0}) {
            c.clear();
            if (size < 0)
                c.drawImage(d.picture, 500, 300);
            else
                c.drawImage(d.picture, 500, 300, size, size);
            const double s = size < 0 ? Canvas::kKeyPictureSize : size;
            ASSERT_FALSE(c.ops.empty());
            EXPECT_EQ(c.ops[0].kind, d.shape);
            std::string text;
            for (const DrawOp& op : c.ops) {
                if (op.kind == DrawOp::FillText) {
                    text = op.text;
                    // The name's baseline inside the cap, its letters within its width.
                    const double px = op.scale * Canvas::kFontPx;
                    EXPECT_GT(op.y * op.scale, 300);
                    EXPECT_LT(op.y * op.scale, 300 + s);
                    EXPECT_GE(op.x * op.scale, 500);
                    EXPECT_LE(op.x * op.scale + 0.58 * px * double(op.text.size()), 500 + s + 1e-9);
                    continue;
                }
                // Every shape within the picture's box.
                const double left = op.kind == DrawOp::Disc ? op.x - op.w : op.x;
                const double top = op.kind == DrawOp::Disc ? op.y - op.w : op.y;
                const double w = op.kind == DrawOp::Disc ? 2 * op.w : op.w, h = op.kind == DrawOp::Disc ? 2 * op.w : op.h;
                EXPECT_GE(left, 500 - 1e-9);
                EXPECT_GE(top, 300 - 1e-9);
                EXPECT_LE(left + w, 500 + s + 1e-9);
                EXPECT_LE(top + h, 300 + s + 1e-9);
            }
            EXPECT_EQ(text, d.text);
        }
    }
    // The setting of the size keeps them: a window resized mid-run still shows the player's keys.
    c.setSize(100, 100);
    c.clear();
    c.drawImage("/a.png", 0, 0);
    ASSERT_EQ(c.ops.size(), 1u);
    EXPECT_EQ(c.ops[0].text, "/b.png");
}

}  // namespace
}  // namespace tc
