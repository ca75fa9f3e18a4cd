// The map editor: the pointer mapping, the chords, and the output pass that writes table
// lines to the clipboard and adds the rectangles to the live layers.
#include <gtest/gtest.h>

#include <sstream>

#include "TestWorld.h"
#include "core/NumberText.h"

namespace tc {
namespace {

using test::TestWorld;

TEST(EditorLines, RoundHalvesUpwardAndFormatPerLayer) {
    const Hitbox h(12.5, -12.5, -0.4, 30.49);
    EXPECT_EQ(Edit::tableLine(h, 0, 999), "this.hitboxes[this.hitboxes.length] = new Hitbox(13,-12,0,30 )\n ");
    EXPECT_EQ(Edit::tableLine(h, 2, 241), "this.layer2[241] = new Hitbox(13,-12,0,30 )\n ");
    EXPECT_EQ(Edit::tableLine(Hitbox(-0.5, 2.5, 1e22, -7.5), 6, 5), "this.layer6[5] = new Hitbox(0,3,10000000000000000000000,-7 )\n ");
}

struct Editor : TestWorld {
    Editor() {
        startPlay();
        chord({"Backslash", "ShiftLeft", "KeyM"});
    }
    Edit& edit() { return game().mapEdit; }
    void chord(std::initializer_list<const char*> keys) {
        for (auto k : keys) down(k);
        ticks(2);
        for (auto k : keys) up(k);
        ticks(1);
    }
    void move(double x, double y) { run.deliver(ReplayEvent{.kind = ReplayEvent::Move, .x = x, .y = y}); }
    void click() {
        run.deliver(ReplayEvent{.kind = ReplayEvent::Press});
        run.deliver(ReplayEvent{.kind = ReplayEvent::Release});
    }
    // Click at one corner, move to the other, commit with left Alt and S.
    void draw(double x1, double y1, double x2, double y2) {
        move(x1, y1);
        click();
        move(x2, y2);
        chord({"AltLeft", "KeyS"});
    }
    // Runs until no output pass is waiting on the clipboard.
    void output() {
        chord({"ShiftLeft", "KeyS"});
        ticks(12);
    }
    Rows& ground() { return game().map.ground->hitboxes; }
};

TEST(EditorPointer, MapsThroughZoomAndTheLayersDivisor) {
    Editor w;
    ASSERT_TRUE(w.game().debug.mapBuilder);
    w.chord({"AltLeft", "KeyM"});
    w.chord({"AltLeft", "KeyM"});
    ASSERT_EQ(w.edit().layer, 2);
    w.game().camera.zoom = 0.8;
    const Rect r = w.game().layerRect();
    const double camX = w.game().camera.x, camY = w.game().camera.y;
    // A quarter into the layer's rectangle, seen at zoom 0.8 through divisor 3.
    w.move(r.left + r.width / 4, r.top + r.height / 2);
    EXPECT_NEAR(w.edit().currentX, 2514.0 / 4 / 0.8 - camX / 3, 1e-9);
    EXPECT_NEAR(w.edit().currentY, 1377.0 / 2 / 0.8 - camY / 3, 1e-9);
}

TEST(EditorDraw, UpAndLeftIsShownAsDrawnAndStoredNormalised) {
    Editor w;
    w.move(500, 400);
    w.click();
    w.move(300, 250);
    w.ticks(1);
    ASSERT_EQ(w.edit().tempHitboxes.size(), 1u);
    const Hitbox drawn = w.edit().tempHitboxes[0];
    EXPECT_LT(drawn.width, 0);
    EXPECT_LT(drawn.height, 0);
    w.chord({"AltLeft", "KeyS"});
    ASSERT_EQ(w.edit().hitNum, 1u);
    const Hitbox& stored = w.edit().tempHitboxes[0];
    EXPECT_DOUBLE_EQ(stored.x, drawn.x + drawn.width);
    EXPECT_DOUBLE_EQ(stored.y, drawn.y + drawn.height);
    EXPECT_DOUBLE_EQ(stored.width, -drawn.width);
    EXPECT_DOUBLE_EQ(stored.height, -drawn.height);
}

TEST(EditorDraw, NothingIsCommittedOrDroppedThatDoesNotExist) {
    Editor w;
    const auto groundRows = w.ground().size();
    // Before the first click there is no rectangle being drawn, so a commit has nothing.
    w.move(100, 100);
    w.chord({"AltLeft", "KeyS"});
    EXPECT_EQ(w.edit().hitNum, 0u);
    EXPECT_TRUE(w.edit().tempHitboxes.empty());
    // Dropping with nothing committed leaves everything valid.
    w.chord({"AltLeft", "KeyR"});
    EXPECT_EQ(w.edit().hitNum, 0u);
    // The first pass sets the clipboard to one space, even with nothing committed.
    w.host().clipboard = "kept?";
    w.output();
    EXPECT_EQ(w.host().clipboard, " ");
    EXPECT_EQ(w.ground().size(), groundRows);
    // Drop: the newest committed rectangle goes, the older stays.
    w.draw(100, 100, 200, 200);
    w.draw(300, 300, 400, 450);
    const Hitbox older = w.edit().tempHitboxes[0];
    w.chord({"AltLeft", "KeyR"});
    EXPECT_EQ(w.edit().hitNum, 1u);
    EXPECT_EQ(w.edit().tempHitboxes[0], older);
}

TEST(EditorOutput, ThreeRectanglesOnLayerTwoCountUpFromItsRows) {
    Editor w;
    w.chord({"AltLeft", "KeyM"});
    w.chord({"AltLeft", "KeyM"});
    auto& layer2 = w.game().Background.layer2;
    const std::size_t rows = layer2.size();
    ASSERT_EQ(rows, 241u);
    w.draw(100, 100, 150, 130);
    w.draw(200, 220, 260, 300);
    w.draw(400, 300, 350, 250);
    const std::vector<Hitbox> committed(w.edit().tempHitboxes.begin(), w.edit().tempHitboxes.begin() + 3);
    w.output();
    std::string expected = " ";
    for (std::size_t i = 0; i < 3; ++i) expected += Edit::tableLine(committed[i], 2, rows + i);
    EXPECT_EQ(w.host().clipboard, expected);
    EXPECT_NE(expected.find("this.layer2[241]"), std::string::npos);
    EXPECT_NE(expected.find("this.layer2[243]"), std::string::npos);
    ASSERT_EQ(layer2.size(), 244u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(layer2[rows + i], committed[i]);  // unrounded
    EXPECT_EQ(w.edit().hitNum, 0u);
    // The log shows each rectangle as the pieces of a ground line, whatever the layer.
    auto n = [](double v) { return shortestNumber(roundHalfUp(v)); };
    const Hitbox& c0 = committed[0];
    EXPECT_TRUE(w.logged("this.hitboxes[ this.hitboxes.length ] = new Hitbox( " + n(c0.x) + " , " + n(c0.y) +
                         " , " + n(c0.width) + " , " + n(c0.height) + "  )"));
    // A second pass with nothing committed writes nothing and adds nothing.
    w.output();
    EXPECT_EQ(w.host().clipboard, expected);
    EXPECT_EQ(layer2.size(), 244u);
}

TEST(EditorOutput, GroundLinesAppendToWhateverTheClipboardHolds) {
    Editor w;
    const auto rows = w.ground().size();
    w.output();  // the first pass's single space
    w.host().clipboard = "copied";
    w.draw(100, 100, 200, 200);
    const Hitbox h = w.edit().tempHitboxes[0];
    w.output();
    EXPECT_EQ(w.host().clipboard, "copied" + Edit::tableLine(h, 0, 0));
    ASSERT_EQ(w.ground().size(), rows + 1);
    EXPECT_EQ(w.ground().back(), h);
    // Left Shift with R takes the last ground row away again, whatever the layer.
    w.chord({"AltLeft", "KeyM"});
    w.chord({"ShiftLeft", "KeyR"});
    EXPECT_EQ(w.ground().size(), rows);
}

TEST(EditorOutput, AClipboardFailureKeepsTheRestCommitted) {
    Editor w;
    w.chord({"AltLeft", "KeyM"});
    auto& layer1 = w.game().Background.layer1;
    const std::size_t rows = layer1.size();
    w.draw(100, 100, 150, 130);
    w.draw(200, 220, 260, 300);
    w.draw(300, 320, 360, 400);
    const std::vector<Hitbox> committed(w.edit().tempHitboxes.begin(), w.edit().tempHitboxes.begin() + 3);
    // Start the pass and let it write the first rectangle only.
    w.down("ShiftLeft");
    w.down("KeyS");
    w.ticks(2);
    for (int i = 0; i < 10 && layer1.size() == rows; ++i) w.loop().runTimers(w.run.now());
    ASSERT_EQ(layer1.size(), rows + 1);
    w.host().clipboardFails = true;
    w.up("ShiftLeft");
    w.up("KeyS");
    w.ticks(10);
    EXPECT_EQ(layer1.size(), rows + 1);
    EXPECT_EQ(w.edit().hitNum, 2u);
    EXPECT_EQ(w.edit().tempHitboxes[0], committed[1]);
    EXPECT_EQ(w.host().clipboard, " " + Edit::tableLine(committed[0], 1, rows));
    // The next pass writes the rest, each once, with the indices going on.
    w.host().clipboardFails = false;
    w.output();
    EXPECT_EQ(w.host().clipboard, " " + Edit::tableLine(committed[0], 1, rows) +
                                      Edit::tableLine(committed[1], 1, rows + 1) +
                                      Edit::tableLine(committed[2], 1, rows + 2));
    EXPECT_EQ(layer1.size(), rows + 3);
    EXPECT_EQ(w.edit().hitNum, 0u);
}

TEST(EditorOverlay, DrawsCommittedAndDrawnRectanglesInBlackWithTheLayerNumber) {
    Editor w;
    w.chord({"AltLeft", "KeyM"});
    w.draw(100, 100, 200, 220);
    w.move(500, 400);
    w.click();
    w.move(420, 300);  // being drawn up and to the left
    w.ticks(2);
    ASSERT_EQ(w.edit().tempHitboxes.size(), 2u);
    const auto& ops = w.layers.gameScreen.ops;
    auto blackRect = [&](const Hitbox& h) {
        for (const auto& op : ops) {
            const Color* c = std::get_if<Color>(&op.paint);
            if (op.kind == DrawOp::Rect && c && *c == Color{0, 0, 0, 1} && std::abs(op.w - std::abs(h.width)) < 1e-9 &&
                std::abs(op.h - std::abs(h.height)) < 1e-9)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(blackRect(w.edit().tempHitboxes[0]));
    EXPECT_LT(w.edit().tempHitboxes[1].width, 0);  // filled extending left and up from its corner
    EXPECT_TRUE(blackRect(w.edit().tempHitboxes[1]));
    bool number = false;
    for (const auto& op : ops) number |= op.kind == DrawOp::FillText && op.text == "1" && op.x == 20 && op.y == 100;
    EXPECT_TRUE(number);
}

TEST(EditorOutput, AHeadlessReplayDrawsThreeRectanglesOnLayerTwo) {
    std::istringstream replay(R"(# editor on with its presets, layer 2, three rectangles, output
1 down KeyW
3 up KeyW
60 down Backslash
60 down ShiftLeft
60 down KeyM
62 up KeyM
62 up ShiftLeft
62 up Backslash
70 down AltLeft
70 down KeyM
72 up KeyM
74 down KeyM
76 up KeyM
76 up AltLeft
80 move 100 100
81 press 0
82 release 0
83 move 160 140
84 down AltLeft
84 down KeyS
86 up KeyS
86 up AltLeft
90 move 300 200
91 press 0
92 release 0
93 move 250 150
94 down ShiftRight
94 down KeyS
96 up KeyS
96 up ShiftRight
100 move 400 400
101 press 0
102 release 0
103 move 500 420
104 down AltLeft
104 down KeyS
106 up KeyS
106 up AltLeft
110 down ShiftLeft
110 down KeyS
112 up KeyS
112 up ShiftLeft
)");
    HeadlessOptions options = tc::test::withLevel();
    options.replay = parseReplay(replay);
    TestWorld w(options);
    w.ticks(140);
    const std::string& clip = w.host().clipboard;
    // One space, then three lines, each ended by a line feed and a space.
    ASSERT_EQ(clip.substr(0, 1), " ");
    std::vector<std::string> lines;
    for (std::size_t at = 1; at < clip.size();) {
        const std::size_t lf = clip.find('\n', at);
        ASSERT_NE(lf, std::string::npos) << clip;
        lines.push_back(clip.substr(at, lf - at));
        at = lf + 2;
    }
    ASSERT_EQ(lines.size(), 3u) << clip;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lines[i].rfind("this.layer2[" + std::to_string(241 + i) + "] = new Hitbox(", 0), 0u) << lines[i];
    EXPECT_EQ(w.game().Background.layer2.size(), 244u);
    // Every rectangle was stored with positive sizes, the second drawn up and to the left.
    for (std::size_t i = 241; i < 244; ++i) {
        EXPECT_GT(w.game().Background.layer2[i].width, 0);
        EXPECT_GT(w.game().Background.layer2[i].height, 0);
    }
}

}  // namespace
}  // namespace tc
