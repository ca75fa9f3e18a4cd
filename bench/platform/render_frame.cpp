// What one frame of the real game costs with the software compositor: the game drawing all
// four layers and the compositor putting them on screen (blur included), against the floor
// (clear, the frame's opaque fills, one full-window SSE2 blend) and a bare frame (clear and
// present) of the same size in the same run.
//
//   render_frame --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>
#include <memory>
#include <string>

#include "FrameLoop.h"
#include "headless/HeadlessRun.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/StoredLevel.h"
#include "platform/render/DisplayList.h"
#include "platform/render/Raster.h"
#include "platform/render/SdlLayers.h"

namespace {

struct Size {
    int w, h;
};
constexpr Size kSizes[] = {{800, 600}, {1280, 720}, {1920, 1080}};

// The software renderer on an off-screen surface, with the layers the game draws on.
class Screen : public tc::LayerSet {
public:
    explicit Screen(Size s)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, s.w, s.h, 32, SDL_PIXELFORMAT_RGB888)),
          renderer(SDL_CreateSoftwareRenderer(surface)),
          sdl(renderer, [](std::string_view key) { return tc::assetBytes(key); }),
          size(s) {
        sdl.setRenderer(renderer, surface);
    }
    ~Screen() override {
        sdl.setRenderer(nullptr);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    tc::PageLayers layers() override { return sdl.layers(); }
    bool screenshot(const std::string&, const tc::WindowSize&, std::string&) override { return false; }

    SDL_Surface* surface;
    SDL_Renderer* renderer;
    tc::SdlLayers sdl;
    Size size;
};

// A game a few seconds into play: the background has faded to grey and the vignette has
// closed in around the player.
struct Playing {
    explicit Playing(Size s) : screen(s), run(options(s), screen) {
        run.run(2);
        run.loop().input().keyDown("KeyW");
        run.run(1);
        run.loop().input().keyUp("KeyW");
        run.run(240);
    }
    static tc::HeadlessOptions options(Size s) {
        tc::HeadlessOptions o;
        o.level = tc::storedLevel();
        o.size = {double(s.w), double(s.h)};
        return o;
    }
    Screen screen;
    tc::HeadlessRun run;
};

void initVideo() {
    static bool done = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        return SDL_Init(SDL_INIT_VIDEO) == 0;
    }();
    (void)done;
}

// One tick of the game (its frame drawn into the layers) and the composited frame.
void BM_GameFrame(benchmark::State& state) {
    initVideo();
    const Size s = kSizes[state.range(0)];
    Playing p(s);
    for (auto _ : state) {
        p.run.run(1);
        p.screen.sdl.composite(s.w, s.h);
        SDL_RenderPresent(p.screen.renderer);
    }
    state.counters["draw_calls"] = p.screen.sdl.lastDrawCalls();
    state.SetLabel(std::to_string(s.w) + "x" + std::to_string(s.h));
}

// The same frame with a ghost raced beside the figure: its three translucent pieces under the
// live figure (the ghost's track itself is worked out before play, not per frame).
void BM_GameFrameGhost(benchmark::State& state) {
    initVideo();
    const Size s = kSizes[state.range(0)];
    Playing p(s);
    const tc::PlayerView at = p.run.loop().view().player();
    p.run.loop().showGhost(tc::GhostPose{at.x + 80, at.y, 0});
    for (auto _ : state) {
        p.run.run(1);
        p.screen.sdl.composite(s.w, s.h);
        SDL_RenderPresent(p.screen.renderer);
    }
    state.counters["draw_calls"] = p.screen.sdl.lastDrawCalls();
    state.SetLabel(std::to_string(s.w) + "x" + std::to_string(s.h));
}

// The compositor alone, replaying the same frame.
void BM_Composite(benchmark::State& state) {
    initVideo();
    const Size s = kSizes[state.range(0)];
    Playing p(s);
    for (auto _ : state) {
        p.screen.sdl.composite(s.w, s.h);
        SDL_RenderPresent(p.screen.renderer);
    }
    state.SetLabel(std::to_string(s.w) + "x" + std::to_string(s.h));
}

// One tick of a game in motion: the figure runs right and the pointer sweeps, so the vignette
// moves and is blurred anew every frame (the frame a player sees while playing).
void BM_GameFrameMoving(benchmark::State& state) {
    initVideo();
    const Size s = kSizes[state.range(0)];
    Playing p(s);
    const auto& events = p.run.loop().input();
    events.keyDown("KeyD");
    long i = 0;
    for (auto _ : state) {
        ++i;
        events.pointerMove(tc::PointerEvent{double(s.w) / 2 + double(i % 200), double(s.h) / 2, 0});
        p.run.run(1);
        p.screen.sdl.composite(s.w, s.h);
        SDL_RenderPresent(p.screen.renderer);
    }
    state.SetLabel(std::to_string(s.w) + "x" + std::to_string(s.h));
}

// The floor: the irreducible work of this frame done with plain code. The window cleared, the
// frame's opaque rectangles of the scenery filled with plain stores, and one finished
// premultiplied picture blended over the whole window with SSE2 (what the vignette costs at
// the least).
void BM_FloorFrame(benchmark::State& state) {
    initVideo();
    const Size s = kSizes[state.range(0)];
    Playing p(s);
    p.screen.sdl.composite(s.w, s.h);
    struct Box {
        int x, y, w, h;
        std::uint32_t c;
    };
    std::vector<Box> boxes;
    auto* scenery = dynamic_cast<tc::LayerCanvas*>(&p.screen.sdl.layers().gameScreen);
    const int ox = (s.w - scenery->width()) / 2, oy = (s.h - scenery->height()) / 2;
    for (const tc::RenderOp& op : scenery->ops) {
        if (op.kind != tc::RenderOp::Rect || op.color.a < 1) continue;
        const int x0 = std::max(ox, int(std::lround(op.x)) + ox), x1 = std::min(ox + scenery->width(), int(std::lround(op.x + op.w)) + ox);
        const int y0 = std::max(oy, int(std::lround(op.y)) + oy), y1 = std::min(oy + scenery->height(), int(std::lround(op.y + op.h)) + oy);
        if (x1 > x0 && y1 > y0) boxes.push_back({x0, y0, x1 - x0, y1 - y0, std::uint32_t(op.color.r) << 16 | std::uint32_t(op.color.g) << 8});
    }
    // A vignette-like picture: premultiplied grey, opaque towards the corners.
    std::vector<std::uint32_t> picture(std::size_t(s.w) * s.h);
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            const double dx = (x - s.w / 2.0) / s.w, dy = (y - s.h / 2.0) / s.h;
            const auto a = std::uint32_t(std::min(178.0, 400 * (dx * dx + dy * dy)));
            picture[std::size_t(y) * s.w + x] = a << 24 | (a * 5 / 255) * 0x010101u;
        }
    SDL_Surface* surface = p.screen.surface;
    auto* px = static_cast<std::uint32_t*>(surface->pixels);
    const int pitch = surface->pitch / 4;
    for (auto _ : state) {
        tc::fillPixels(px, pitch, 0, 0, s.w, s.h, 0, 0, 0, 255);
        for (const Box& b : boxes) tc::fillPixels(px, pitch, b.x, b.y, b.w, b.h, int(b.c >> 16), int(b.c >> 8 & 0xff), 0, 255);
        const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(256);
        for (int y = 0; y < s.h; ++y) {
            std::uint32_t* row = px + std::size_t(y) * pitch;
            const std::uint32_t* src = picture.data() + std::size_t(y) * s.w;
            for (int x = 0; x + 4 <= s.w; x += 4) {
                const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
                const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
                // Each pixel's opacity in all four of its 16-bit lanes.
                const __m128i a = _mm_srli_epi32(sp, 24);
                const __m128i a2 = _mm_or_si128(a, _mm_slli_epi32(a, 16));
                const __m128i kLo = _mm_sub_epi16(full, _mm_unpacklo_epi32(a2, a2));
                const __m128i kHi = _mm_sub_epi16(full, _mm_unpackhi_epi32(a2, a2));
                const __m128i lo = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), kLo), 8),
                                                 _mm_unpacklo_epi8(sp, zero));
                const __m128i hi = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), kHi), 8),
                                                 _mm_unpackhi_epi8(sp, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(lo, hi));
            }
        }
        benchmark::DoNotOptimize(px[0]);
        benchmark::ClobberMemory();
    }
    state.counters["opaque_fills"] = double(boxes.size());
    state.SetLabel(std::to_string(s.w) + "x" + std::to_string(s.h));
}

// The vignette of the frame above alone, on one thread: built anew (cells laid and blurred)
// each time, and blended over a window.
struct Vignette {
    explicit Vignette(Size s)
        : playing(s), post(dynamic_cast<tc::LayerCanvas*>(&playing.screen.sdl.layers().postProcessing)), size(s) {}
    bool build(tc::BlurredLayer& layer) const {
        return layer.build(post->ops, (size.w - post->width()) / 2, (size.h - post->height()) / 2, post->width(),
                           post->height(), size.w, size.h, 30);
    }
    Playing playing;
    tc::LayerCanvas* post;
    Size size;
};

void BM_VignetteBuild(benchmark::State& state) {
    initVideo();
    const Vignette v(kSizes[state.range(0)]);
    for (auto _ : state) {
        tc::BlurredLayer layer;
        benchmark::DoNotOptimize(v.build(layer));
    }
    state.SetLabel(std::to_string(v.size.w) + "x" + std::to_string(v.size.h));
}

void BM_VignetteBlend(benchmark::State& state) {
    initVideo();
    const Vignette v(kSizes[state.range(0)]);
    tc::BlurredLayer layer;
    v.build(layer);
    std::vector<std::uint32_t> pixels(std::size_t(v.size.w) * v.size.h, 0x00808080u);
    for (auto _ : state) {
        layer.blendOnto(pixels.data(), v.size.w, v.size.w, v.size.h);
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(v.size.w) + "x" + std::to_string(v.size.h));
}

// A bare frame: clear and present at the same size.
void BM_BareFrame(benchmark::State& state) {
    initVideo();
    const Size s = kSizes[state.range(0)];
    Screen screen(s);
    for (auto _ : state) {
        SDL_SetRenderDrawColor(screen.renderer, 0, 0, 0, 255);
        SDL_RenderClear(screen.renderer);
        SDL_RenderPresent(screen.renderer);
    }
    state.SetLabel(std::to_string(s.w) + "x" + std::to_string(s.h));
}

}  // namespace

BENCHMARK(BM_GameFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_GameFrameGhost)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_GameFrameMoving)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_Composite)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_FloorFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_VignetteBuild)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_VignetteBlend)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_BareFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MinTime(0.5);

BENCHMARK_MAIN();
