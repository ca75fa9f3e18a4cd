// The frame renderer and the drawing primitives, checked on recording layers: the refit to
// the window, the background fade, the vignette, the sign panel, the debug overlays, the
// bean figure, lines, discs and texts.
#include <gtest/gtest.h>

#include "logic/TestLevel.h"

#include <cmath>
#include <limits>

#include "Contrast.h"
#include "PlayerWorld.h"

namespace tc {
namespace {

using test::Arena;
using test::RecordingLayers;
using test::TestWorld;

// Copies the matching operations in the order they were drawn, so index 0 in a result is the one
// painted first, underneath the rest. Being copies, they stay valid when the layer is cleared or
// drawn again.
std::vector<DrawOp> opsOf(const RecordingCanvas& c, DrawOp::Kind kind) {
    std::vector<DrawOp> out;
    for (const auto& op : c.ops)
        if (op.kind == kind) out.push_back(op);
    return out;
}

// Filled texts alone count: an outlined text also records a StrokeText, and counting both would
// list it twice.
std::vector<std::string> textsOf(const RecordingCanvas& c) {
    std::vector<std::string> out;
    for (const auto& op : c.ops)
        if (op.kind == DrawOp::FillText) out.push_back(op.text);
    return out;
}

TEST(Refit, LayersKeepTheirShapeAndFillTheWindow) {
    struct Case {
        double w, h;
        int layerW, layerH;
        double scale;
    };
    for (Case c : {Case{800, 600, 800, 438, 800.0 / 2514}, Case{2000, 800, 1460, 800, 800.0 / 1377},
                   Case{1920, 1017, 1856, 1017, 1017.0 / 1377}, Case{2514, 1377, 2514, 1377, 1},
                   Case{0, 0, 0, 0, 0}, Case{1, 1, 1, 0, 1.0 / 2514}}) {
        HeadlessOptions o = tc::test::withLevel();
        o.size = {c.w, c.h};
        TestWorld w(o);
        w.ticks(2);
        for (RecordingCanvas* layer : {&w.layers.ui, &w.layers.gameScreen, &w.layers.balls, &w.layers.postProcessing}) {
            EXPECT_EQ(layer->width(), c.layerW) << c.w << "x" << c.h;
            EXPECT_EQ(layer->height(), c.layerH) << c.w << "x" << c.h;
            EXPECT_DOUBLE_EQ(layer->scale(), c.scale) << c.w << "x" << c.h;
        }
    }
    TestWorld w;
    w.ticks(1);
    EXPECT_EQ(w.game().layerRect().top, 81) << "bars of 81 above and below";
}

// The zoom multiplies the fitted scale, here 800 / 2514 * 1.5, about 0.477, on the top layer as
// well as on the one for the balls.
TEST(Refit, ZoomScalesEveryLayer) {
    Arena a;
    a.g.camera.zoom = 1.5;
    a.w.ticks(1);
    EXPECT_DOUBLE_EQ(a.w.layers.ui.scale(), 800.0 / 2514 * 1.5);
    EXPECT_DOUBLE_EQ(a.w.layers.balls.scale(), 800.0 / 2514 * 1.5);
}

TEST(BackgroundFade, FortyNineFramesToGreyAtTheStartOfPlay) {
    TestWorld w;
    w.startPlay();
    auto& d = w.game().gameDisplayer;
    // Blue has the largest distance, 49, and moves one unit per frame from 216.
    int frames = static_cast<int>(216 - d.b);
    EXPECT_EQ(d.b, 216 - frames);
    // The colours are compared exactly, which works because the last step lands on the target
    // itself. The limit of 100 ends the loop if the fade ever misses it.
    while (!(d.r == 167 && d.g == 167 && d.b == 167) && frames < 100) {
        w.ticks(1);
        ++frames;
    }
    EXPECT_EQ(frames, 49);
    // The fill carries the colour, rounded.
    const auto rects = opsOf(w.layers.gameScreen, DrawOp::Rect);
    ASSERT_FALSE(rects.empty());
    EXPECT_EQ(rects[0].w, 100000);
    EXPECT_EQ(std::get<Color>(rects[0].paint), (Color{167, 167, 167, 1}));
}

TEST(BackgroundFade, StepsAndTheOvershootAfterATargetChange) {
    Arena a;
    auto& d = a.g.gameDisplayer;
    // The largest difference moves one unit per frame, the others in proportion.
    d.r = 100;
    d.g = 100;
    d.b = 100;
    // The differences are 4, 2 and 0, so loops becomes 4 and the steps are 4/4, 2/4 and 0/4.
    d.bgFade(104, 102, 100);
    EXPECT_EQ(d.loops, 4);
    EXPECT_EQ(d.rC, 1);
    EXPECT_EQ(d.gC, 0.5);
    EXPECT_EQ(d.bC, 0);
    // Already there: no step.
    d.bgFade(100, 100, 100);
    // Zero here also shows that bgFade works out the steps without applying them: had the call
    // above moved red to 101, there would be a difference left. With no distance at all the steps
    // must be 0, not the NaN that 0/0 would give.
    EXPECT_EQ(d.rC, 0);
    EXPECT_EQ(d.loops, 0);
    // Less than a unit away: a whole unit anyway, so the colour swings across the target.
    d.r = 167;
    d.g = 180.5;
    d.b = 167;
    d.targetR = 167;
    d.targetG = 180;
    d.targetB = 167;
    std::vector<double> gs;
    for (int i = 0; i < 4; ++i) {
        a.w.ticks(1);
        gs.push_back(d.g);
    }
    EXPECT_EQ(gs, (std::vector<double>{179.5, 180.5, 179.5, 180.5}));
}

// Red alone gets a target that is not a number, yet the whole fill must turn black, green and blue
// included.
TEST(BackgroundFade, NotANumberTargetFillsBlack) {
    Arena a;
    a.g.gameDisplayer.targetR = std::numeric_limits<double>::quiet_NaN();
    a.w.ticks(2);
    const auto rects = opsOf(a.w.layers.gameScreen, DrawOp::Rect);
    ASSERT_FALSE(rects.empty());
    EXPECT_EQ(std::get<Color>(rects[0].paint), (Color{0, 0, 0, 1}));
}

// Looks at the first rectangle on the layer and answers null both when there is none and when its
// paint is not a radial gradient. The pointer leads into the layer's own list, so use it before
// the next frame is drawn.
const RadialGradient* vignette(const RecordingCanvas& post) {
    for (const auto& op : post.ops)
        if (op.kind == DrawOp::Rect) return std::get_if<RadialGradient>(&op.paint);
    return nullptr;
}

TEST(Vignette, NoneInTheTitleThenEasesInPlay) {
    TestWorld w;
    auto& d = w.game().gameDisplayer;
    d.gradMinTarget = 10;  // the title ignores the targets
    w.ticks(5);
    EXPECT_EQ(d.gradMin, 2000);
    EXPECT_EQ(d.gradMax, 2000);
    EXPECT_EQ(vignette(w.layers.postProcessing), nullptr);
    d.gradMinTarget = 50;
    w.startPlay();
    const double before = d.gradMin;
    EXPECT_LT(before, 2000);
    auto& cam = w.game().camera;
    const double camX = cam.x;  // the frame is drawn before this tick's camera step
    w.ticks(1);
    // Each frame keeps twelve parts of the old radius and adds one of the target: from 2000
    // towards 50 the first step gives (24000 + 50) / 13 = 1850.
    EXPECT_NEAR(d.gradMin, (12 * before + 50) / 13, 1e-9);
    const RadialGradient* g = vignette(w.layers.postProcessing);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->r0, d.gradMin);
    EXPECT_EQ(g->r1, d.gradMax);
    EXPECT_NEAR(g->cx, camX - d.gradX, 1e-9);
    ASSERT_EQ(g->stops.size(), 3u);
    EXPECT_EQ(g->stops[1].offset, 0.05);
    EXPECT_EQ(g->stops[1].color, (Color{0, 0, 5, 0}));
    EXPECT_EQ(g->stops[2].color, (Color{5, 5, 5, 0.7}));
}

// The inner radius starts on its own target, so the easing keeps it there: (12 * -5000 - 5000) /
// 13 is still -5000. The outer radius gets just its target, so the one tick has to carry the
// infinity into it. A gradX that is not a number spoils the centre, which is computed from it.
TEST(Vignette, BadRadiiOrCentrePaintNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double targetMin, targetMax, gradX;
    };
    for (Case c : {Case{-5000, 1000, 0}, Case{nan, 1000, 0}, Case{50, 1000, nan},
                   Case{50, std::numeric_limits<double>::infinity(), 0}}) {
        Arena a;
        auto& d = a.g.gameDisplayer;
        d.gradMin = c.targetMin;
        d.gradMinTarget = c.targetMin;
        d.gradMaxTarget = c.targetMax;
        d.gradX = c.gradX;
        a.w.ticks(1);
        EXPECT_EQ(vignette(a.w.layers.postProcessing), nullptr) << c.targetMin << " " << c.targetMax;
        EXPECT_FALSE(a.w.layers.ui.ops.empty()) << "the rest of the frame is drawn";
    }
}

TEST(SignPanel, SlidesUpWhileOpenAndBackWhenClosed) {
    Arena a;
    a.g.map.sign->signs = {Sign(5000, 5000, {"one", "two", "three", "four", "five", "six"}),
                           Sign(9000, 5000, {"other", "", "", "", "", ""})};
    auto& d = a.g.gameDisplayer;
    auto& ui = a.w.layers.ui;
    auto frame = [&] {
        ui.clear();
        d.signSlide(*a.g.map.sign);
        d.signPanel();
    };
    a.g.map.sign->signs[0].interact = true;
    frame();
    EXPECT_NEAR(d.signDisplayPos, 720, 1e-9);
    EXPECT_NEAR(d.signTextPos, 12 * 720.0 / 13, 1e-9);
    EXPECT_EQ(d.signText[0], "one");
    EXPECT_EQ(d.signText[6], "0");
    // The panel and the six lines on the UI layer.
    const auto rects = opsOf(ui, DrawOp::Rect);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_NEAR(rects[0].y, 675 + 720, 1e-9);
    EXPECT_NEAR(rects[1].y, 700 + 720, 1e-9);
    EXPECT_EQ(std::get<Color>(rects[1].paint), (Color{216, 216, 216, 1}));
    const auto lines = opsOf(ui, DrawOp::FillText);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[5].text, "six");
    EXPECT_NEAR(lines[5].y, 800 + 500 + d.signTextPos * 3.5, 1e-9);
    EXPECT_EQ(lines[5].x, 100);
    for (int i = 0; i < 150; ++i) frame();
    EXPECT_LT(d.signDisplayPos, 0.01);
    // Closed: back down with the same lines; a sign that is not shown changes nothing.
    a.g.map.sign->signs[0].interact = false;
    const double open = d.signDisplayPos;
    frame();
    EXPECT_NEAR(d.signDisplayPos, (9 * open + 800) / 10, 1e-9);
    EXPECT_NEAR(d.signTextPos, (12 * d.signDisplayPos + 800) / 13, 1e-9);
    for (int i = 0; i < 20; ++i) frame();
    // Opening another sign halfway down continues from where the panel is.
    const double halfway = d.signDisplayPos;
    EXPECT_GT(halfway, 400);
    EXPECT_LT(halfway, 800);
    EXPECT_EQ(textsOf(ui)[0], "one");
    a.g.map.sign->signs[1].interact = true;
    frame();
    // The shown sign, earlier in the list, still takes its closing step in this frame first.
    EXPECT_NEAR(d.signDisplayPos, 9 * ((9 * halfway + 800) / 10) / 10, 1e-9);
    EXPECT_EQ(textsOf(ui)[0], "other");
    EXPECT_EQ(d.signText[6], "1");
}

// The panel is the screen's: at every zoom the view can take (out to a speck, in past 1, and
// mirrored below 0), a closed panel lies wholly below the picture and an open one stands where
// it stands at zoom 1, in the same pixels.
TEST(SignPanel, ClosedNeverSeenAndOpenTheSameAtEveryZoom) {
    auto panelPixels = [](double zoom, bool open) {
        Arena a;
        a.g.map.sign->signs = {Sign(5000, 5000, {"one", "two", "three", "four", "five", "six"})};
        a.g.camera.zoom = zoom;
        auto& ui = a.w.layers.ui;
        // One frame's share of the panel: the step's slide, then the panel painted.
        auto signDraw = [&] {
            a.g.gameDisplayer.signSlide(*a.g.map.sign);
            a.g.gameDisplayer.signPanel();
        };
        a.g.map.sign->signs[0].interact = true;
        a.w.ticks(1);  // the layers refitted at this zoom
        for (int i = 0; i < 100; ++i) signDraw();
        a.g.map.sign->signs[0].interact = open;
        for (int i = 0; i < (open ? 1 : 60); ++i) signDraw();
        ui.clear();
        signDraw();
        std::vector<double> tops;
        for (const auto& op : opsOf(ui, DrawOp::Rect)) tops.push_back(op.y * op.scale);
        for (const auto& op : opsOf(ui, DrawOp::FillText)) tops.push_back(op.y * op.scale);
        EXPECT_DOUBLE_EQ(ui.scale(), a.w.layers.gameScreen.scale()) << "the layer keeps its zoom for what follows";
        return std::make_pair(tops, double(ui.height()));
    };
    const auto [openAtOne, height] = panelPixels(1, true);
    for (double zoom : {1.0, 1.5, 1.2, 0.9, 0.8, 0.7, 0.4, 0.1, 1.4e-16, -0.3}) {
        SCOPED_TRACE(zoom);
        const auto [closed, h] = panelPixels(zoom, false);
        ASSERT_EQ(closed.size(), 8u);
        for (double top : closed) EXPECT_GE(top, h) << "a closed panel shows";
        EXPECT_EQ(panelPixels(zoom, true).first, openAtOne);
    }
}

// Hazard edges: with the option on, every visible lava row gets a bright band one band's width
// inside its edge (four bars, thinner on thin rows), which reads at 4.5:1 and more against the
// rock and against the lava's own red; a hidden row stays unseen; off (the default), the frame
// is exactly the frame without the option.
TEST(HazardEdges, ABrightBandInsideEveryVisibleLavaRowOnlyWhenAskedFor) {
    auto frame = [](bool edges) {
        Arena a;
        a.lava() = {Hitbox(100, 300, 200, 48), Hitbox(400, 300, 30, 20), Hitbox(500, 300, 50, 16),
                    Hitbox(600, 300, 100, 100, true)};
        a.p.death = true;
        if (edges) a.w.loop().showHazardEdges(true);
        const auto cam = std::make_pair(a.g.camera.x, a.g.camera.y);  // the frame is drawn before the camera's step
        a.w.ticks(1);
        return std::make_pair(a.w.layers.gameScreen.ops, cam);
    };
    const auto [plain, cam0] = frame(false);
    const auto [edged, cam] = frame(true);
    const Color band = *parseColor("#ff9c40"), rock = *parseColor("#0f0f0f"), lava = *parseColor("#700000");
    std::vector<DrawOp> bars;
    for (const DrawOp& op : edged)
        if (op.kind == DrawOp::Rect && std::get<Color>(op.paint) == band) bars.push_back(op);
    struct Row {
        double x, y, w, h, t;
    };
    const Row rows[] = {{100, 300, 200, 48, 5}, {400, 300, 30, 20, 4}, {500, 300, 50, 16, 3.2}};
    ASSERT_EQ(bars.size(), 4 * std::size(rows)) << "four bars for each visible row, none for the hidden one";
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        const DrawOp& top = bars[4 * i];
        EXPECT_NEAR(top.x, r.x + cam.first + r.t, 1e-9) << i;
        EXPECT_NEAR(top.y, r.y + cam.second + r.t, 1e-9) << i;
        EXPECT_NEAR(top.w, r.w - 2 * r.t, 1e-9) << i;
        EXPECT_NEAR(top.h, r.t, 1e-9) << i;
        for (std::size_t k = 0; k < 4; ++k) {
            const DrawOp& b = bars[4 * i + k];
            EXPECT_GE(b.x, r.x + cam.first + r.t - 1e-9) << i << " bar " << k << " inside the row";
            EXPECT_LE(b.x + b.w, r.x + r.w + cam.first - r.t + 1e-9) << i << " bar " << k;
            EXPECT_GE(b.y, r.y + cam.second + r.t - 1e-9) << i << " bar " << k;
            EXPECT_LE(b.y + b.h, r.y + r.h + cam.second - r.t + 1e-9) << i << " bar " << k;
        }
    }
    EXPECT_GE(test::contrastRatio(band, rock), 4.5);
    EXPECT_GE(test::contrastRatio(band, lava), 4.5);
    // Without the option not one draw differs from the frame as it always was.
    std::vector<DrawOp> withoutBars;
    for (const DrawOp& op : edged)
        if (!(op.kind == DrawOp::Rect && std::get<Color>(op.paint) == band)) withoutBars.push_back(op);
    ASSERT_EQ(plain.size(), withoutBars.size());
    for (const DrawOp& op : plain)
        EXPECT_FALSE(op.kind == DrawOp::Rect && std::get<Color>(op.paint) == band) << "a band drawn with the option off";
}

// The ghost figure: its three body pieces meet on whole pixel lines (no row painted twice, so
// no line across it), inside a closed two-tone outline (black outside, white inside) that
// reads at 4.5:1 or more against any backdrop, at several window sizes, zooms and leans.
TEST(GhostFigure, OnePieceBodyInsideATwoToneOutline) {
    const Color black{0, 0, 0, 1}, white{255, 255, 255, 1};
    struct Case {
        double w, h, zoom, lean;
    };
    for (const Case c : {Case{800, 600, 1, 0}, Case{1920, 1080, 1, 7.3}, Case{1366, 768, 0.7, -12}, Case{800, 600, 1.3, 20}}) {
        SCOPED_TRACE(std::to_string(c.w) + " zoom " + std::to_string(c.zoom) + " lean " + std::to_string(c.lean));
        Arena a;
        a.w.host().size = WindowSize{c.w, c.h};
        a.g.camera.zoom = c.zoom;
        a.p.death = true;
        a.w.loop().showGhost(GhostPose{-300.37, -420.61, c.lean});
        a.w.ticks(1);
        const auto& ops = a.w.layers.gameScreen.ops;
        const double px = a.w.layers.gameScreen.scale();
        std::vector<DrawOp> halves, rects, outer, inner;
        for (const DrawOp& op : ops) {
            if (op.kind == DrawOp::HalfDisc) halves.push_back(op);
            if (op.kind == DrawOp::Segment && std::get<Color>(op.paint) == black) outer.push_back(op);
            if (op.kind == DrawOp::Segment && std::get<Color>(op.paint) == white) inner.push_back(op);
        }
        ASSERT_GE(halves.size(), 2u);  // the ghost's two, drawn before the live figure's
        for (const DrawOp& op : ops)
            if (op.kind == DrawOp::Rect && std::holds_alternative<Color>(op.paint) &&
                std::get<Color>(op.paint) == std::get<Color>(halves[0].paint))
                rects.push_back(op);
        ASSERT_EQ(rects.size(), 1u) << "the body's middle";
        const DrawOp &top = halves[0], &bottom = halves[1], &mid = rects[0];
        EXPECT_NEAR(top.y * px, std::round(top.y * px), 1e-6) << "the top joint on a pixel line";
        EXPECT_NEAR(bottom.y * px, std::round(bottom.y * px), 1e-6) << "the bottom joint on a pixel line";
        EXPECT_DOUBLE_EQ(mid.y, top.y);
        EXPECT_DOUBLE_EQ(mid.y + mid.h, bottom.y);
        EXPECT_DOUBLE_EQ(mid.w, 2 * top.w);
        // Each outline a closed path all round the body, outside it.
        for (const auto* ring : {&outer, &inner}) {
            ASSERT_GE(ring->size(), 20u);
            EXPECT_NEAR(ring->front().x, ring->back().x2, 1e-9);
            EXPECT_NEAR(ring->front().y, ring->back().y2, 1e-9);
            for (const DrawOp& s : *ring) {
                const double cy = std::clamp(s.y, top.y, bottom.y);
                EXPECT_GE(std::hypot(s.x - top.x, s.y - cy), top.w - 1e-9) << "outside the body";
            }
        }
        const double outerR = std::hypot(outer[3].x - top.x, outer[3].y - std::clamp(outer[3].y, top.y, bottom.y));
        const double innerR = std::hypot(inner[3].x - top.x, inner[3].y - std::clamp(inner[3].y, top.y, bottom.y));
        EXPECT_GT(outerR, innerR) << "black outside white";
        EXPECT_GE(outer[0].lineWidth * px, 2 - 1e-9) << "at least two pixels wide";
    }
    // Whatever lies behind: one of the two tones reads at 4.5:1 or more.
    for (const Color behind : {Color{0, 0, 0, 1}, Color{255, 255, 255, 1}, Color{118, 118, 118, 1}, Color{95, 110, 125, 1},
                               Color{167, 199, 216, 1}, Color{90, 90, 90, 1}, Color{128, 128, 128, 1}, Color{15, 15, 15, 1}})
        EXPECT_GE(std::max(test::contrastRatio(black, behind), test::contrastRatio(white, behind)), 4.5)
            << int(behind.r) << "," << int(behind.g) << "," << int(behind.b);
}

// The pause draws the panel again under its own: where the last frame left it, on the top
// layer refitted to the window as it is now, and the slide does not move.
TEST(SignPanel, DrawnAgainWhereItStandsWithoutMoving) {
    Arena a;
    a.g.map.sign->signs = {Sign(5000, 5000, {"one", "two", "three", "four", "five", "six"})};
    auto& d = a.g.gameDisplayer;
    auto& ui = a.w.layers.ui;
    a.g.map.sign->signs[0].interact = true;
    for (int i = 0; i < 3; ++i) d.signSlide(*a.g.map.sign);  // part of the way up
    const double pos = d.signDisplayPos, textPos = d.signTextPos;
    a.w.host().size = WindowSize{1200, 500};
    ui.clear();
    a.w.loop().drawSignPanel();
    EXPECT_EQ(d.signDisplayPos, pos);
    EXPECT_EQ(d.signTextPos, textPos);
    const auto rects = opsOf(ui, DrawOp::Rect);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_NEAR(rects[0].y, 675 + pos, 1e-9);
    EXPECT_EQ(textsOf(ui).front(), "one");
    EXPECT_EQ(ui.height(), 500);  // refitted to the window as it is now
}

TEST(DebugOverlay, LabelsPositionAndFrameCount) {
    Arena a;
    a.ground() = {Hitbox(-25, 40, 10, 10)};
    a.lava() = {Hitbox(7, 8, 1, 1)};
    a.g.debug.enum_ = true;
    a.g.debug.extraEnum = true;
    a.g.debug.getPos = true;
    // The FPS switch is not set here; the count expected below relies on it being on already.
    a.g.debug.fpsCount = 59.5;
    a.p.x = -2.5;
    a.p.y = 2.5;
    a.p.death = true;  // keep the body where it is
    struct {
        double x, y;
    } cam{a.g.camera.x, a.g.camera.y};  // the frame is drawn before this tick's camera step
    a.w.ticks(1);
    std::vector<DrawOp> labels;
    for (const auto& op : opsOf(a.w.layers.gameScreen, DrawOp::FillText)) labels.push_back(op);
    // Answers the first label with exactly this text. The pointers lead into labels, which must
    // not grow while they are in use.
    auto find = [&](const std::string& text) -> const DrawOp* {
        for (const auto& op : labels)
            if (op.text == text) return &op;
        return nullptr;
    };
    const DrawOp* index = find("0");
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->x, -25 + cam.x);
    EXPECT_EQ(index->y, 40 + cam.y);
    EXPECT_EQ(std::get<Color>(index->paint), (Color{15, 15, 15, 1}));
    const DrawOp* where = find("-25, 40");
    ASSERT_NE(where, nullptr);
    EXPECT_EQ(where->x, -25 + cam.x + 150);
    EXPECT_EQ(where->y, 40 + cam.y);
    const DrawOp* lava = nullptr;
    // The ground's and the lava's first boxes are both labelled "0", and find stops at the
    // ground's, so the lava's is told apart by its x.
    for (const auto& op : labels)
        if (op.text == "0" && op.x == 7 + cam.x) lava = &op;
    ASSERT_NE(lava, nullptr);
    EXPECT_EQ(std::get<Color>(lava->paint), (Color{80, 0, 0, 1}));
    // Rounding halves upward: -2.5 reads -2, 2.5 reads 3, 59.5 reads 60.
    ASSERT_NE(find("-2"), nullptr);
    EXPECT_EQ(find("-2")->y, 300);
    ASSERT_NE(find("3"), nullptr);
    EXPECT_EQ(find("3")->y, 400);
    ASSERT_NE(find("60"), nullptr);
    EXPECT_EQ(find("60")->x, 30);
    // Switched off, none of them.
    a.g.debug.enum_ = a.g.debug.getPos = a.g.debug.FPS = false;
    a.w.ticks(1);
    // These two texts are on the layer without any overlay; comparing the whole list shows that no
    // label is left beside them.
    EXPECT_EQ(textsOf(a.w.layers.gameScreen), (std::vector<std::string>{"saved", "loaded"}));
}

TEST(Primitives, BeanGeometry) {
    RecordingLayers L;
    DrawUtils d(L.layers());
    // Width 50 gives a body radius of 25, and the outline is 5 wider all round, so 30. The shadow,
    // the outline and the body come in that order, each painting over the one before. The
    // translucent shadow uses half discs that meet its rectangle at y -40 and 35 without
    // overlapping, since an overlap would look darker; the opaque parts can use whole discs.
    d.Bean(0, 0, 50, 100, "#afbfaf");
    const auto& ops = L.gameScreen.ops;
    struct Shape {
        DrawOp::Kind kind;
        double x, y, w, h;
        bool upper;
    };
    const std::vector<Shape> want{
        {DrawOp::HalfDisc, -10, -40, 30, 0, true},  {DrawOp::HalfDisc, -10, 35, 30, 0, false},
        {DrawOp::Rect, -40, -40, 60, 75, false},    {DrawOp::Rect, -30, -55, 60, 85, false},
        {DrawOp::Disc, 0, 25, 30, 0, false},        {DrawOp::Disc, 0, -50, 30, 0, false},
        {DrawOp::Rect, -25, -50, 50, 75, false},    {DrawOp::Disc, 0, 25, 25, 0, false},
        {DrawOp::Disc, 0, -50, 25, 0, false},
    };
    ASSERT_EQ(ops.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(ops[i].kind, want[i].kind) << i;
        EXPECT_EQ(ops[i].x, want[i].x) << i;
        EXPECT_EQ(ops[i].y, want[i].y) << i;
        // For discs and half discs w holds the radius.
        EXPECT_EQ(ops[i].w, want[i].w) << i;
        if (want[i].kind == DrawOp::Rect) {
            EXPECT_EQ(ops[i].h, want[i].h) << i;
        }
        if (want[i].kind == DrawOp::HalfDisc) {
            EXPECT_EQ(ops[i].upper, want[i].upper) << i;
        }
    }
    EXPECT_EQ(std::get<Color>(ops[0].paint), (Color{0, 0, 0, 0.2}));
    EXPECT_EQ(std::get<Color>(ops[3].paint), (Color{51, 54, 63, 1}));
    EXPECT_EQ(std::get<Color>(ops[6].paint), (Color{175, 191, 175, 1}));
}

TEST(Primitives, NegativeRadiiDrawNothingButTheRest) {
    RecordingLayers L;
    DrawUtils d(L.layers());
    d.Circle(10, 10, -1);
    EXPECT_TRUE(L.gameScreen.ops.empty());
    d.Bean(0, 0, -20, 100, "white");  // radii -5 and -10: only the rectangles
    EXPECT_TRUE(opsOf(L.gameScreen, DrawOp::Disc).empty());
    EXPECT_TRUE(opsOf(L.gameScreen, DrawOp::HalfDisc).empty());
    EXPECT_EQ(opsOf(L.gameScreen, DrawOp::Rect).size(), 3u);
}

// The outline is stroked first at width + 5, then the line at its own width; a width that is zero,
// negative or not a number leaves the layer's last one in force. So 0 draws 5 and 5, -3 draws 2
// and 2, and -5 makes both widths invalid and keeps the 3 set beforehand.
TEST(Primitives, LineWidthsOutlineAndInvalidWidths) {
    struct Case {
        double width;
        bool outline;
        std::vector<double> drawn;  // the widths the strokes use, outline first
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case& c : {Case{20, true, {25, 20}}, Case{20, false, {20}}, Case{0, true, {5, 5}},
                          Case{-3, true, {2, 2}}, Case{nan, true, {3, 3}}, Case{-5, true, {3, 3}}}) {
        RecordingLayers L;
        DrawUtils d(L.layers());
        L.gameScreen.setLineWidth(3);  // what the layer had before
        d.Line(0, 0, 10, 10, "#A06000", c.width, c.outline, "#6b4101");
        const auto segs = opsOf(L.gameScreen, DrawOp::Segment);
        std::vector<double> widths;
        for (const auto& s : segs) widths.push_back(s.lineWidth);
        EXPECT_EQ(widths, c.drawn) << c.width << " " << c.outline;
        EXPECT_EQ(std::get<Color>(segs.back().paint), (Color{160, 96, 0, 1}));
    }
}

TEST(Primitives, TextOutlineThenFillAndNumbers) {
    RecordingLayers L;
    DrawUtils d(L.layers());
    // The first colour is the outline's. The stroke must come before the fill, or it would cover
    // the inner edge of the letters. A whole number is written without decimals.
    d.Text(60, 30, 90, "white", "black");
    ASSERT_EQ(L.gameScreen.ops.size(), 2u);
    const auto& stroke = L.gameScreen.ops[0];
    const auto& fill = L.gameScreen.ops[1];
    EXPECT_EQ(stroke.kind, DrawOp::StrokeText);
    EXPECT_EQ(stroke.text, "60");
    EXPECT_EQ(stroke.lineWidth, 8);
    EXPECT_EQ(std::get<Color>(stroke.paint), (Color{255, 255, 255, 1}));
    EXPECT_EQ(fill.kind, DrawOp::FillText);
    EXPECT_EQ(std::get<Color>(fill.paint), (Color{0, 0, 0, 1}));
    EXPECT_EQ(fill.x, 30);
    EXPECT_EQ(fill.y, 90);
    d.Text(-0.25, 0, 0, "white", "black", &L.ui);
    EXPECT_EQ(L.ui.ops[0].text, "-0.25");
}

}  // namespace
}  // namespace tc
