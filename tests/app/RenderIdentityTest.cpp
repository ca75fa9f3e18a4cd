// The software compositor's fast paths against their plain definitions: the same pixels,
// bit for bit.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "platform/render/Raster.h"

namespace tc {
namespace {

// A vignette-like layer: a radial gradient over the whole layer and a few rectangles, in
// grey or in colour.
std::vector<RenderOp> layerOps(std::mt19937& rng, int lw, int lh, bool grey) {
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<RenderOp> ops;
    RenderOp g;
    g.kind = RenderOp::GradientRect;
    g.x = 0, g.y = 0, g.w = lw, g.h = lh;
    g.gradient.cx = lw * u(rng), g.gradient.cy = lh * u(rng);
    g.gradient.r0 = 20 + 50 * u(rng), g.gradient.r1 = g.gradient.r0 + 50 + 200 * u(rng);
    g.gradient.stops = {{0, Color{0, 0, 0, 0}}, {0.05, Color{0, 0, 5, 0}}, {1, Color{5, 5, 5, 0.7}}};
    if (!grey) g.gradient.stops.back().color = Color{200, 40, 90, 0.9};
    ops.push_back(g);
    for (int i = 0; i < 3; ++i) {
        RenderOp r;
        r.kind = RenderOp::Rect;
        r.x = lw * u(rng), r.y = lh * u(rng), r.w = 5 + 60 * u(rng), r.h = 5 + 60 * u(rng);
        const double v = std::floor(255 * u(rng));
        r.color = grey ? Color{v, v, v, u(rng)} : Color{v, 255 - v, 30, u(rng)};
        ops.push_back(r);
    }
    return ops;
}

TEST(RenderFastPaths, BlurBlendMatchesThePlainBlendBitForBit) {
    std::mt19937 rng(7);
    struct Case {
        int winW, winH, lw, lh;
        bool grey;
    } cases[] = {
        {800, 600, 800, 600, true},      // the layer fills the window
        {1920, 1080, 1920, 1080, true},  // at 1080p
        {803, 611, 803, 451, true},      // odd sizes, bars above and below
        {1001, 300, 400, 300, false},    // colour, bars left and right: the grid ends inside the window
        {37, 29, 37, 29, false},         // smaller than one vector row of cells
    };
    for (const Case& c : cases) {
        const int ox = (c.winW - c.lw) / 2, oy = (c.winH - c.lh) / 2;
        BlurredLayer layer;
        ASSERT_TRUE(layer.build(layerOps(rng, c.lw, c.lh, c.grey), ox, oy, c.lw, c.lh, c.winW, c.winH, 30));
        // Any picture under it; the top byte of each pixel must be kept too.
        std::vector<std::uint32_t> under(std::size_t(c.winW) * c.winH);
        for (auto& p : under) p = std::uint32_t(rng());
        std::vector<std::uint32_t> plain = under;
        layer.blendOntoPlain(plain.data(), c.winW, c.winW, c.winH);
        EXPECT_NE(plain, under) << "the blend changed nothing";
        for (Vectors v : {Vectors::Widest, Vectors::Sse2}) {
            std::vector<std::uint32_t> fast = under;
            layer.blendOnto(fast.data(), c.winW, c.winW, c.winH, v);
            std::size_t differ = 0, first = 0;
            for (std::size_t k = 0; k < fast.size(); ++k)
                if (fast[k] != plain[k] && differ++ == 0) first = k;
            EXPECT_EQ(differ, 0u) << c.winW << "x" << c.winH << (v == Vectors::Sse2 ? " SSE2" : "") << ", first at "
                                  << first % c.winW << "," << first / c.winW;
        }
        // In bands, as two threads blend it: the bands meet without a gap or an overlap.
        for (int cut : {c.winH / 2, 1, c.winH - 1}) {
            std::vector<std::uint32_t> banded = under;
            layer.blendRows(banded.data(), c.winW, c.winW, cut, c.winH);
            layer.blendRows(banded.data(), c.winW, c.winW, 0, cut);
            EXPECT_TRUE(banded == plain) << c.winW << "x" << c.winH << " cut at row " << cut;
        }
    }
}

// Every opacity, every colour level over every level below, against SDL's software renderer.
TEST(RenderFastPaths, FillsMatchSdlsSoftwareRendererForEveryLevel) {
    SDL_Surface* sdl = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* own = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_TRUE(sdl && own);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(sdl);
    ASSERT_TRUE(r);
    auto* a = static_cast<std::uint32_t*>(sdl->pixels);
    auto* b = static_cast<std::uint32_t*>(own->pixels);
    const int pa = sdl->pitch / 4, pb = own->pitch / 4;
    int bad = 0;
    for (int alpha = 1; alpha <= 255 && bad == 0; ++alpha) {
        // Column x holds level x in every channel (and some top byte); row y is filled with
        // the colour (y, 255 - y, y / 3) at this opacity.
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) a[y * pa + x] = b[y * pb + x] = 0x5a000000u | std::uint32_t(x) * 0x010101u;
        SDL_SetRenderDrawBlendMode(r, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        for (int y = 0; y < 256; ++y) {
            SDL_SetRenderDrawColor(r, Uint8(y), Uint8(255 - y), Uint8(y / 3), Uint8(alpha));
            const SDL_Rect row{0, y, 256, 1};
            SDL_RenderFillRect(r, &row);
            fillPixels(b, pb, 0, y, 256, 1, y, 255 - y, y / 3, alpha);
        }
        SDL_RenderFlush(r);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                if (a[y * pa + x] != b[y * pb + x] && bad++ == 0)
                    ADD_FAILURE() << "opacity " << alpha << " colour row " << y << " over level " << x << ": SDL "
                                  << std::hex << a[y * pa + x] << ", ours " << b[y * pb + x];
    }
    EXPECT_EQ(bad, 0);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(sdl);
    SDL_FreeSurface(own);
}

TEST(RenderFastPaths, BlurMatchesThePlainBlurBitForBit) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(0, 1);
    struct Case {
        int w, h;
        double sigma;
    } cases[] = {{533, 323, 7.5}, {253, 203, 7.5}, {7, 5, 7.5}, {61, 3, 2}, {3, 61, 12}, {1, 1, 7.5}, {21, 13, 3}};
    BlurScratch kept;
    for (const Case& c : cases) {
        std::vector<float> plane(std::size_t(c.w) * c.h);
        // Mostly empty with bright patches, as a vignette's opacity is.
        for (auto& v : plane) v = u(rng) < 0.3f ? u(rng) : 0.f;
        plane[plane.size() / 2] = 1;
        std::vector<float> plain = plane;
        gaussianBlurPlain(plain, c.w, c.h, c.sigma);
        EXPECT_NE(plain, plane) << "the blur changed nothing";
        for (Vectors v : {Vectors::Widest, Vectors::Sse2}) {
            std::vector<float> fast = plane;
            gaussianBlur(fast, c.w, c.h, c.sigma, v);
            EXPECT_EQ(fast, plain) << c.w << "x" << c.h << " sigma " << c.sigma << (v == Vectors::Sse2 ? " SSE2" : "");
            // Working buffers kept from the blurs of other sizes before change nothing.
            fast = plane;
            gaussianBlur(fast, c.w, c.h, c.sigma, v, kept);
            EXPECT_EQ(fast, plain) << c.w << "x" << c.h << " sigma " << c.sigma << " with kept buffers";
        }
    }
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// The cells laid four at a time, and their rows and planes shared out in any order, against
// the cells laid one at a time in order.
TEST(RenderFastPaths, VignetteCellsMatchThePlainCellsBitForBit) {
    std::mt19937 rng(5);
    std::vector<std::vector<RenderOp>> layers;
    for (bool grey : {true, false}) layers.push_back(layerOps(rng, 803, 451, grey));
    // Stops the lookup must treat as it does one cell at a time: out of order, two at one
    // offset, a lone stop, and cells falling exactly on a stop's offset (centre on a cell).
    auto odd = layerOps(rng, 803, 451, false);
    odd[0].gradient.stops = {{0.5, Color{10, 20, 30, 0.5}}, {0.2, Color{90, 0, 0, 1}}, {0.2, Color{0, 80, 0, 0.3}},
                             {0.9, Color{0, 0, 255, 0.8}}};
    layers.push_back(odd);
    odd[0].gradient.stops = {{0.3, Color{40, 40, 40, 0.6}}};
    layers.push_back(odd);
    odd[0].gradient.cx = 402, odd[0].gradient.cy = 226, odd[0].gradient.r0 = 0, odd[0].gradient.r1 = 40;
    odd[0].gradient.stops = {{0, Color{0, 0, 0, 0}}, {0.1, Color{9, 9, 9, 0.2}}, {0.5, Color{5, 5, 5, 0.7}}};
    layers.push_back(odd);

    auto backwards = [](int n, const std::function<void(int)>& item) {
        for (int i = n - 1; i >= 0; --i) item(i);
    };
    for (std::size_t k = 0; k < layers.size(); ++k) {
        BlurredLayer plain, fast, shared;
        plain.plainCells(true);
        ASSERT_TRUE(plain.build(layers[k], 58, 314, 803, 451, 920, 1080, 30));
        ASSERT_TRUE(fast.build(layers[k], 58, 314, 803, 451, 920, 1080, 30));
        ASSERT_TRUE(shared.build(layers[k], 58, 314, 803, 451, 920, 1080, 30, backwards));
        for (int p = 0; p < 4; ++p) {
            EXPECT_TRUE(sameBits(fast.cells(p), plain.cells(p))) << "layer " << k << ", plane " << p;
            EXPECT_TRUE(sameBits(shared.cells(p), plain.cells(p))) << "layer " << k << ", plane " << p << " shared";
        }
        EXPECT_FALSE(plain.cells(3).empty());
    }
}

}  // namespace
}  // namespace tc
