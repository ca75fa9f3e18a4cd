// The SDL drawing backend, checked on the pixels it produces with the software renderer.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "logic/TestLevel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "FrameLoop.h"
#include "headless/HeadlessRun.h"
#include "platform/assets/AssetStore.h"
#include "platform/render/Painter.h"
#include "platform/render/Raster.h"
#include "platform/render/SdlLayers.h"
#include "platform/render/Seams.h"
#include "runmode/Replay.h"
#include "world/Map.h"

namespace tc {
namespace {

struct Rgb {
    int r, g, b;
};

// A tiny PNG of one colour, made here so the tests need no picture files.
std::vector<std::uint8_t> pngOf(int w, int h, Uint32 argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    std::vector<std::uint8_t> out(4096 + std::size_t(w) * h * 4);
    SDL_RWops* rw = SDL_RWFromMem(out.data(), int(out.size()));
    IMG_SavePNG_RW(s, rw, 0);
    out.resize(std::size_t(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return out;
}

// The four layers composited by the software renderer into a window-sized surface; also a
// LayerSet for a running game, compositing every frame.
class Scene : public LayerSet {
public:
    Scene(int w, int h, std::map<std::string, std::vector<std::uint8_t>> files = {})
        : files_(std::move(files)),
          surface_(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888)),
          renderer_(SDL_CreateSoftwareRenderer(surface_)),
          layers_(renderer_, [this](std::string_view key) -> std::optional<std::vector<std::uint8_t>> {
              asked.emplace_back(key);
              if (auto it = files_.find(std::string(key)); it != files_.end()) return it->second;
              return assetBytes(key);
          }) {
        layers_.setRenderer(renderer_, surface_);
    }
    ~Scene() override {
        layers_.setRenderer(nullptr);
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    PageLayers layers() override { return layers_.layers(); }
    void frameDrawn(const WindowSize&) override {
        if (live) composite();
    }
    bool live = true;  // composite every frame of a running game, or only when asked
    bool screenshot(const std::string&, const WindowSize&, std::string&) override { return false; }
    SdlLayers& sdl() { return layers_; }
    // Every layer w x h at scale 1, as the game refits them each frame.
    void fit(int w, int h) {
        PageLayers L = layers();
        for (Canvas* c : {&L.gameScreen, &L.balls, &L.postProcessing, &L.ui}) c->setSize(w, h);
    }
    void composite() {
        layers_.composite(surface_->w, surface_->h);
        SDL_RenderFlush(renderer_);
    }
    // Every pixel of the window set to `xrgb`, as a frame before this one may have left it.
    void smear(Uint32 xrgb) {
        auto* px = static_cast<Uint32*>(surface_->pixels);
        for (int y = 0; y < surface_->h; ++y) std::fill(px + y * surface_->pitch / 4, px + y * surface_->pitch / 4 + surface_->w, xrgb);
    }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    Rgb at(int x, int y) const {
        const Uint32 p = static_cast<const Uint32*>(surface_->pixels)[y * surface_->pitch / 4 + x];
        return {int(p >> 16 & 0xff), int(p >> 8 & 0xff), int(p & 0xff)};
    }
    std::vector<std::string> asked;

private:
    std::map<std::string, std::vector<std::uint8_t>> files_;
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
    SdlLayers layers_;
};

void expectNear(Rgb got, Rgb want, int tol, const char* what) {
    EXPECT_NEAR(got.r, want.r, tol) << what;
    EXPECT_NEAR(got.g, want.g, tol) << what;
    EXPECT_NEAR(got.b, want.b, tol) << what;
}

TEST(RenderScene, LetterboxShapesAndOrderOfLayers) {
    Scene scene(200, 200);
    scene.fit(200, 100);  // centred: rows 50..149
    PageLayers L = scene.layers();
    L.gameScreen.setFillStyle("rgb(10, 200, 30)");
    L.gameScreen.fillRect(0, 0, 200, 100);
    L.gameScreen.setFillStyle("#ff0000");
    L.gameScreen.fillDisc(50, 50, 20.5);
    L.ui.setFillStyle("rgb(0, 0, 255)");
    L.ui.fillRect(150, 10, 20, 20);
    // Drawn on game_screen after the panel in call order, yet it stays under the panel.
    L.gameScreen.setFillStyle("white");
    L.gameScreen.fillRect(140, 0, 40, 40);
    scene.composite();

    expectNear(scene.at(100, 10), {0, 0, 0}, 0, "bar above");
    expectNear(scene.at(100, 190), {0, 0, 0}, 0, "bar below");
    expectNear(scene.at(5, 140), {10, 200, 30}, 0, "filled rectangle");
    expectNear(scene.at(50, 100), {255, 0, 0}, 0, "disc centre");
    expectNear(scene.at(50, 100 - 22), {10, 200, 30}, 0, "just outside the disc");
    expectNear(scene.at(160, 70), {0, 0, 255}, 0, "panel over the later game_screen rectangle");
    expectNear(scene.at(145, 55), {255, 255, 255}, 0, "rectangle beside the panel");
    // The disc's rim is anti-aliased: some pixel on it is a blend of both colours.
    bool blended = false;
    for (int x = 50 + 18; x <= 50 + 22; ++x) {
        const Rgb p = scene.at(x, 100);
        blended = blended || (p.r > 20 && p.r < 240 && p.g > 10 && p.g < 190);
    }
    EXPECT_TRUE(blended);

    // Whatever the last frame left in the bars is cleared, beside a layer fitted to either
    // side of the window too.
    for (const auto& [w, h] : {std::pair{200, 100}, {100, 200}, {150, 150}}) {
        scene.fit(w, h);
        L.gameScreen.setFillStyle("rgb(10, 200, 30)");
        L.gameScreen.fillRect(0, 0, w, h);
        scene.smear(0xffffff);
        scene.composite();
        const int x0 = (200 - w) / 2, y0 = (200 - h) / 2;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                const bool inside = x >= x0 && x < x0 + w && y >= y0 && y < y0 + h;
                const Rgb p = scene.at(x, y);
                const bool ok = inside ? p.g == 200 : p.r == 0 && p.g == 0 && p.b == 0;
                if (!ok) ADD_FAILURE() << w << "x" << h << " layer: pixel " << x << "," << y << " is " << p.r << " " << p.g << " " << p.b;
                if (!ok) return;
            }
    }
}

TEST(RenderScene, FractionalRectangleEdgesAreAntiAliased) {
    Scene scene(40, 40);
    scene.fit(40, 40);
    PageLayers L = scene.layers();
    L.gameScreen.setFillStyle("black");
    L.gameScreen.fillRect(0, 0, 40, 40);
    L.gameScreen.setFillStyle("white");
    L.gameScreen.fillRect(5.5, 10.25, 30, 10);  // x 5.5 .. 35.5, y 10.25 .. 20.25
    scene.composite();
    EXPECT_EQ(scene.at(20, 15).r, 255);
    EXPECT_NEAR(scene.at(5, 15).r, 128, 2);
    EXPECT_NEAR(scene.at(35, 15).r, 128, 2);
    EXPECT_NEAR(scene.at(20, 10).r, 191, 2);
    EXPECT_NEAR(scene.at(20, 20).r, 64, 2);
    EXPECT_NEAR(scene.at(5, 10).r, 96, 2) << "corner: half of three quarters";
    EXPECT_EQ(scene.at(4, 15).r, 0);
    EXPECT_EQ(scene.at(20, 21).r, 0);
}

TEST(RenderScene, SceneryVeilsTintWhatIsUnderThem) {
    struct Case {
        int veils;
        bool picture;  // a picture under the veils cannot be tinted: they are blended as drawn
    };
    for (const Case c : {Case{1, false}, Case{6, false}, Case{2, true}}) {
        Scene scene(100, 60, {{"/p.png", pngOf(2, 2, 0xff0000ffu)}});
        scene.fit(100, 60);
        PageLayers L = scene.layers();
        L.gameScreen.setFillStyle("rgb(167, 167, 167)");
        L.gameScreen.fillRect(0, 0, 100000, 10000);
        L.gameScreen.setFillStyle("#5f5f5f");
        L.gameScreen.fillRect(10, 10, 20, 20);
        if (c.picture) L.gameScreen.drawImage("p.png", 60, 10, 20, 20);
        for (int v = 0; v < c.veils; ++v) {
            L.gameScreen.setFillStyle("rgba(167, 167, 167, 0.3)");
            L.gameScreen.fillRect(0, 0, 100000, 10000);
        }
        scene.composite();
        const double keep = std::pow(0.7, c.veils);
        const int bar = int(std::lround(167 + (0x5f - 167) * keep));
        // Folded veils are exact; veils blended one by one lose a little to rounding.
        const int tol = c.picture ? 3 : 1;
        EXPECT_NEAR(scene.at(20, 20).r, bar, tol) << c.veils << " veils";
        EXPECT_NEAR(scene.at(50, 20).r, 167, tol) << "background";
        if (c.picture) {
            const Rgb p = scene.at(70, 20);
            EXPECT_NEAR(p.b, int(std::lround(167 + (255 - 167) * keep)), 3);
            EXPECT_NEAR(p.r, int(std::lround(167 * (1 - keep))), 3);
        }
    }
}

TEST(RenderScene, TextDrawsInkAroundItsBaseline) {
    Scene scene(300, 120);
    scene.fit(300, 120);
    PageLayers L = scene.layers();
    L.gameScreen.setFillStyle("black");
    L.gameScreen.fillRect(0, 0, 300, 120);
    L.gameScreen.setScale(0.5);  // a 40 px face
    L.gameScreen.setStrokeStyle("red");
    L.gameScreen.setLineWidth(8);
    L.gameScreen.strokeText("Hi", 40, 160);
    L.gameScreen.setFillStyle("white");
    L.gameScreen.fillText("Hi", 40, 160);
    scene.composite();
    int white = 0, red = 0, below = 0, left = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 300; ++x) {
            const Rgb p = scene.at(x, y);
            if (p.r > 200 && p.g > 200) ++white;
            if (p.r > 200 && p.g < 60) ++red;
            if ((p.r > 0 || p.g > 0) && y > 82) ++below;
            if ((p.r > 0 || p.g > 0) && x < 18) ++left;
        }
    EXPECT_GT(white, 100);
    EXPECT_GT(red, 30);
    EXPECT_EQ(below, 0) << "ink below the baseline at y 80 (no descenders in the text)";
    EXPECT_EQ(left, 0);
}

TEST(RenderScene, PicturesScaledMissingOnesDrawNothing) {
    Scene scene(100, 100, {{"/assets/images/red.png", pngOf(4, 4, 0xffff0000u)}});
    scene.fit(100, 100);
    PageLayers L = scene.layers();
    L.gameScreen.setFillStyle("black");
    L.gameScreen.fillRect(0, 0, 100, 100);
    L.gameScreen.drawImage("assets/images/red.png", 10, 10, 40, 20);  // a path without its "/"
    L.gameScreen.drawImage("/assets/images/none.png", 60, 60, 30, 30);
    L.gameScreen.setScale(2);
    L.gameScreen.drawImage("/assets/images/red.png", 40, 30);  // natural size 4 x 4, doubled
    scene.composite();
    expectNear(scene.at(30, 20), {255, 0, 0}, 0, "scaled picture");
    expectNear(scene.at(30, 35), {0, 0, 0}, 0, "below the scaled picture");
    expectNear(scene.at(75, 75), {0, 0, 0}, 0, "missing picture");
    expectNear(scene.at(85, 65), {255, 0, 0}, 0, "natural size times the scale");
    expectNear(scene.at(89, 65), {0, 0, 0}, 0, "past the natural size");
    // Asked for once, though drawn again in a later frame.
    scene.composite();
    EXPECT_EQ(std::count(scene.asked.begin(), scene.asked.end(), "/assets/images/none.png"), 1);
}

TEST(RenderScene, WindowsWithNoAreaAndTinyOnes) {
    for (const auto& [w, h] : {std::pair{0, 0}, {1, 1}, {3, 2}, {2, 300}}) {
        Scene scene(std::max(w, 1), std::max(h, 1));
        PageLayers L = scene.layers();
        for (Canvas* c : {&L.gameScreen, &L.balls, &L.postProcessing, &L.ui}) {
            c->setSize(w, h / 2);
            c->setScale(0.001);
            c->setFillStyle("white");
            c->fillRect(0, 0, 100000, 10000);
            c->fillDisc(1, 1, 500);
            c->setLineWidth(4);
            c->strokeSegment(0, 0, 900, 900);
            c->fillText("x", 0, 10);
        }
        scene.composite();
    }
    auto set = makeSoftwareLayerSet([](std::string_view k) { return assetBytes(k); });
    HeadlessOptions o = tc::test::withLevel();
    o.size = {0, 0};
    HeadlessRun run(o, *set);
    run.run(3);
    std::string error;
    EXPECT_FALSE(set->screenshot("/nonexistent/x.png", o.size, error));
    EXPECT_FALSE(error.empty());
}

// The blur against the exact Gaussian of a translucent layer (a closed form for a rectangle):
// inside, at the edges, and spread past them into the bars.
TEST(RenderBlur, MatchesExactGaussianOfTheLayer) {
    const int W = 400, H = 300, ox = 20, oy = 60, lw = 360, lh = 180;
    const double sigma = 30, alpha = 0.7;
    RenderOp fill;
    fill.kind = RenderOp::Rect;
    fill.w = 1e6, fill.h = 1e6;
    fill.color = Color{5, 5, 5, alpha};
    BlurredLayer blur;
    ASSERT_TRUE(blur.build({fill}, ox, oy, lw, lh, W, H, sigma));
    auto phi = [&](double t) { return 0.5 * std::erfc(-t / (sigma * std::sqrt(2.0))); };
    double worst = 0;
    for (int y = 0; y < H; y += 3)
        for (int x = 0; x < W; x += 3) {
            const double X = x + 0.5, Y = y + 0.5;
            const double exact = alpha * (phi(ox + lw - X) - phi(ox - X)) * (phi(oy + lh - Y) - phi(oy - Y));
            float got[4];
            blur.sample(x, y, got);
            worst = std::max(worst, std::fabs(got[3] - exact));
        }
    // Five box passes per axis on 4-pixel cells stay within three levels of 255 of the exact opacity.
    EXPECT_LT(worst * 255, 3.0);
    float centre[4], corner[4];
    blur.sample(W / 2, H / 2, centre);
    blur.sample(0, 0, corner);
    EXPECT_NEAR(centre[3], alpha, 0.01);
    EXPECT_GT(corner[3], 0.001) << "the blur spreads into the bars";
}

TEST(RenderRaster, SplitRectanglesKeepTheirArea) {
    const double boxes[][4] = {{0, 0, 10, 10}, {0.25, 0.5, 3.75, 9.5}, {2.3, 2.6, 2.7, 2.9}, {-1.5, 4.2, 1.5, 5}};
    for (const auto& b : boxes) {
        PixelBox out[9];
        const int n = splitRect(b[0], b[1], b[2], b[3], out);
        double area = 0;
        for (int i = 0; i < n; ++i) area += out[i].w * out[i].h * out[i].cover;
        EXPECT_NEAR(area, (b[2] - b[0]) * (b[3] - b[1]), 1e-9) << b[0] << "," << b[1];
    }
}

// The GPU's way of drawing (batched geometry) gives the same picture of a frame in play in
// few draw calls; it runs here on the software renderer.
TEST(RenderGame, BatchedDrawingMatchesInFewCalls) {
    Scene soft(800, 600), batched(800, 600);
    soft.live = batched.live = false;
    batched.sdl().forceBatching(true);
    ASSERT_FALSE(batched.sdl().software());
    HeadlessOptions o = tc::test::withLevel();
    o.size = {800, 600};
    HeadlessRun a(o, soft), b(o, batched);
    for (HeadlessRun* run : {&a, &b}) {
        run->run(2);
        run->loop().input().keyDown("KeyW");
        run->run(1);
        run->loop().input().keyUp("KeyW");
        run->run(200);
    }
    soft.composite();
    batched.composite();
    RecordProperty("batched_draw_calls", batched.sdl().lastDrawCalls());
    RecordProperty("software_draw_calls", soft.sdl().lastDrawCalls());
    EXPECT_LE(batched.sdl().lastDrawCalls(), 150);
    EXPECT_GT(soft.sdl().lastDrawCalls(), batched.sdl().lastDrawCalls());
    double sum = 0;
    int far = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const Rgb p = soft.at(x, y), q = batched.at(x, y);
            const int d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
            sum += d;
            if (d > 48) ++far;  // edges may differ by a pixel's anti-aliasing
        }
    EXPECT_LT(sum / (800 * 600), 1.0);
    EXPECT_LT(far, 400);
}

// The real game a few seconds into play: the vignette darkens the corners, not the player.
TEST(RenderGame, VignetteInPlayAndScreenshots) {
    auto set = makeSoftwareLayerSet([](std::string_view k) { return assetBytes(k); });
    HeadlessOptions o = tc::test::withLevel();
    o.size = {800, 600};
    HeadlessRun run(o, *set);
    run.run(2);
    const auto dir = std::filesystem::temp_directory_path();
    const std::string title = (dir / "tumblecrag-render-title.png").string();
    const std::string play = (dir / "tumblecrag-render-play.png").string();
    std::string error;
    ASSERT_TRUE(set->screenshot(title, o.size, error)) << error;
    run.loop().input().keyDown("KeyW");
    run.run(1);
    run.loop().input().keyUp("KeyW");
    run.run(240);
    ASSERT_TRUE(set->screenshot(play, o.size, error)) << error;

    auto load = [](const std::string& path) {
        SDL_Surface* s = IMG_Load(path.c_str());
        SDL_Surface* c = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB888, 0) : nullptr;
        SDL_FreeSurface(s);
        std::remove(path.c_str());
        return std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>(c, SDL_FreeSurface);
    };
    auto px = [](SDL_Surface* s, int x, int y) {
        const Uint32 p = static_cast<const Uint32*>(s->pixels)[y * s->pitch / 4 + x];
        return Rgb{int(p >> 16 & 0xff), int(p >> 8 & 0xff), int(p & 0xff)};
    };
    auto t = load(title), p = load(play);
    ASSERT_TRUE(t && p);
    ASSERT_EQ(p->w, 800);
    expectNear(px(p.get(), 400, 20), {0, 0, 0}, 0, "bar above the layers");
    expectNear(px(p.get(), 400, 590), {0, 0, 0}, 0, "bar below the layers");

    // Where the player stands the picture is as bright in play as the scene allows; at the
    // layer's corners the vignette has darkened it compared with the title.
    const CameraView camera = run.loop().view().camera();
    const PlayerView player = run.loop().view().player();
    const double s = 800.0 / 2514;
    const int cx = int((camera.x - player.x) * s), cy = 81 + int((camera.y - player.y - 60) * s);
    ASSERT_GT(cx, 0);
    ASSERT_LT(cy, 519);
    const Rgb near = px(p.get(), cx, cy);
    EXPECT_GT(near.r + near.g + near.b, 3 * 100) << "the player's surroundings stay clear";
    int darker = 0;
    for (const auto& [x, y] : {std::pair{4, 85}, {795, 85}, {4, 515}, {795, 515}}) {
        const Rgb a = px(t.get(), x, y), b = px(p.get(), x, y);
        if (b.r + b.g + b.b < a.r + a.g + a.b || b.r + b.g + b.b < 30) ++darker;
    }
    EXPECT_EQ(darker, 4);
}

// Text at ever new sizes (every zoom step is one) and many texts: the faces and textures kept
// stay bounded, and a text drawn again after its cache entries went looks as it did.
TEST(RenderScene, CachesStayBoundedAndKeepThePicture) {
    Scene scene(400, 300);
    scene.live = false;
    auto frame = [&](double scale, const std::string& text) {
        scene.fit(400, 300);
        PageLayers L = scene.layers();
        L.gameScreen.setFillStyle("#203040");
        L.gameScreen.fillRect(0, 0, 400, 300);
        L.ui.setScale(scale);
        L.ui.setFillStyle("white");
        L.ui.setStrokeStyle("black");
        L.ui.setLineWidth(6);
        L.ui.strokeText(text, 10, 60);
        L.ui.fillText(text, 10, 60);
        L.balls.setFillStyle("rgba(255, 200, 0, 0.8)");
        L.balls.fillDisc(200, 150, 3 + 40 * scale);
        scene.composite();
        std::vector<Uint32> px;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) {
                const Rgb p = scene.at(x, y);
                px.push_back(Uint32(p.r << 16 | p.g << 8 | p.b));
            }
        return px;
    };
    const auto first = frame(0.5, "42");
    std::size_t mostBytes = 0;
    for (int i = 1; i <= 300; ++i) {
        frame(0.5 + 0.01 * i, "frame " + std::to_string(i));
        EXPECT_LE(scene.sdl().cachedFonts(), Painter::kMaxFonts);
        mostBytes = std::max(mostBytes, scene.sdl().cachedTextureBytes());
    }
    EXPECT_LE(mostBytes, Painter::kMaxTextBytes + Painter::kMaxDiscBytes + (std::size_t(8) << 20));
    EXPECT_EQ(frame(0.5, "42"), first);
}

// Whole frames of the game along the start of the route and a hook ride, at 800 x 600 and
// 1920 x 1080: rectangles written straight into the surface give the very pixels that SDL's
// software renderer gives.
TEST(RenderGame, DirectFillsGiveTheSameFramesAsSdl) {
    for (const char* name : {"route-1", "hang-from-hook"}) {
        std::ifstream in(std::string(TUMBLECRAG_SOURCE_DIR) + "/replays/" + name + ".replay");
        ASSERT_TRUE(in) << name;
        HeadlessOptions o = tc::test::withLevel();
        o.replay = parseReplay(in);
        for (WindowSize size : {WindowSize{800, 600}, WindowSize{1920, 1080}}) {
            o.size = size;
            Scene scene(int(size.width), int(size.height));
            scene.live = false;
            HeadlessRun run(o, scene);
            auto pixels = [&] {
                scene.composite();
                std::vector<Uint32> px;
                px.reserve(std::size_t(scene.width()) * scene.height());
                for (int y = 0; y < scene.height(); ++y)
                    for (int x = 0; x < scene.width(); ++x) {
                        const Rgb p = scene.at(x, y);
                        px.push_back(Uint32(p.r << 16 | p.g << 8 | p.b));
                    }
                return px;
            };
            for (int shot = 0; shot < 4; ++shot) {
                run.run(shot == 0 ? 2 : 131);
                scene.sdl().forceSdlFills(false);
                const auto direct = pixels();
                scene.sdl().forceSdlFills(true);
                const auto sdl = pixels();
                EXPECT_TRUE(direct == sdl) << name << " at " << size.width << "x" << size.height << ", tick "
                                           << run.loop().acceptedTicks;
            }
        }
    }
}

// Where rows of rock meet, the rock is whole: every pixel that lies inside the level's ground
// (with half a pixel to spare around it) has the rock's own colour, never a lighter line of
// the sky between two rows, at a table of window sizes, zooms and places along the route.
TEST(RenderGame, NoSeamWhereRowsOfRockMeet) {
    const Map map(*test::committedLevel());
    const auto& rows = map.ground->hitboxes;
    struct View {
        const char* where;
        double x, y;  // world point at the centre of the view
    };
    const View views[] = {{"start", 438, 509},          {"rows 15 and 23", 9800, -1450}, {"end walk", 15000, -1200},
                          {"high corridor", 8000, -7100}, {"hall", -6000, -5000},         {"underground", 6500, 8000}};
    const std::pair<int, int> sizes[] = {{800, 600}, {1280, 720}, {1366, 768}, {1920, 1080}};
    const double zooms[] = {0.7, 1, 1.3};
    for (const auto& [W, H] : sizes) {
        Scene scene(W, H);
        scene.live = false;
        // The layers as the game fits them to the window.
        const double A = 2514.0 / 1377;
        int lw = W, lh = int(std::floor(W / A));
        double s = W / 2514.0;
        if (lh >= H) lh = H, lw = int(std::floor(H * A)), s = H / 1377.0;
        const int ox = (W - lw) / 2, oy = (H - lh) / 2;
        for (const double zoom : zooms)
            for (const View& v : views) {
                scene.fit(lw, lh);
                PageLayers L = scene.layers();
                for (Canvas* c : {&L.gameScreen, &L.balls, &L.postProcessing, &L.ui}) c->setScale(s * zoom);
                const double camX = 1257 / zoom - v.x, camY = 688.5 / zoom - v.y;
                L.gameScreen.setFillStyle("rgb(167, 199, 216)");
                L.gameScreen.fillRect(0, 0, 100000, 10000);
                map.ground->drawLayer(L.gameScreen, camX, camY);
                scene.composite();

                // Rock at sample points half a pixel apart, from half a pixel outside the
                // window's pixels to half a pixel past them.
                const double k = s * zoom;
                const int gw = 2 * lw + 3, gh = 2 * lh + 3;
                std::vector<std::uint8_t> rock(std::size_t(gw) * gh, 0);
                for (const Hitbox& r : rows) {
                    // Sample point (i, j) lies at layer pixel (i / 2 - 0.5, j / 2 - 0.5).
                    const double x0 = (r.x + camX) * k, x1 = (r.x + r.width + camX) * k;
                    const double y0 = (r.y + camY) * k, y1 = (r.y + r.height + camY) * k;
                    const int i0 = std::max(0, int(std::ceil((x0 + 0.5) * 2))), i1 = std::min(gw - 1, int(std::floor((x1 + 0.5) * 2)));
                    const int j0 = std::max(0, int(std::ceil((y0 + 0.5) * 2))), j1 = std::min(gh - 1, int(std::floor((y1 + 0.5) * 2)));
                    for (int j = j0; j <= j1; ++j)
                        for (int i = i0; i <= i1; ++i) rock[std::size_t(j) * gw + i] = 1;
                }
                int seams = 0, deep = 0;
                std::string first;
                for (int py = 0; py < lh; ++py)
                    for (int px = 0; px < lw; ++px) {
                        bool inside = true;
                        for (int dj = 0; dj <= 4 && inside; dj += 2)
                            for (int di = 0; di <= 4 && inside; di += 2)
                                inside = rock[std::size_t(2 * py + dj) * gw + 2 * px + di];
                        if (!inside) continue;
                        ++deep;
                        const Rgb p = scene.at(ox + px, oy + py);
                        // Rock over rock's anti-aliased edges may come out a level or two darker
                        // from the blend's rounding; any sky between them would be lighter.
                        if (p.r <= 15 && p.r == p.g && p.g == p.b) continue;
                        if (++seams == 1)
                            first = std::to_string(px) + "," + std::to_string(py) + " is " + std::to_string(p.r) + " " +
                                    std::to_string(p.g) + " " + std::to_string(p.b);
                    }
                EXPECT_GT(deep, 0) << v.where;
                EXPECT_EQ(seams, 0) << v.where << " at " << W << "x" << H << ", zoom " << zoom << ": first at " << first;
            }
    }
}

// Lava drips hanging from the rock and pools against it: no pixel where the two meet shows what
// lies beneath them (a grey line of sky between a drip and its rock), at the usual window sizes
// and zooms.
TEST(RenderGame, NoLineWhereLavaMeetsRock) {
    const Map map(*test::committedLevel());
    std::vector<Hitbox> solid = map.ground->hitboxes;
    for (const Hitbox& r : map.lava->hitboxes)
        if (!r.hidden) solid.push_back(r);
    struct View {
        const char* where;
        double x, y;
    };
    const View views[] = {{"drips of the lava corridor", 1650, -2700}, {"drips by the niches", 2700, -2700},
                          {"drips east of the niche", 3450, -2700},   {"drips of the high corridor", 5000, -7200},
                          {"drips of the high corridor, east", 6300, -7200}, {"the end walk", 15200, -700},
                          {"the pool right of the start", 6700, 900}};
    const std::pair<int, int> sizes[] = {{800, 600}, {1280, 720}, {1366, 768}, {1920, 1080}};
    for (const auto& [W, H] : sizes) {
        Scene scene(W, H);
        scene.live = false;
        const double A = 2514.0 / 1377;
        int lw = W, lh = int(std::floor(W / A));
        double s = W / 2514.0;
        if (lh >= H) lh = H, lw = int(std::floor(H * A)), s = H / 1377.0;
        const int ox = (W - lw) / 2, oy = (H - lh) / 2;
        for (const double zoom : {0.7, 1.0, 1.3})
            for (const View& v : views) {
                scene.fit(lw, lh);
                PageLayers L = scene.layers();
                for (Canvas* c : {&L.gameScreen, &L.balls, &L.postProcessing, &L.ui}) c->setScale(s * zoom);
                const double camX = 1257 / zoom - v.x, camY = 688.5 / zoom - v.y;
                L.gameScreen.setFillStyle("rgb(167, 199, 216)");
                L.gameScreen.fillRect(0, 0, 100000, 10000);
                map.lava->drawLayer(L.gameScreen, camX, camY);
                map.ground->drawLayer(L.gameScreen, camX, camY);
                scene.composite();
                const double k = s * zoom;
                const int gw = 2 * lw + 3, gh = 2 * lh + 3;
                std::vector<std::uint8_t> covered(std::size_t(gw) * gh, 0);
                for (const Hitbox& r : solid) {
                    const double x0 = (r.x + camX) * k, x1 = (r.x + r.width + camX) * k;
                    const double y0 = (r.y + camY) * k, y1 = (r.y + r.height + camY) * k;
                    const int i0 = std::max(0, int(std::ceil((x0 + 0.5) * 2))), i1 = std::min(gw - 1, int(std::floor((x1 + 0.5) * 2)));
                    const int j0 = std::max(0, int(std::ceil((y0 + 0.5) * 2))), j1 = std::min(gh - 1, int(std::floor((y1 + 0.5) * 2)));
                    for (int j = j0; j <= j1; ++j)
                        for (int i = i0; i <= i1; ++i) covered[std::size_t(j) * gw + i] = 1;
                }
                int lines = 0, deep = 0, lava = 0;
                std::string first;
                for (int py = 0; py < lh; ++py)
                    for (int px = 0; px < lw; ++px) {
                        bool inside = true;
                        for (int dj = 0; dj <= 4 && inside; dj += 2)
                            for (int di = 0; di <= 4 && inside; di += 2)
                                inside = covered[std::size_t(2 * py + dj) * gw + 2 * px + di];
                        if (!inside) continue;
                        ++deep;
                        const Rgb p = scene.at(ox + px, oy + py);
                        if (p.r > 60) ++lava;
                        // Rock is (15, 15, 15), lava (112, 0, 0): any mix of the two keeps green
                        // and blue at rock's level or under; sky between them lifts both.
                        if (p.g <= 15 && p.b <= 15) continue;
                        if (++lines == 1)
                            first = std::to_string(px) + "," + std::to_string(py) + " is " + std::to_string(p.r) + " " +
                                    std::to_string(p.g) + " " + std::to_string(p.b);
                    }
                EXPECT_GT(lava, 0) << v.where << ": the view shows lava";
                EXPECT_EQ(lines, 0) << v.where << " at " << W << "x" << H << ", zoom " << zoom << ": first at " << first;
            }
    }
}

// Which edges the joint-closing moves, and where to: both sides of a joint end on one pixel
// line (or overlap), whatever rounding noise lies between them; boxes of other colours, boxes
// whose sides do not face each other, and edges that meet nothing stay as they are.
TEST(RenderRaster, JointsAreLaidOnOnePixelLine) {
    struct Case {
        const char* name;
        SolidBox a, b;
        bool joined;
    };
    const Case cases[] = {
        {"side by side", {2.5, 0, 10.4, 5}, {10.4, 0, 20, 5}, true},
        {"on a half pixel, with rounding noise", {2.5, 0, 10.5 - 1e-12, 5}, {10.5, 0, 20, 5}, true},
        {"overlapping by less than a pixel", {2.5, 0, 10.7, 5}, {10.2, 0, 20, 5}, true},
        {"one above the other", {0, 2.5, 5, 10.6}, {0, 10.6, 5, 20}, true},
        {"beside without facing", {2.5, 0, 10.4, 5}, {10.4, 5.5, 20, 9}, false},
        {"apart by a pixel and more", {2.5, 0, 10.4, 5}, {11.5, 0, 20, 5}, false},
    };
    for (const Case& c : cases) {
        std::vector<SolidBox> boxes{c.a, c.b};
        closeSeams(boxes);
        const SolidBox &a = boxes[0], &b = boxes[1];
        if (!c.joined) {
            EXPECT_TRUE(a.x0 == c.a.x0 && a.x1 == c.a.x1 && a.y0 == c.a.y0 && a.y1 == c.a.y1) << c.name;
            EXPECT_TRUE(b.x0 == c.b.x0 && b.x1 == c.b.x1 && b.y0 == c.b.y0 && b.y1 == c.b.y1) << c.name;
            continue;
        }
        const bool sideBySide = c.a.x1 <= c.b.x0 + 1;
        const double far = sideBySide ? a.x1 : a.y1, nearEdge = sideBySide ? b.x0 : b.y0;
        EXPECT_EQ(far, std::round(far)) << c.name;
        EXPECT_EQ(nearEdge, std::round(nearEdge)) << c.name;
        EXPECT_LE(nearEdge, far) << c.name << ": the joint is closed";
        // The outer edges keep their fractions.
        EXPECT_EQ(sideBySide ? a.x0 : a.y0, 2.5) << c.name;
    }
    // A bar thinner than a pixel caught between two joints keeps its own edges.
    std::vector<SolidBox> thin{{0, 0, 10.3, 5}, {10.3, 0, 10.4, 5}, {10.4, 0, 20, 5}};
    closeSeams(thin);
    EXPECT_EQ(thin[1].x0, 10.3);
    EXPECT_EQ(thin[1].x1, 10.4);
    EXPECT_LE(thin[2].x0, thin[0].x1) << "its neighbours still meet";
}

// Boxes of two colours that meet: the one drawn first reaches under the later one to the pixel
// line past the joint, on the joint's side only; the later one keeps every edge, and joints on
// a whole pixel, boxes apart by a pixel or more and boxes that do not face each other stay.
TEST(RenderRaster, UnderAnotherColourTheEarlierBoxReachesPastTheJoint) {
    struct Case {
        const char* name;
        SolidBox first, second;  // in the order drawn
        SolidBox firstAfter;
    };
    const Case cases[] = {
        {"lava hanging from rock", {3.5, 10.4, 6.5, 20, 0x700000}, {0, 2, 10, 10.4, 0x0f0f0f}, {3.5, 10, 6.5, 20, 0x700000}},
        {"a pool against a wall on its right", {0, 2.5, 10.6, 8, 0x700000}, {10.6, 0, 20, 9, 0x0f0f0f},
         {0, 2.5, 11, 8, 0x700000}},
        {"a pool against a wall on its left", {10.3, 2.5, 20, 8, 0x700000}, {0, 0, 10.3, 9, 0x0f0f0f},
         {10, 2.5, 20, 8, 0x700000}},
        {"lava under a ledge it reaches into", {0, 10.2, 5, 20, 0x700000}, {0, 0, 5, 10.7, 0x0f0f0f},
         {0, 10, 5, 20, 0x700000}},
        {"on a whole pixel", {0, 10, 5, 20, 0x700000}, {0, 0, 5, 10, 0x0f0f0f}, {0, 10, 5, 20, 0x700000}},
        {"apart by a pixel and more", {0, 11.5, 5, 20, 0x700000}, {0, 0, 5, 10.4, 0x0f0f0f}, {0, 11.5, 5, 20, 0x700000}},
        {"beside without facing", {6, 10.4, 9, 20, 0x700000}, {0, 0, 5, 10.4, 0x0f0f0f}, {6, 10.4, 9, 20, 0x700000}},
    };
    auto same = [](const SolidBox& a, const SolidBox& b) {
        return a.x0 == b.x0 && a.x1 == b.x1 && a.y0 == b.y0 && a.y1 == b.y1;
    };
    for (const Case& c : cases) {
        std::vector<SolidBox> boxes{c.first, c.second};
        closeSeams(boxes);
        EXPECT_TRUE(same(boxes[0], c.firstAfter)) << c.name << ": " << boxes[0].x0 << " " << boxes[0].y0 << " "
                                                  << boxes[0].x1 << " " << boxes[0].y1;
        EXPECT_TRUE(same(boxes[1], c.second)) << c.name << ": the box drawn over keeps its edges";
    }
}

// Bars of one colour laid end to end under the scenery's veils meet without a line between
// them, wherever the joint falls within a pixel; an edge that meets nothing keeps its
// anti-aliasing.
TEST(RenderScene, BarsOfOneColourMeetWithoutASeam) {
    for (const double joint : {10.0, 10.25, 10.5, 10.75}) {
        Scene scene(40, 20);
        scene.fit(40, 20);
        PageLayers L = scene.layers();
        L.gameScreen.setFillStyle("rgb(167, 199, 216)");
        L.gameScreen.fillRect(0, 0, 100000, 10000);
        L.gameScreen.setFillStyle("#5f5f5f");
        L.gameScreen.fillRect(2.5, 5, joint - 2.5, 10);
        L.gameScreen.fillRect(joint, 5, 20, 10);
        L.gameScreen.setFillStyle("rgba(167, 199, 216, 0.3)");
        L.gameScreen.fillRect(0, 0, 100000, 10000);
        scene.composite();
        const Rgb bar = scene.at(20, 10);
        for (int x = 3; x < 30; ++x) {
            const Rgb p = scene.at(x, 10);
            EXPECT_TRUE(p.r == bar.r && p.g == bar.g && p.b == bar.b) << "joint at " << joint << ", pixel " << x;
        }
        EXPECT_NE(scene.at(2, 10).r, bar.r) << "the outer edge stays anti-aliased";
        EXPECT_NE(scene.at(2, 10).r, scene.at(1, 10).r);
    }
}

// Zoomed in past nothing the view turns half about the figure: it stays at the centre, the
// world around it is drawn turned about (not left out), in the software and the batched way.
TEST(RenderGame, NegativeZoomTurnsTheWorldAboutTheFigure) {
    for (bool batched : {false, true}) {
        Scene scene(800, 600);
        scene.live = false;
        scene.sdl().forceBatching(batched);
        HeadlessOptions o = tc::test::withLevel();
        o.size = {800, 600};
        HeadlessRun run(o, scene);
        const auto& events = run.loop().input();
        auto press = [&](const char* key) {
            events.keyDown(key);
            run.run(1);
            events.keyUp(key);
            run.run(1);
        };
        run.run(2);
        press("KeyW");
        run.run(120);  // the title fades into play
        for (int i = 0; i < 15; ++i) press("Equal");  // 1 - 15 x 0.1
        ASSERT_NEAR(run.loop().view().camera().zoom, -0.5, 1e-9);
        run.run(400);  // the camera settles on the figure
        scene.composite();

        // The figure (#afbfaf) around the window's centre.
        int figure = 0;
        for (int y = 300 - 60; y < 300 + 60; ++y)
            for (int x = 400 - 60; x < 400 + 60; ++x) {
                const Rgb p = scene.at(x, y);
                figure += std::abs(p.r - 175) < 30 && std::abs(p.g - 191) < 30 && std::abs(p.b - 175) < 30;
            }
        EXPECT_GT(figure, 100) << (batched ? "batched" : "software");
        // Ground (#0f0f0f, darker under the vignette) in the layer, not only the page behind it.
        int ground = 0, page = 0;
        for (int y = 85; y < 515; y += 2)
            for (int x = 0; x < 800; x += 2) {
                const Rgb p = scene.at(x, y);
                ground += p.r <= 16 && p.g <= 16 && p.b <= 16 && p.r == p.g && p.g == p.b;
                page += p.r < p.b - 100;
            }
        EXPECT_GT(ground, 2000) << (batched ? "batched" : "software");
        EXPECT_LT(page, ground) << (batched ? "batched" : "software");
    }
}

}  // namespace
}  // namespace tc
