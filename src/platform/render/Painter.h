// Draws resolved shapes through an SDL renderer, anti-aliased, in window pixels.
//
// With SDL's software renderer every shape goes where the software blitter is fast: whole-
// pixel fills (opaque ones without blending), and discs and glyphs as pre-rendered
// anti-aliased masks copied at 1:1 (the software renderer snaps triangle corners to whole
// pixels and samples textures nearest-neighbour, so anything scaled or rotated would show
// jagged edges). With a GPU renderer the solid shapes are batched into few geometry calls,
// their edges feathered by vertex opacity.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/Raster.h"
#include "platform/render/SdlLayers.h"

namespace tc {

class SecondCore;

class Painter {
public:
    explicit Painter(AssetLookup assets);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Drops every texture made for the previous renderer.
    void setRenderer(SDL_Renderer* renderer);
    SDL_Renderer* renderer() const { return renderer_; }
    bool software() const { return software_; }
    // Draws as for a GPU (batched geometry, feathered edges) even on the software renderer.
    void forceBatching(bool on);
    // The software renderer's target surface. When it is XRGB8888, rectangles are filled
    // straight into its pixels (opaque rows stored whole, translucent ones blended with the
    // software renderer's own arithmetic) instead of through SDL_RenderFillRect.
    void setDirect(SDL_Surface* surface);
    // Fills through SDL even where they could go straight into the surface (to check that
    // both give the same pixels).
    void forceSdlFills(bool on);

    void beginFrame();
    // The whole target black; where the pixels are written directly, the part `covered`
    // (which the next layer paints over opaquely) is left as it is.
    void clear(const SDL_Rect& covered);
    void endFrame();
    int drawCalls() const { return drawCalls_; }

    // What the caches hold: open faces, and textures (text, disc masks, pictures) with their
    // pixel bytes. Bounded whatever the zoom and the window sizes: the least recently used go.
    struct CacheUse {
        std::size_t fonts = 0, textures = 0, bytes = 0;
    };
    CacheUse cacheUse() const;
    static constexpr std::size_t kMaxFonts = 8;
    static constexpr std::size_t kMaxTexts = 256, kMaxTextBytes = std::size_t(48) << 20;
    static constexpr std::size_t kMaxDiscs = 2048, kMaxDiscBytes = std::size_t(32) << 20;

    // Where the layer's pixel (0, 0) lies in the window, and the window rectangle it may touch.
    void setLayer(int ox, int oy, const SDL_Rect& clip);

    // Shapes in the layer's pixels, in straight colour (0..255 channels, 0..1 opacity).
    void rect(double x, double y, double w, double h, const Color& c);
    void disc(double cx, double cy, double r, int half, const Color& c);
    void segment(double x1, double y1, double x2, double y2, double width, const Color& c);
    void text(const std::string& s, double x, double y, double px, double outlinePx, const Color& c);

    // The game's text face: its key in the asset store, the whole pixel size a text of
    // `px` pixels is set in (never larger, so a line measured for its place still fits
    // there), and the face opened at that size as every text is drawn.
    static constexpr const char* kFaceKey = "/native/LiberationSans-Regular.ttf";
    static int faceSize(double px);
    static TTF_Font* openFace(const std::vector<std::uint8_t>& bytes, int size, int outline);
    // w, h negative: the picture's natural size times `scale`.
    void image(const std::string& key, double x, double y, double w, double h, double scale);

    // The blurred layer over the whole window. `direct`, when given, is the software
    // renderer's target surface and the layer is blended straight into it, the lower half of
    // the window by `helper`'s thread while this one blends the upper half.
    void blurred(const BlurredLayer& layer, SDL_Surface* direct, int winW, int winH, SecondCore& helper);

    // Sends the batched geometry.
    void flush();

private:
    struct Tex {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        int ascent = 0;  // text only: baseline's distance from the texture's top
        long used = 0;
    };
    struct Font {
        TTF_Font* font = nullptr;
        long used = 0;
    };

    SDL_Color rgba(const Color& c, double cover = 1) const;
    void fillBox(const PixelBox& b, const Color& c);
    bool directFills() const { return direct_ && !forceSdlFills_ && software_; }
    // Lets SDL finish what it was asked to draw before writing into its surface ourselves.
    void syncDirect();
    void quad(const SDL_FPoint p[4], SDL_Color c0, SDL_Color c1, SDL_Color c2, SDL_Color c3);
    void gpuDisc(double cx, double cy, double r, int half, const Color& c);
    const Tex* discTexture(double cx, double cy, double r, int half, int& ix, int& iy);
    TTF_Font* font(int px, int outline);
    const Tex* textTexture(const std::string& s, int px, int outline);
    const Tex* picture(const std::string& key);
    void dropTextures();
    // Drops the textures of `cache` not used in the last `maxAge` frames.
    template <class Key>
    void evict(std::unordered_map<Key, Tex>& cache, long maxAge) {
        for (auto it = cache.begin(); it != cache.end();) {
            if (frame_ - it->second.used > maxAge) {
                if (it->second.tex) SDL_DestroyTexture(it->second.tex);
                it = cache.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Drops the least recently used textures of `cache` until it holds at most `count` of
    // them and `bytes` of pixels.
    template <class Key>
    void trim(std::unordered_map<Key, Tex>& cache, std::size_t count, std::size_t bytes) {
        std::size_t held = 0;
        for (const auto& [k, t] : cache) held += std::size_t(t.w) * std::size_t(t.h) * 4;
        if (cache.size() <= count && held <= bytes) return;
        std::vector<std::pair<long, const Key*>> order;
        order.reserve(cache.size());
        for (const auto& [k, t] : cache) order.emplace_back(t.used, &k);
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Key> drop;
        std::size_t left = cache.size();
        for (const auto& [used, key] : order) {
            if (left <= count && held <= bytes) break;
            const Tex& t = cache.at(*key);
            held -= std::size_t(t.w) * std::size_t(t.h) * 4;
            --left;
            drop.push_back(*key);
        }
        for (const Key& k : drop) {
            auto it = cache.find(k);
            if (it->second.tex) SDL_DestroyTexture(it->second.tex);
            cache.erase(it);
        }
    }
    void trimFonts();
    void copy(SDL_Texture* t, const SDL_Rect* src, const SDL_FRect& dst);

    AssetLookup assets_;
    SDL_Renderer* renderer_ = nullptr;
    bool software_ = true;
    bool forceBatching_ = false;
    bool forceSdlFills_ = false;
    SDL_Surface* direct_ = nullptr;  // XRGB8888 surface the software renderer draws into
    bool sdlPending_ = false;        // SDL has drawn since we last wrote into direct_
    int ox_ = 0, oy_ = 0;
    SDL_Rect clip_{0, 0, 0, 0};
    long frame_ = 0;
    int drawCalls_ = 0;

    std::vector<SDL_Vertex> verts_;
    std::vector<int> index_;

    std::unordered_map<std::uint64_t, Tex> discs_;
    std::unordered_map<std::string, Tex> texts_;
    std::unordered_map<std::string, Tex> pictures_;
    std::vector<std::uint8_t> fontBytes_;
    bool fontLoaded_ = false;
    std::map<std::pair<int, int>, Font> fonts_;  // by size and outline
    bool ttf_ = false;

    SDL_Texture* blurTex_ = nullptr;
    int blurW_ = 0, blurH_ = 0;
    std::vector<std::uint32_t> blurPixels_;
    std::vector<std::uint8_t> mask_;
};

}  // namespace tc
