// What one frame of the real game costs with SDL's software renderer: the game drawing all
// four layers and the compositor putting them on screen (blur included), against a bare
// frame (clear and present) of the same size in the same run.
//
//   render_frame --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "FrameLoop.h"
#include "Game.h"
#include "headless/HeadlessRun.h"
#include "platform/assets/AssetStore.h"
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
    tc::Layers layers() override { return sdl.layers(); }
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
        run.loop().game().events.keyDown("KeyW");
        run.run(1);
        run.loop().game().events.keyUp("KeyW");
        run.run(240);
    }
    static tc::HeadlessOptions options(Size s) {
        tc::HeadlessOptions o;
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

BENCHMARK(BM_GameFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Composite)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BareFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MinTime(0.5);

BENCHMARK_MAIN();
