#include "platform/render/Raster.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace tc {

// Writes a size by size mask, row by row, with cx and cy measured from its top-left corner;
// whatever falls outside the square is cut off. With half 1 only the part above cy is kept, with
// half 2 only the part below, and any other value gives the whole disc.
void rasterDisc(double cx, double cy, double r, int half, int size, std::vector<std::uint8_t>& mask) {
    mask.assign(std::size_t(size) * std::size_t(size), 0);
    for (int j = 0; j < size; ++j) {
        const double py = j + 0.5;
        double hcov = 1;
        // The straight edge of a half disc runs along the centre line, which may cut a pixel.
        if (half == 1) hcov = std::clamp(cy - j, 0.0, 1.0);
        // With cy = 3.25, row 3 gets 0.75 here and 0.25 in the other half, so the two halves
        // together cover the cut row exactly once.
        if (half == 2) hcov = std::clamp(j + 1 - cy, 0.0, 1.0);
        if (hcov <= 0) continue;
        for (int i = 0; i < size; ++i) {
            const double px = i + 0.5;
            const double d = std::hypot(px - cx, py - cy);
            // The share of the pixel inside the circle, from its distance to the rim.
            double cov = std::clamp(r - d + 0.5, 0.0, 1.0);
            // The factor reaches 1 at r = 0.5, so coverage does not jump there as a disc grows.
            if (r < 0.5) cov *= 2 * r;  // a disc smaller than a pixel covers less of it
            mask[std::size_t(j) * size + i] = std::uint8_t(std::lround(cov * hcov * 255));
        }
    }
}

// Does no clipping: the box must lie inside the surface, and the pitch counts pixels, not bytes.
// Channels and opacity are expected in 0..255. Both paths write zero into the top byte of each
// pixel.
void fillPixels(std::uint32_t* pixels, int pitchPixels, int x, int y, int w, int h, int r, int g, int b, int a) {
    if (w <= 0 || h <= 0) return;
    if (a >= 255) {
        const std::uint32_t c = std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b);
        const __m128i v = _mm_set1_epi32(int(c));
        for (int j = 0; j < h; ++j) {
            std::uint32_t* row = pixels + std::size_t(y + j) * pitchPixels + x;
            int i = 0;
            // Sixteen pixels at a time, then four, then single ones, so nothing past w is written.
            // The unaligned store is needed because a row may start at any x.
            for (; i + 16 <= w; i += 16) {
                __m128i* p = reinterpret_cast<__m128i*>(row + i);
                _mm_storeu_si128(p, v), _mm_storeu_si128(p + 1, v), _mm_storeu_si128(p + 2, v), _mm_storeu_si128(p + 3, v);
            }
            for (; i + 4 <= w; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), v);
            for (; i < w; ++i) row[i] = c;
        }
        return;
    }
    const unsigned inva = 255u - unsigned(a);
    // Source and destination terms are each truncated on their own, which keeps every sum within
    // 255 but can land a level lower than one combined division. For example, 200 at opacity 128
    // over 100 gives 100 + 49 = 149, where the exact value is 150.2.
    const unsigned pr = unsigned(r) * unsigned(a) / 255, pg = unsigned(g) * unsigned(a) / 255,
                   pb = unsigned(b) * unsigned(a) / 255;
    for (int j = 0; j < h; ++j) {
        std::uint32_t* row = pixels + std::size_t(y + j) * pitchPixels + x;
        for (int i = 0; i < w; ++i) {
            const std::uint32_t d = row[i];
            const unsigned dr = inva * (d >> 16 & 0xff) / 255 + pr;
            const unsigned dg = inva * (d >> 8 & 0xff) / 255 + pg;
            const unsigned db = inva * (d & 0xff) / 255 + pb;
            row[i] = dr << 16 | dg << 8 | db;
        }
    }
}

namespace {

// A run of neighbouring pixels along one axis that share the same coverage.
struct Span {
    int start, len;
    double cover;
};

// One axis of a rectangle: up to three runs of pixels (the partial first pixel, the full
// inside, the partial last pixel).
int spans(double a0, double a1, Span out[3]) {
    // Needs a1 > a0. The range 2.25 to 5.5 gives pixel 2 at 0.75, pixels 3 and 4 at 1, and pixel 5
    // at 0.5.
    const double f0 = std::floor(a0), f1 = std::floor(a1);
    const int i0 = int(f0), i1 = int(f1);
    int n = 0;
    // Both ends lie in the same pixel, so its coverage is simply the length.
    if (i0 == i1) {
        out[n++] = {i0, 1, a1 - a0};
        return n;
    }
    const double c0 = f0 + 1 - a0;
    // A start on a whole pixel has no partial first pixel, so the full run begins right there.
    if (c0 >= 1) {
        out[n++] = {i0, i1 - i0, 1};
    } else {
        out[n++] = {i0, 1, c0};
        if (i1 > i0 + 1) out[n++] = {i0 + 1, i1 - i0 - 1, 1};
    }
    // An end on a whole pixel adds no run; otherwise a pixel of zero coverage would follow.
    if (a1 > f1) out[n++] = {i1, 1, a1 - f1};
    return n;
}

}  // namespace

int splitRect(double x0, double y0, double x1, double y1, PixelBox out[9]) {
    // Written as negated comparisons so that NaN coordinates are rejected along with empty and
    // reversed rectangles.
    if (!(x1 > x0) || !(y1 > y0)) return 0;
    Span sx[3], sy[3];
    // Crossing at most three runs per axis gives at most nine boxes. They never overlap, so a
    // translucent rectangle is blended only once on each pixel.
    const int nx = spans(x0, x1, sx), ny = spans(y0, y1, sy);
    int n = 0;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const double c = sx[i].cover * sy[j].cover;
            // Coverage this small rounds to zero in 8-bit opacity even for an opaque colour.
            if (c < 0.5 / 255) continue;
            out[n++] = {sx[i].start, sy[j].start, sx[i].len, sy[j].len, c};
        }
    return n;
}

BoxPasses boxPasses(double sigma) {
    // Box widths whose combined variance matches the Gaussian; five passes keep the shape of
    // a blurred edge within a level of the exact one.
    BoxPasses b;
    const int passes = BoxPasses::kPasses;
    const double ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    // Widths must be odd for a box to be centred on its pixel, so the ideal width is bracketed by
    // the odd widths wl and wl + 2.
    int wl = int(std::floor(ideal));
    if (wl % 2 == 0) --wl;
    const int wu = wl + 2;
    // m is how many passes use the narrower box. With sigma 4 and five passes the ideal width is
    // 6.28, so wl = 5, wu = 7 and m = 2: radii 2, 2, 3, 3, 3, whose variances add up to (2 * 24 +
    // 3 * 48) / 12 = 16, exactly sigma squared.
    const int m = int(std::lround((12 * sigma * sigma - passes * wl * wl - 4.0 * passes * wl - 3.0 * passes) /
                                  (-4.0 * wl - 4)));
    for (int p = 0; p < passes; ++p) b.radius[p] = ((p < m ? wl : wu) - 1) / 2;
    return b;
}

// Blurs in place; an empty plane or a sigma of zero or less leaves it untouched. Every box divides
// by its full width even where it hangs over the border, so cells outside count as zero and values
// fade towards the edges. Each pass goes from plane to tmp along the rows and back again down the
// columns.
void gaussianBlurPlain(std::vector<float>& plane, int w, int h, double sigma) {
    if (w <= 0 || h <= 0 || sigma <= 0) return;
    const BoxPasses box = boxPasses(sigma);
    constexpr int passes = BoxPasses::kPasses;
    std::vector<float> tmp(plane.size());
    std::vector<float> sum(std::size_t(w), 0.f);
    for (int p = 0; p < passes; ++p) {
        const int r = box.radius[p];
        const float inv = 1.f / float(2 * r + 1);
        // Along the rows.
        for (int y = 0; y < h; ++y) {
            const float* src = &plane[std::size_t(y) * w];
            float* dst = &tmp[std::size_t(y) * w];
            float acc = 0;
            // Preloads cells 0 to r - 1. The loop below then adds the entering cell before writing
            // and drops the leaving one after, so each output sees exactly x - r to x + r.
            for (int x = 0; x < std::min(r, w); ++x) acc += src[x];
            for (int x = 0; x < w; ++x) {
                if (x + r < w) acc += src[x + r];
                dst[x] = acc * inv;
                if (x - r >= 0) acc -= src[x - r];
            }
        }
        // Down the columns, a whole row at a time.
        std::fill(sum.begin(), sum.end(), 0.f);
        // The same sliding window with one running sum per column, walking memory in row order.
        // Old rows are subtracted from tmp, which this half does not modify, so overwriting plane
        // is harmless.
        for (int y = 0; y < std::min(r, h); ++y) {
            const float* src = &tmp[std::size_t(y) * w];
            for (int x = 0; x < w; ++x) sum[x] += src[x];
        }
        for (int y = 0; y < h; ++y) {
            if (y + r < h) {
                const float* add = &tmp[std::size_t(y + r) * w];
                for (int x = 0; x < w; ++x) sum[x] += add[x];
            }
            float* dst = &plane[std::size_t(y) * w];
            for (int x = 0; x < w; ++x) dst[x] = sum[x] * inv;
            if (y - r >= 0) {
                const float* sub = &tmp[std::size_t(y - r) * w];
                for (int x = 0; x < w; ++x) sum[x] -= sub[x];
            }
        }
    }
}

// Returns the offsets of the two rows' first cells and the weight of the second. With gy0_ = 0,
// window row 10 gives v = 8.5 / 4 = 2.125: rows 2 and 3, weight 0.125. Beyond the outermost
// centres both offsets name the same edge row, so no read leaves the grid; this needs at least one
// row.
BlurredLayer::RowPair BlurredLayer::rowPair(int py) const {
    // Cell centres sit at cell * 4 + 2; window pixel centres at py + 0.5.
    const double v = (py + 0.5 - kCell / 2.0) / kCell - gy0_;
    int j0 = int(std::floor(v));
    float fv = float(v - j0);
    int j1 = j0 + 1;
    if (j0 < 0) j0 = j1 = 0, fv = 0;
    if (j1 >= gh_) j0 = j1 = gh_ - 1, fv = 0;
    return {std::size_t(j0) * gw_, std::size_t(j1) * gw_, fv};
}

void BlurredLayer::sampleRow(int py, int x0, int x1, float* r, float* g, float* b, float* a) const {
    // Plain names rather than a structured binding: the lambda below reads them, and a
    // binding captured by a lambda is C++20 that not every compiler takes.
    const RowPair rows = rowPair(py);
    const std::size_t o0 = rows.o0, o1 = rows.o1;
    const float fv = rows.fv;
    const float* R = plane_[0].data();
    const float* G = grey_ ? R : plane_[1].data();
    const float* B = grey_ ? R : plane_[2].data();
    const float* A = plane_[3].data();
    for (int px = x0; px < x1; ++px) {
        const double u = (px + 0.5 - kCell / 2.0) / kCell - gx0_;
        int i0 = int(std::floor(u));
        float fu = float(u - i0);
        int i1 = i0 + 1;
        if (i0 < 0) i0 = i1 = 0, fu = 0;
        if (i1 >= gw_) i0 = i1 = gw_ - 1, fu = 0;
        auto lerp2 = [&](const float* P) {
            const float top = P[o0 + i0] + (P[o0 + i1] - P[o0 + i0]) * fu;
            const float bot = P[o1 + i0] + (P[o1 + i1] - P[o1 + i0]) * fu;
            return top + (bot - top) * fv;
        };
        const int k = px - x0;
        a[k] = lerp2(A);
        r[k] = lerp2(R);
        g[k] = grey_ ? r[k] : lerp2(G);
        b[k] = grey_ ? r[k] : lerp2(B);
    }
}

void BlurredLayer::sample(int px, int py, float out[4]) const {
    // An empty grid has no cell to clamp to, so it reads as fully transparent before sampleRow
    // touches the planes.
    if (gw_ <= 0) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    sampleRow(py, px, px + 1, &out[0], &out[1], &out[2], &out[3]);
}

void BlurredLayer::blendOntoPlain(std::uint32_t* pixels, int pitchPixels, int winW, int winH) const {
    if (gw_ <= 0) return;
    const int x0 = std::max(0, left()), x1 = std::min(winW, left() + gw_ * kCell);
    const int y0 = std::max(0, top()), y1 = std::min(winH, top() + gh_ * kCell);
    if (x1 <= x0) return;
    static_assert(kCell == 4, "the column weights below are in eighths of a 4-pixel cell");
    const int n = x1 - x0;
    // Each window column reads two neighbouring cells, weighted in eighths (pixel centres
    // fall 1/8, 3/8, 5/8 and 7/8 of the way between cell centres); the same for every row.
    std::vector<int> c0(static_cast<std::size_t>(n)), c1(c0.size()), w1(c0.size());
    for (int px = x0; px < x1; ++px) {
        const int q = px & 3;
        int i = (px >> 2) - gx0_ - (q < 2 ? 1 : 0);
        int w = q < 2 ? 5 + 2 * q : 2 * q - 3;
        int j = i + 1;
        if (i < 0) i = j = 0, w = 0;
        if (j >= gw_) i = j = gw_ - 1, w = 0;
        c0[px - x0] = i, c1[px - x0] = j, w1[px - x0] = w;
    }
    const int planes = grey_ ? 2 : 4;
    const float* src[4] = {plane_[3].data(), plane_[0].data(), grey_ ? nullptr : plane_[1].data(),
                           grey_ ? nullptr : plane_[2].data()};
    // Per row: opacity in 0..2048 (256 * 8) and premultiplied colour in 0..2040 (255 * 8), per cell.
    std::vector<std::int32_t> row[4];
    for (int p = 0; p < planes; ++p) row[p].resize(static_cast<std::size_t>(gw_));
    for (int py = y0; py < y1; ++py) {
        // Plain names rather than a structured binding: the lambda below reads them, and a
    // binding captured by a lambda is C++20 that not every compiler takes.
    const RowPair rows = rowPair(py);
    const std::size_t o0 = rows.o0, o1 = rows.o1;
    const float fv = rows.fv;
        std::int32_t peak = 0;
        for (int p = 0; p < planes; ++p) {
            const float* a = src[p] + o0;
            const float* b = src[p] + o1;
            const float unit = p == 0 ? 256.f * 8 : 255.f * 8;
            std::int32_t* out = row[p].data();
            for (int i = 0; i < gw_; ++i) out[i] = std::int32_t((a[i] + (b[i] - a[i]) * fv) * unit + 0.5f);
        }
        for (int i = 0; i < gw_; ++i) peak = std::max(peak, row[0][i]);
        if (peak < 4) continue;  // below half a step of opacity everywhere
        const std::int32_t* A = row[0].data();
        const std::int32_t* R = row[1].data();
        const std::int32_t* G = grey_ ? R : row[2].data();
        const std::int32_t* B = grey_ ? R : row[3].data();
        std::uint32_t* out = pixels + std::size_t(py) * pitchPixels + x0;
        for (int k = 0; k < n; ++k) {
            const int i = c0[k], j = c1[k], w = w1[k], u = 8 - w;
            const int al = std::clamp((A[i] * u + A[j] * w + 32) >> 6, 0, 256);  // opacity, 0..256
            if (al == 0) continue;
            // Premultiplied colour in 0..255, never more than the opacity allows, so the sum
            // below cannot carry from one channel into the next.
            const int most = (255 * al) >> 8;
            auto pm = [&](const std::int32_t* P) {
                return std::uint32_t(std::clamp((P[i] * u + P[j] * w + 32) >> 6, 0, most));
            };
            const std::uint32_t paint = grey_ ? pm(R) * 0x010101u : (pm(R) << 16) | (pm(G) << 8) | pm(B);
            const std::uint32_t keep = std::uint32_t(256 - al), d = out[k];
            // Red and blue share one multiply, each in its own 16-bit lane.
            const std::uint32_t rb = (((d & 0xff00ffu) * keep) >> 8) & 0xff00ffu;
            const std::uint32_t g = (((d & 0xff00u) * keep) >> 8) & 0xff00u;
            out[k] = (d & 0xff000000u) | ((rb | g) + paint);
        }
    }
}

namespace {

// Divides the opacity back out of premultiplied colour and packs both as 8-bit ARGB. Opacity below
// half a step becomes fully transparent, which also avoids dividing by zero. Red 0.25 at opacity
// 0.5 becomes 128 with alpha 128.
std::uint32_t straightArgb(float r, float g, float b, float a) {
    if (a < 0.5f / 255) return 0;
    const float inv = 1 / a;
    auto c = [&](float v) { return std::uint32_t(std::clamp(v * inv * 255 + 0.5f, 0.f, 255.f)); };
    return (std::uint32_t(std::clamp(a * 255 + 0.5f, 0.f, 255.f)) << 24) | (c(r) << 16) | (c(g) << 8) | c(b);
}

}  // namespace

// One straight-colour pixel per cell, gw_ wide and without interpolation.
void BlurredLayer::cellsArgb(std::vector<std::uint32_t>& out) const {
    out.resize(std::size_t(gw_) * std::size_t(gh_));
    const float* R = plane_[0].data();
    const float* G = grey_ ? R : plane_[1].data();
    const float* B = grey_ ? R : plane_[2].data();
    const float* A = plane_[3].data();
    for (std::size_t k = 0; k < out.size(); ++k) out[k] = straightArgb(R[k], G[k], B[k], A[k]);
}

// The layer at full window resolution, cropped to the window. x0 and y0 tell where the crop lies,
// and out is packed w pixels to a row. A layer wholly outside the window gives a zero w or h and
// an empty out.
void BlurredLayer::windowArgb(int winW, int winH, int& x0, int& y0, int& w, int& h,
                              std::vector<std::uint32_t>& out) const {
    x0 = std::max(0, left()), y0 = std::max(0, top());
    w = std::max(0, std::min(winW, left() + gw_ * kCell) - x0);
    h = std::max(0, std::min(winH, top() + gh_ * kCell) - y0);
    out.resize(std::size_t(w) * std::size_t(h));
    std::vector<float> r(static_cast<std::size_t>(w)), g(r.size()), b(r.size()), a(r.size());
    for (int y = 0; y < h; ++y) {
        sampleRow(y0 + y, x0, x0 + w, r.data(), g.data(), b.data(), a.data());
        for (int x = 0; x < w; ++x) out[std::size_t(y) * w + x] = straightArgb(r[x], g[x], b[x], a[x]);
    }
}

}  // namespace tc
