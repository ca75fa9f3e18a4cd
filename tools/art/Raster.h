// A small anti-aliased painter for the game's pictures.
//
// Shapes are signed distance functions in pixel units (negative inside). A pixel far from an
// edge is filled or skipped from its centre's distance alone; a pixel near an edge is
// supersampled 4 x 4, so every edge comes out smooth without drawing at four times the size.
// Colours are composited "over" in premultiplied floating point and written as 8-bit PNG.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "runmode/PngFile.h"

namespace art {

struct Vec {
    double x = 0, y = 0;
};
inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
inline Vec operator*(Vec a, double s) { return {a.x * s, a.y * s}; }
inline double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
inline double len(Vec a) { return std::sqrt(dot(a, a)); }

struct Colour {
    double r = 0, g = 0, b = 0, a = 1;  // 0..1, not premultiplied
};

inline Colour hex(unsigned rgb, double a = 1.0) {
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, a};
}
inline Colour mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// The grey a colour has for the eye, kept at the same lightness.
inline Colour greyOf(Colour c, double lift = 0.0) {
    const double l = std::clamp(0.30 * c.r + 0.59 * c.g + 0.11 * c.b + lift, 0.0, 1.0);
    return {l, l, l, c.a};
}

struct Box {
    double x0, y0, x1, y1;
};

// A shape: its distance function and a box that holds everything inside it.
struct Shape {
    std::function<double(Vec)> sdf;
    Box box;
    // How far the distance may understate the true one; exact shapes keep 1.
    double slack = 1.0;
};

inline Box unite(Box a, Box b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}
inline Box grow(Box a, double d) { return {a.x0 - d, a.y0 - d, a.x1 + d, a.y1 + d}; }

// ---- Primitive shapes ----

inline Shape circle(Vec c, double r) {
    return {[=](Vec p) { return len(p - c) - r; }, {c.x - r, c.y - r, c.x + r, c.y + r}};
}

inline Shape roundRect(double x0, double y0, double x1, double y1, double radius) {
    const Vec c{(x0 + x1) / 2, (y0 + y1) / 2};
    const Vec h{(x1 - x0) / 2, (y1 - y0) / 2};
    const double r = std::min({radius, h.x, h.y});
    return {[=](Vec p) {
                const double qx = std::abs(p.x - c.x) - h.x + r;
                const double qy = std::abs(p.y - c.y) - h.y + r;
                return len({std::max(qx, 0.0), std::max(qy, 0.0)}) + std::min(std::max(qx, qy), 0.0) - r;
            },
            {x0, y0, x1, y1}};
}

inline Shape rect(double x0, double y0, double x1, double y1) { return roundRect(x0, y0, x1, y1, 0); }

// A thick segment with round ends.
inline Shape capsule(Vec a, Vec b, double width) {
    const double r = width / 2;
    return {[=](Vec p) {
                const Vec pa = p - a, ba = b - a;
                const double h = std::clamp(dot(pa, ba) / std::max(dot(ba, ba), 1e-12), 0.0, 1.0);
                return len(pa - ba * h) - r;
            },
            {std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r}};
}

// Any simple polygon (either winding), optionally with its corners rounded by `round`.
inline Shape polygon(std::vector<Vec> pts, double round = 0.0) {
    Box b{1e18, 1e18, -1e18, -1e18};
    for (Vec v : pts) b = unite(b, {v.x, v.y, v.x, v.y});
    return {[pts = std::move(pts), round](Vec p) {
                double d = 1e18;
                bool inside = false;
                const std::size_t n = pts.size();
                for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
                    const Vec e = pts[j] - pts[i], w = p - pts[i];
                    const double h = std::clamp(dot(w, e) / std::max(dot(e, e), 1e-12), 0.0, 1.0);
                    d = std::min(d, dot(w - e * h, w - e * h));
                    if ((pts[i].y > p.y) != (pts[j].y > p.y) &&
                        p.x < (pts[j].x - pts[i].x) * (p.y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
                        inside = !inside;
                }
                return (inside ? -std::sqrt(d) : std::sqrt(d)) - round;
            },
            grow(b, round)};
}

// An ellipse; its distance is only an estimate, so edges near it are always supersampled.
inline Shape ellipse(Vec c, double rx, double ry) {
    return {[=](Vec p) {
                const double k = len({(p.x - c.x) / rx, (p.y - c.y) / ry});
                return (k - 1.0) * std::min(rx, ry);
            },
            {c.x - rx, c.y - ry, c.x + rx, c.y + ry},
            std::max(rx, ry) / std::min(rx, ry)};
}

// ---- Combinations ----

inline Shape unite(Shape a, Shape b) {
    const Box bb = unite(a.box, b.box);
    const double s = std::max(a.slack, b.slack);
    return {[a = std::move(a.sdf), b = std::move(b.sdf)](Vec p) { return std::min(a(p), b(p)); }, bb, s};
}
inline Shape intersect(Shape a, Shape b) {
    const Box bb{std::max(a.box.x0, b.box.x0), std::max(a.box.y0, b.box.y0), std::min(a.box.x1, b.box.x1),
                 std::min(a.box.y1, b.box.y1)};
    const double s = std::max(a.slack, b.slack);
    return {[a = std::move(a.sdf), b = std::move(b.sdf)](Vec p) { return std::max(a(p), b(p)); }, bb, s};
}
inline Shape subtract(Shape a, Shape b) {
    const Box bb = a.box;
    const double s = std::max(a.slack, b.slack);
    return {[a = std::move(a.sdf), b = std::move(b.sdf)](Vec p) { return std::max(a(p), -b(p)); }, bb, s};
}
// The shape grown (positive) or shrunk (negative) by d pixels.
inline Shape offset(Shape a, double d) {
    const Box bb = grow(a.box, std::max(d, 0.0));
    return {[f = std::move(a.sdf), d](Vec p) { return f(p) - d; }, bb, a.slack};
}
// A band of the given width centred on the shape's outline.
inline Shape outline(Shape a, double width) {
    const Box bb = grow(a.box, width / 2);
    return {[f = std::move(a.sdf), width](Vec p) { return std::abs(f(p)) - width / 2; }, bb, a.slack};
}
// The shape turned by `angle` radians about `pivot`.
inline Shape rotate(Shape a, Vec pivot, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    const Box ob = a.box;
    Box bb{1e18, 1e18, -1e18, -1e18};
    for (Vec corner : {Vec{ob.x0, ob.y0}, Vec{ob.x1, ob.y0}, Vec{ob.x0, ob.y1}, Vec{ob.x1, ob.y1}}) {
        const Vec d = corner - pivot;
        const Vec r{pivot.x + d.x * c - d.y * s, pivot.y + d.x * s + d.y * c};
        bb = unite(bb, {r.x, r.y, r.x, r.y});
    }
    return {[f = std::move(a.sdf), pivot, c, s](Vec p) {
                const Vec d = p - pivot;
                return f({pivot.x + d.x * c + d.y * s, pivot.y - d.x * s + d.y * c});
            },
            bb, a.slack};
}

// ---- The picture ----

class Image {
public:
    Image(int width, int height) : w_(width), h_(height), px_(std::size_t(width) * height * 4, 0.0f) {}

    int width() const { return w_; }
    int height() const { return h_; }

    void fill(const Shape& s, Colour c) {
        paint(s, [c](Vec) { return c; });
    }
    // Fill with a colour that varies over the picture (gradients, grain).
    void paint(const Shape& s, const std::function<Colour(Vec)>& colourAt) {
        const int x0 = std::max(0, int(std::floor(s.box.x0)) - 1), y0 = std::max(0, int(std::floor(s.box.y0)) - 1);
        const int x1 = std::min(w_ - 1, int(std::ceil(s.box.x1)) + 1), y1 = std::min(h_ - 1, int(std::ceil(s.box.y1)) + 1);
        const double edge = 0.75 * s.slack;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const Vec centre{x + 0.5, y + 0.5};
                const double d = s.sdf(centre);
                double cover;
                if (d > edge) continue;
                if (d < -edge) {
                    cover = 1.0;
                } else {
                    int in = 0;
                    for (int sy = 0; sy < 4; ++sy)
                        for (int sx = 0; sx < 4; ++sx)
                            if (s.sdf({x + (sx + 0.5) / 4.0, y + (sy + 0.5) / 4.0}) < 0) ++in;
                    if (in == 0) continue;
                    cover = in / 16.0;
                }
                blend(x, y, colourAt(centre), cover);
            }
        }
    }
    // Composite a coverage mask (0..255, row-major, mw x mh) at (ox, oy) in one colour.
    void stamp(const std::uint8_t* mask, int mw, int mh, int pitch, int ox, int oy, Colour c) {
        for (int y = 0; y < mh; ++y)
            for (int x = 0; x < mw; ++x) {
                const int tx = ox + x, ty = oy + y;
                if (tx < 0 || ty < 0 || tx >= w_ || ty >= h_) continue;
                const std::uint8_t m = mask[y * pitch + x];
                if (m) blend(tx, ty, c, m / 255.0);
            }
    }
    void blend(int x, int y, Colour c, double cover) {
        float* p = &px_[(std::size_t(y) * w_ + x) * 4];
        const double a = c.a * cover;
        p[0] = float(c.r * a + p[0] * (1 - a));
        p[1] = float(c.g * a + p[1] * (1 - a));
        p[2] = float(c.b * a + p[2] * (1 - a));
        p[3] = float(a + p[3] * (1 - a));
    }
    // Paste another picture over this one at (ox, oy).
    void over(const Image& o, int ox, int oy) {
        for (int y = 0; y < o.h_; ++y)
            for (int x = 0; x < o.w_; ++x) {
                const int tx = ox + x, ty = oy + y;
                if (tx < 0 || ty < 0 || tx >= w_ || ty >= h_) continue;
                const float* s = &o.px_[(std::size_t(y) * o.w_ + x) * 4];
                float* p = &px_[(std::size_t(ty) * w_ + tx) * 4];
                for (int k = 0; k < 4; ++k) p[k] = s[k] + p[k] * (1 - s[3]);
            }
    }
    // Straight (not premultiplied) 8-bit value of channel k at (x, y).
    std::uint8_t byteAt(int x, int y, int k) const {
        const float* p = &px_[(std::size_t(y) * w_ + x) * 4];
        double v = (k == 3) ? p[3] : (p[3] > 0 ? p[k] / p[3] : 0.0);
        return std::uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
    }

    // Writes an 8-bit PNG, RGBA or (alpha = false, over an opaque picture) RGB, at the
    // strongest compression.
    void savePng(const std::string& path, bool alpha = true) const {
        const int ch = alpha ? 4 : 3;
        const auto row = [&](int y, std::uint8_t* bytes) {
            for (int x = 0; x < w_; ++x)
                for (int k = 0; k < ch; ++k) bytes[std::size_t(x) * ch + k] = byteAt(x, y, k);
            return bytes;
        };
        std::string error;
        if (!tc::png::writePng(path, tc::png::PngLayout{w_, h_, alpha, 9}, row, error)) throw std::runtime_error(error);
    }

private:
    int w_, h_;
    std::vector<float> px_;  // premultiplied RGBA
};

}  // namespace art
