#include "platform/render/Painter.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/render/SecondCore.h"

namespace tc {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Discs larger than this are drawn as geometry rather than kept as masks.
constexpr double kMaxMaskRadius = 512;

std::uint8_t channel(double v) { return std::uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

Painter::Painter(AssetLookup assets) : assets_(std::move(assets)) { ttf_ = TTF_Init() == 0; }

Painter::~Painter() {
    dropTextures();
    for (auto& [key, f] : fonts_)
        if (f.font) TTF_CloseFont(f.font);
    if (ttf_) TTF_Quit();
}

void Painter::dropTextures() {
    // Textures belong to the renderer that made them; only that renderer may free them.
    auto drop = [](auto& cache) {
        for (auto& [k, t] : cache)
            if (t.tex) SDL_DestroyTexture(t.tex);
        cache.clear();
    };
    drop(discs_);
    drop(texts_);
    drop(pictures_);
    if (blurTex_) SDL_DestroyTexture(blurTex_);
    blurTex_ = nullptr;
    blurW_ = blurH_ = 0;
}

void Painter::setRenderer(SDL_Renderer* renderer) {
    dropTextures();
    verts_.clear();
    index_.clear();
    renderer_ = renderer;
    software_ = true;
    if (renderer_) {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer_, &info) == 0) software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    if (forceBatching_) software_ = false;
}

void Painter::setDirect(SDL_Surface* surface) {
    const bool fits = surface && surface->format->format == SDL_PIXELFORMAT_RGB888 && !SDL_MUSTLOCK(surface);
    direct_ = fits ? surface : nullptr;
    sdlPending_ = true;
}

void Painter::forceSdlFills(bool on) { forceSdlFills_ = on; }

void Painter::syncDirect() {
    if (!sdlPending_) return;
    SDL_RenderFlush(renderer_);
    sdlPending_ = false;
}

void Painter::forceBatching(bool on) {
    forceBatching_ = on;
    setRenderer(renderer_);
}

void Painter::beginFrame() {
    ++frame_;
    drawCalls_ = 0;
}

void Painter::endFrame() {
    flush();
    if (frame_ % 60 == 0) {
        evict(discs_, 120);
        evict(texts_, 120);
    }
    // Shrinking orbs make a new mask size almost every frame, and every zoom step a new text
    // size: keep the caches within bounds, the least recently used going first.
    trim(discs_, kMaxDiscs, kMaxDiscBytes);
    trim(texts_, kMaxTexts, kMaxTextBytes);
    trimFonts();
}

void Painter::trimFonts() {
    while (fonts_.size() > kMaxFonts) {
        auto oldest = fonts_.begin();
        for (auto it = fonts_.begin(); it != fonts_.end(); ++it)
            if (it->second.used < oldest->second.used) oldest = it;
        if (oldest->second.font) TTF_CloseFont(oldest->second.font);
        fonts_.erase(oldest);
    }
}

Painter::CacheUse Painter::cacheUse() const {
    CacheUse u;
    u.fonts = fonts_.size();
    auto add = [&](const auto& cache) {
        for (const auto& [k, t] : cache) {
            ++u.textures;
            u.bytes += std::size_t(t.w) * std::size_t(t.h) * 4;
        }
    };
    add(discs_);
    add(texts_);
    add(pictures_);
    return u;
}

void Painter::clear(const SDL_Rect& covered) {
    if (!renderer_) return;
    if (directFills()) {
        // Black, as SDL maps it for this format (no alpha bits), around what is covered: the
        // bands above and below it, then the bars left and right of it.
        syncDirect();
        const Uint32 black = SDL_MapRGBA(direct_->format, 0, 0, 0, 255);
        auto* px = static_cast<std::uint32_t*>(direct_->pixels);
        auto fill = [&](int x0, int y0, int x1, int y1) {
            if (x1 > x0 && y1 > y0)
                fillPixels(px, direct_->pitch / 4, x0, y0, x1 - x0, y1 - y0, black >> 16 & 0xff, black >> 8 & 0xff,
                           black & 0xff, 255);
        };
        const int w = direct_->w, h = direct_->h;
        SDL_Rect in{0, 0, 0, 0};
        const SDL_Rect screen{0, 0, w, h};
        if (!SDL_IntersectRect(&covered, &screen, &in)) in = SDL_Rect{0, 0, 0, 0};
        if (in.w <= 0 || in.h <= 0) return fill(0, 0, w, h);
        fill(0, 0, w, in.y);
        fill(0, in.y + in.h, w, h);
        fill(0, in.y, in.x, in.y + in.h);
        fill(in.x + in.w, in.y, w, in.y + in.h);
        return;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    sdlPending_ = true;
}

void Painter::setLayer(int ox, int oy, const SDL_Rect& clip) {
    flush();
    ox_ = ox, oy_ = oy;
    clip_ = clip;
    if (renderer_) SDL_RenderSetClipRect(renderer_, &clip_);
}

SDL_Color Painter::rgba(const Color& c, double cover) const {
    return SDL_Color{channel(c.r), channel(c.g), channel(c.b), channel(std::clamp(c.a, 0.0, 1.0) * cover * 255)};
}

void Painter::flush() {
    if (index_.empty() || !renderer_) {
        verts_.clear();
        index_.clear();
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, nullptr, verts_.data(), int(verts_.size()), index_.data(), int(index_.size()));
    ++drawCalls_;
    sdlPending_ = true;
    verts_.clear();
    index_.clear();
}

void Painter::quad(const SDL_FPoint p[4], SDL_Color c0, SDL_Color c1, SDL_Color c2, SDL_Color c3) {
    const int base = int(verts_.size());
    const SDL_Color cs[4] = {c0, c1, c2, c3};
    for (int k = 0; k < 4; ++k) verts_.push_back(SDL_Vertex{p[k], cs[k], SDL_FPoint{0, 0}});
    for (int k : {0, 1, 2, 0, 2, 3}) index_.push_back(base + k);
}

void Painter::fillBox(const PixelBox& b, const Color& c) {
    const SDL_Color col = rgba(c, b.cover);
    if (col.a == 0) return;
    if (directFills()) {
        syncDirect();
        const int x0 = std::max(b.x, 0), y0 = std::max(b.y, 0);
        const int x1 = std::min(b.x + b.w, direct_->w), y1 = std::min(b.y + b.h, direct_->h);
        fillPixels(static_cast<std::uint32_t*>(direct_->pixels), direct_->pitch / 4, x0, y0, x1 - x0, y1 - y0, col.r,
                   col.g, col.b, col.a);
        ++drawCalls_;
        return;
    }
    if (software_) {
        SDL_SetRenderDrawBlendMode(renderer_, col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
        const SDL_Rect r{b.x, b.y, b.w, b.h};
        SDL_RenderFillRect(renderer_, &r);
        ++drawCalls_;
        sdlPending_ = true;
    } else {
        const float x0 = float(b.x), y0 = float(b.y), x1 = float(b.x + b.w), y1 = float(b.y + b.h);
        const SDL_FPoint p[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        quad(p, col, col, col, col);
    }
}

void Painter::rect(double x, double y, double w, double h, const Color& c) {
    if (!renderer_) return;
    // Clipped to the layer first: the game fills rectangles far larger than any window.
    const double x0 = std::max(x + ox_, double(clip_.x)), x1 = std::min(x + w + ox_, double(clip_.x + clip_.w));
    const double y0 = std::max(y + oy_, double(clip_.y)), y1 = std::min(y + h + oy_, double(clip_.y + clip_.h));
    PixelBox boxes[9];
    const int n = splitRect(x0, y0, x1, y1, boxes);
    if (n == 0) return;
    if (software_) flush();
    for (int i = 0; i < n; ++i) fillBox(boxes[i], c);
}

const Painter::Tex* Painter::discTexture(double cx, double cy, double r, int half, int& ix, int& iy) {
    // Centres snap to a quarter pixel and radii to a quarter pixel: a handful of masks serve
    // every placement of a disc, each drawn at 1:1.
    const long qx = std::lround(cx * 4), qy = std::lround(cy * 4), rq = std::lround(r * 4);
    const double rr = double(rq) / 4, cxq = double(qx) / 4, cyq = double(qy) / 4;
    ix = int(std::floor(cxq - rr)) - 1;
    iy = int(std::floor(cyq - rr)) - 1;
    const std::uint64_t key = (std::uint64_t(rq) << 8) | (std::uint64_t(qx & 3) << 4) |
                              (std::uint64_t(qy & 3) << 2) | std::uint64_t(half);
    auto it = discs_.find(key);
    if (it == discs_.end()) {
        Tex t;
        const int size = int(std::ceil(2 * rr)) + 4;
        t.w = t.h = size;
        rasterDisc(cxq - ix, cyq - iy, rr, half, size, mask_);
        t.tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, size, size);
        if (t.tex) {
            std::vector<std::uint32_t> px(mask_.size());
            for (std::size_t k = 0; k < px.size(); ++k) px[k] = (std::uint32_t(mask_[k]) << 24) | 0xffffffu;
            SDL_UpdateTexture(t.tex, nullptr, px.data(), size * 4);
            SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
        }
        it = discs_.emplace(key, t).first;
    }
    it->second.used = frame_;
    return &it->second;
}

void Painter::gpuDisc(double cx, double cy, double r, int half, const Color& c) {
    // A fan for the inside and a one-pixel ring fading out for the anti-aliased rim.
    const SDL_Color in = rgba(c, std::min(1.0, 2 * r));
    SDL_Color out = in;
    out.a = 0;
    const double ri = std::max(0.0, r - 0.5), ro = r + 0.5;
    const int segs = std::clamp(int(std::ceil(2 * kPi * r / 4)), 12, 256) / (half ? 2 : 1);
    const double a0 = half == 1 ? kPi : 0, span = half ? kPi : 2 * kPi;
    const int centre = int(verts_.size());
    verts_.push_back(SDL_Vertex{SDL_FPoint{float(cx), float(cy)}, in, SDL_FPoint{0, 0}});
    for (int k = 0; k <= segs; ++k) {
        const double a = a0 + span * k / segs;
        const double ca = std::cos(a), sa = std::sin(a);
        verts_.push_back(SDL_Vertex{SDL_FPoint{float(cx + ca * ri), float(cy + sa * ri)}, in, SDL_FPoint{0, 0}});
        verts_.push_back(SDL_Vertex{SDL_FPoint{float(cx + ca * ro), float(cy + sa * ro)}, out, SDL_FPoint{0, 0}});
    }
    for (int k = 0; k < segs; ++k) {
        const int i0 = centre + 1 + 2 * k, o0 = i0 + 1, i1 = i0 + 2, o1 = i0 + 3;
        for (int v : {centre, i0, i1, i0, o0, o1, i0, o1, i1}) index_.push_back(v);
    }
}

void Painter::disc(double cx, double cy, double r, int half, const Color& c) {
    if (!renderer_ || r * 4 < 0.5) return;
    cx += ox_, cy += oy_;
    if (!software_ || r > kMaxMaskRadius) {
        gpuDisc(cx, cy, r, half, c);
        if (software_) flush();
        return;
    }
    flush();
    int ix, iy;
    const Tex* t = discTexture(cx, cy, r, half, ix, iy);
    if (!t->tex) return;
    const SDL_Color col = rgba(c);
    SDL_SetTextureColorMod(t->tex, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(t->tex, col.a);
    const SDL_Rect dst{ix, iy, t->w, t->h};
    SDL_RenderCopy(renderer_, t->tex, nullptr, &dst);
    ++drawCalls_;
    sdlPending_ = true;
}

void Painter::segment(double x1, double y1, double x2, double y2, double width, const Color& c) {
    if (!renderer_ || !(width > 0)) return;
    x1 += ox_, y1 += oy_, x2 += ox_, y2 += oy_;
    const double hw = width / 2;
    const double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
    if (len > 1e-9) {
        const double ux = dx / len, uy = dy / len, nx = -uy, ny = ux;
        const double hi = std::max(0.0, hw - 0.5), ho = hw + 0.5;
        const SDL_Color in = rgba(c, std::min(1.0, width)), out{in.r, in.g, in.b, 0};
        // Long thin triangles are slow for the software rasteriser, which walks their whole
        // bounding box: cut the stroke into short pieces.
        const int pieces = software_ ? std::max(1, int(std::ceil(len / std::max(16.0, 2 * hw)))) : 1;
        for (int k = 0; k < pieces; ++k) {
            const double t0 = len * k / pieces, t1 = len * (k + 1) / pieces;
            const double ax = x1 + ux * t0, ay = y1 + uy * t0, bx = x1 + ux * t1, by = y1 + uy * t1;
            auto at = [&](double px, double py, double off) {
                return SDL_FPoint{float(px + nx * off), float(py + ny * off)};
            };
            const SDL_FPoint body[4] = {at(ax, ay, hi), at(bx, by, hi), at(bx, by, -hi), at(ax, ay, -hi)};
            quad(body, in, in, in, in);
            const SDL_FPoint left[4] = {at(ax, ay, hi), at(bx, by, hi), at(bx, by, ho), at(ax, ay, ho)};
            quad(left, in, in, out, out);
            const SDL_FPoint right[4] = {at(ax, ay, -hi), at(bx, by, -hi), at(bx, by, -ho), at(ax, ay, -ho)};
            quad(right, in, in, out, out);
        }
    }
    // Round caps.
    const double sx = ox_, sy = oy_;
    disc(x1 - sx, y1 - sy, hw, 0, c);
    if (len > 1e-9) disc(x2 - sx, y2 - sy, hw, 0, c);
}

TTF_Font* Painter::font(int px, int outline) {
    if (!ttf_) return nullptr;
    if (!fontLoaded_) {
        fontLoaded_ = true;
        if (auto bytes = assets_ ? assets_(kFaceKey) : std::nullopt) fontBytes_ = std::move(*bytes);
    }
    if (fontBytes_.empty()) return nullptr;
    // Setting an outline empties a font's glyph cache, so the outline has fonts of its own.
    Font& f = fonts_[{px, outline}];
    f.used = frame_;
    if (!f.font) f.font = openFace(fontBytes_, px, outline);
    return f.font;
}

int Painter::faceSize(double px) {
    // Rounded down: a size rounded up would set a long sign line a few pixels past its panel.
    // The small allowance keeps a size that is whole but for the scale's rounding.
    return std::max(1, int(std::floor(px + 1e-6)));
}

TTF_Font* Painter::openFace(const std::vector<std::uint8_t>& bytes, int size, int outline) {
    TTF_Font* f = TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, size);
    if (!f) return nullptr;
    // Light hinting keeps the face's own advances: full hinting rounds each of them up to a
    // whole pixel, which at small sizes widens a line of many blanks by a tenth and more.
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    if (outline) TTF_SetFontOutline(f, outline);
    return f;
}

const Painter::Tex* Painter::textTexture(const std::string& s, int px, int outline) {
    std::string key = s;
    key += '\x1f';
    key += std::to_string(px);
    key += '/';
    key += std::to_string(outline);
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        Tex t;
        if (TTF_Font* f = font(px, outline)) {
            if (SDL_Surface* surf = TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{255, 255, 255, 255})) {
                t.tex = SDL_CreateTextureFromSurface(renderer_, surf);
                t.w = surf->w, t.h = surf->h;
                // An outlined face reports its ascent grown by the outline above and below,
                // while its glyphs sit `outline` pixels down and right of the plain ones.
                t.ascent = TTF_FontAscent(f) - outline;
                SDL_FreeSurface(surf);
                if (t.tex) SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
            }
        }
        it = texts_.emplace(std::move(key), t).first;
    }
    it->second.used = frame_;
    return &it->second;
}

void Painter::copy(SDL_Texture* t, const SDL_Rect* src, const SDL_FRect& dst) {
    flush();
    SDL_RenderCopyF(renderer_, t, src, &dst);
    ++drawCalls_;
    sdlPending_ = true;
}

void Painter::text(const std::string& s, double x, double y, double px, double outlinePx, const Color& c) {
    if (!renderer_ || s.empty()) return;
    const int size = faceSize(px);
    // A stroke of width w reaches w / 2 beyond the glyph's edge.
    const int outline = outlinePx > 0 ? std::max(1, int(std::lround(outlinePx / 2))) : 0;
    const Tex* t = textTexture(s, size, outline);
    if (!t->tex) return;
    const SDL_Color col = rgba(c);
    SDL_SetTextureColorMod(t->tex, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(t->tex, col.a);
    // Glyph masks are drawn at 1:1 on whole pixels so they stay crisp.
    const SDL_FRect dst{float(std::lround(x + ox_) - outline), float(std::lround(y + oy_) - t->ascent), float(t->w),
                        float(t->h)};
    copy(t->tex, nullptr, dst);
}

const Painter::Tex* Painter::picture(const std::string& key) {
    std::string k = key;
    if (k.empty() || k.front() != '/') k.insert(k.begin(), '/');
    auto it = pictures_.find(k);
    if (it == pictures_.end()) {
        Tex t;
        // A picture that cannot be read stays empty and draws nothing, without asking again.
        if (auto bytes = assets_ ? assets_(k) : std::nullopt) {
            if (SDL_Surface* surf = IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), int(bytes->size())), 1)) {
                t.tex = SDL_CreateTextureFromSurface(renderer_, surf);
                t.w = surf->w, t.h = surf->h;
                SDL_FreeSurface(surf);
                if (t.tex) {
                    SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
                    SDL_SetTextureScaleMode(t.tex, SDL_ScaleModeLinear);
                }
            }
        }
        it = pictures_.emplace(std::move(k), t).first;
    }
    it->second.used = frame_;
    return &it->second;
}

void Painter::image(const std::string& key, double x, double y, double w, double h, double scale) {
    if (!renderer_) return;
    const Tex* t = picture(key);
    if (!t->tex) return;
    // At its natural size under a negative scale the picture reaches left and up from (x, y).
    if (w < 0) w = t->w * std::fabs(scale), x -= scale < 0 ? w : 0;
    if (h < 0) h = t->h * std::fabs(scale), y -= scale < 0 ? h : 0;
    if (!(w > 0) || !(h > 0)) return;
    const SDL_FRect dst{float(x + ox_), float(y + oy_), float(w), float(h)};
    if (scale < 0) {
        // Half a turn, as the rest of the layer.
        flush();
        SDL_RenderCopyExF(renderer_, t->tex, nullptr, &dst, 0, nullptr,
                          SDL_RendererFlip(SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL));
        ++drawCalls_;
        sdlPending_ = true;
        return;
    }
    copy(t->tex, nullptr, dst);
}

void Painter::blurred(const BlurredLayer& layer, SDL_Surface* direct, int winW, int winH, SecondCore& helper) {
    if (!renderer_ || layer.cols() <= 0) return;
    flush();
    if (software_ && direct && direct->format->BytesPerPixel == 4) {
        // Straight into the software renderer's pixels: one pass, no full-window texture.
        SDL_RenderFlush(renderer_);
        sdlPending_ = false;
        if (SDL_MUSTLOCK(direct)) SDL_LockSurface(direct);
        auto* pixels = static_cast<std::uint32_t*>(direct->pixels);
        const int pitch = direct->pitch / 4, w = std::min(winW, direct->w), h = std::min(winH, direct->h);
        helper.start([&layer, pixels, pitch, w, h] { layer.blendRows(pixels, pitch, w, h / 2, h); });
        layer.blendRows(pixels, pitch, w, 0, h / 2);
        helper.wait();
        if (SDL_MUSTLOCK(direct)) SDL_UnlockSurface(direct);
        ++drawCalls_;
        return;
    }
    int x0 = 0, y0 = 0, w = 0, h = 0;
    SDL_Rect dst;
    if (software_) {
        // The software renderer scales textures slowly: hand it window pixels at 1:1.
        layer.windowArgb(winW, winH, x0, y0, w, h, blurPixels_);
        dst = SDL_Rect{x0, y0, w, h};
    } else {
        layer.cellsArgb(blurPixels_);
        w = layer.cols(), h = layer.rows();
        dst = SDL_Rect{layer.left(), layer.top(), w * BlurredLayer::kCell, h * BlurredLayer::kCell};
    }
    if (w <= 0 || h <= 0) return;
    if (!blurTex_ || blurW_ != w || blurH_ != h) {
        if (blurTex_) SDL_DestroyTexture(blurTex_);
        blurTex_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        blurW_ = w, blurH_ = h;
        if (!blurTex_) return;
        SDL_SetTextureBlendMode(blurTex_, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(blurTex_, SDL_ScaleModeLinear);
    }
    SDL_UpdateTexture(blurTex_, nullptr, blurPixels_.data(), w * 4);
    SDL_RenderCopy(renderer_, blurTex_, nullptr, &dst);
    ++drawCalls_;
    sdlPending_ = true;
}

}  // namespace tc
