// The vignette's cells: the layer's rectangles and radial gradients laid down on a grid of
// 4 x 4-pixel cells, premultiplied, then blurred. A row of cells is worked out four at a time
// with SSE2, lane by lane in the order of the plain per-cell code, so the cells are the same
// to the last bit whichever way they are made.
#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/render/Raster.h"

namespace tc {

namespace {

// A gradient's stops with their colours premultiplied once, ready to be looked up per cell.
struct PremultipliedStops {
    std::vector<double> offset;
    std::vector<std::array<float, 4>> colour;
    explicit PremultipliedStops(const std::vector<GradientStop>& stops) {
        for (const GradientStop& s : stops) {
            const double a = std::clamp(s.color.a, 0.0, 1.0);
            offset.push_back(s.offset);
            colour.push_back({float(s.color.r / 255 * a), float(s.color.g / 255 * a), float(s.color.b / 255 * a),
                              float(a)});
        }
    }
};

// Premultiplied colour of a gradient at parameter t: stops interpolated with their opacity
// folded in, so a transparent stop lends no colour of its own.
void gradientAt(const PremultipliedStops& stops, double t, float out[4]) {
    const std::size_t n = stops.offset.size();
    auto copy = [&](std::size_t i) { std::copy(stops.colour[i].begin(), stops.colour[i].end(), out); };
    if (n == 0) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    if (t <= stops.offset.front()) return copy(0);
    if (t >= stops.offset.back()) return copy(n - 1);
    for (std::size_t i = 1; i < n; ++i) {
        if (t <= stops.offset[i]) {
            const float* a = stops.colour[i - 1].data();
            const float* b = stops.colour[i].data();
            const double span = stops.offset[i] - stops.offset[i - 1];
            const float f = span > 0 ? float((t - stops.offset[i - 1]) / span) : 1.f;
            for (int k = 0; k < 4; ++k) out[k] = a[k] + (b[k] - a[k]) * f;
            return;
        }
    }
    copy(n - 1);
}

// A radial gradient's parameter, (distance - r0) / dr, for the cells of one row: dx their
// offsets from its centre across, dy down. Two cells at a time (SSE2's square root and
// division are the exactly rounded ones of the plain code).
void gradientParameters(const double* dx, int n, double dy, double r0, double dr, std::vector<double>& t) {
    t.resize(std::size_t(n) + 1);
    const __m128d yy = _mm_set1_pd(dy * dy), vr0 = _mm_set1_pd(r0), vdr = _mm_set1_pd(dr);
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        const __m128d x = _mm_loadu_pd(dx + i);
        const __m128d d = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(x, x), yy));
        _mm_storeu_pd(&t[std::size_t(i)], _mm_div_pd(_mm_sub_pd(d, vr0), vdr));
    }
    for (; i < n; ++i) t[std::size_t(i)] = (std::sqrt(dx[i] * dx[i] + dy * dy) - r0) / dr;
}

// Four lanes of 32 bits from the two lanes of each of two doubles' results: a mask or a value
// per cell.
inline __m128 fourLanes(__m128d lo, __m128d hi) {
    return _mm_shuffle_ps(_mm_castpd_ps(lo), _mm_castpd_ps(hi), _MM_SHUFFLE(2, 0, 2, 0));
}
inline __m128 pick(__m128 mask, __m128 yes, __m128 no) {
    return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
}

// gradientAt for the n cells of a row whose parameters are t[0..n), four cells at a time:
// c[k][i] is channel k of cell i. Each lane takes the pair of stops gradientAt would take and
// does its arithmetic.
void gradientRow(const PremultipliedStops& stops, const double* t, int n, float* const c[4]) {
    const std::size_t m = stops.offset.size();
    int i = 0;
    for (; m > 0 && i + 4 <= n; i += 4) {
        const __m128d t01 = _mm_loadu_pd(t + i), t23 = _mm_loadu_pd(t + i + 2);
        auto atMost = [&](double o) {
            const __m128d v = _mm_set1_pd(o);
            return fourLanes(_mm_cmple_pd(t01, v), _mm_cmple_pd(t23, v));
        };
        // Past the last stop (or not a number): the last colour. The ends are checked first
        // in gradientAt, so they win over every pair of stops.
        const __m128d last = _mm_set1_pd(stops.offset.back());
        const __m128 past = fourLanes(_mm_cmpge_pd(t01, last), _mm_cmpge_pd(t23, last));
        const __m128 before = atMost(stops.offset.front());
        __m128 out[4];
        for (int k = 0; k < 4; ++k) out[k] = _mm_set1_ps(stops.colour[m - 1][k]);
        // Between stops s - 1 and s, for the first s whose offset is not below t. A pair no
        // lane takes is not worked out.
        __m128 taken = _mm_or_ps(past, before);
        for (std::size_t s = 1; s < m && _mm_movemask_ps(taken) != 0xf; ++s) {
            const __m128 here = atMost(stops.offset[s]);
            const __m128 mine = _mm_andnot_ps(taken, here);
            taken = _mm_or_ps(taken, here);
            if (_mm_movemask_ps(mine) == 0) continue;
            const double lo = stops.offset[s - 1], span = stops.offset[s] - lo;
            __m128 f = _mm_set1_ps(1.f);
            if (span > 0) {
                const __m128d vlo = _mm_set1_pd(lo), vspan = _mm_set1_pd(span);
                f = _mm_movelh_ps(_mm_cvtpd_ps(_mm_div_pd(_mm_sub_pd(t01, vlo), vspan)),
                                  _mm_cvtpd_ps(_mm_div_pd(_mm_sub_pd(t23, vlo), vspan)));
            }
            const float* a = stops.colour[s - 1].data();
            const float* b = stops.colour[s].data();
            for (int k = 0; k < 4; ++k)
                out[k] = pick(mine, _mm_add_ps(_mm_set1_ps(a[k]), _mm_mul_ps(_mm_set1_ps(b[k] - a[k]), f)), out[k]);
        }
        for (int k = 0; k < 4; ++k) {
            out[k] = pick(past, _mm_set1_ps(stops.colour[m - 1][k]), out[k]);
            out[k] = pick(before, _mm_set1_ps(stops.colour[0][k]), out[k]);
            _mm_storeu_ps(c[k] + i, out[k]);
        }
    }
    for (; i < n; ++i) {
        float v[4];
        gradientAt(stops, t[i], v);
        for (int k = 0; k < 4; ++k) c[k][i] = v[k];
    }
}

// Lays one row of colours over a row of cells, four at a time: cell i covered by cx[i] * cy
// of it, premultiplied source-over (pg and pb null for a grey layer).
void layRow(const float* cx, float cy, const float* const c[4], int n, float* pr, float* pg, float* pb, float* pa) {
    const __m128 vcy = _mm_set1_ps(cy), zero = _mm_setzero_ps(), one = _mm_set1_ps(1.f);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128 cov = _mm_mul_ps(_mm_loadu_ps(cx + i), vcy);
        const __m128 in = _mm_cmpgt_ps(cov, zero);
        if (_mm_movemask_ps(in) == 0) continue;
        const __m128 sa = _mm_mul_ps(_mm_loadu_ps(c[3] + i), cov), keep = _mm_sub_ps(one, sa);
        auto lay = [&](float* p, __m128 add) {
            const __m128 old = _mm_loadu_ps(p + i);
            _mm_storeu_ps(p + i, pick(in, _mm_add_ps(add, _mm_mul_ps(old, keep)), old));
        };
        lay(pa, sa);
        lay(pr, _mm_mul_ps(_mm_loadu_ps(c[0] + i), cov));
        if (pg) lay(pg, _mm_mul_ps(_mm_loadu_ps(c[1] + i), cov));
        if (pb) lay(pb, _mm_mul_ps(_mm_loadu_ps(c[2] + i), cov));
    }
    for (; i < n; ++i) {
        const float cov = cx[i] * cy;
        if (cov <= 0) continue;
        const float sa = c[3][i] * cov, keep = 1 - sa;
        pa[i] = sa + pa[i] * keep;
        pr[i] = c[0][i] * cov + pr[i] * keep;
        if (pg) pg[i] = c[1][i] * cov + pg[i] * keep;
        if (pb) pb[i] = c[2][i] * cov + pb[i] * keep;
    }
}

bool grey(const Color& c) { return c.a <= 0 || (c.r == c.g && c.g == c.b); }

// Per-cell share of [a0, a1) along one axis of cells of kCell pixels starting at cell c0.
void axisCover(double a0, double a1, int c0, int n, std::vector<float>& cover) {
    cover.assign(std::size_t(n), 0.f);
    const int cell = BlurredLayer::kCell;
    for (int i = 0; i < n; ++i) {
        const double lo = double(c0 + i) * cell, hi = lo + cell;
        const double o = std::min(hi, a1) - std::max(lo, a0);
        if (o > 0) cover[i] = float(o / cell);
    }
}


// What one rectangle of the layer lays down on the grid: its cover of each column and row of
// cells and its colour, or for a gradient its stops and the columns' offsets from its centre.
struct LaidRect {
    // The layer placed at (ox, oy) shows over window pixels [lx0, lx1) x [ly0, ly1); the grid
    // of gw x gh cells starts at cell (gx0, gy0).
    struct Placing {
        int ox, oy, lx0, ly0, lx1, ly1, gx0, gy0, gw, gh;
    };
    LaidRect(const RenderOp& o, const Placing& at)
        : op(&o),
          gradient(o.kind == RenderOp::GradientRect),
          stops(gradient ? o.gradient.stops : std::vector<GradientStop>{}) {
        const auto& g = o.gradient;
        const auto [ox, oy, lx0, ly0, lx1, ly1, gx0, gy0, gw, gh] = at;
        if (o.kind != RenderOp::Rect && !gradient) return;
        if (gradient && (g.r0 < 0 || g.r1 < 0 || g.r0 == g.r1 || g.stops.empty())) return;
        // The box in window pixels, clipped to the layer.
        const double x0 = std::max<double>(lx0, o.x + ox), x1 = std::min<double>(lx1, o.x + o.w + ox);
        const double y0 = std::max<double>(ly0, o.y + oy), y1 = std::min<double>(ly1, o.y + o.h + oy);
        if (!(x1 > x0) || !(y1 > y0)) return;
        shows = true;
        axisCover(x0, x1, gx0, gw, cx);
        axisCover(y0, y1, gy0, gh, cy);
        if (!gradient) {
            const double a = std::clamp(o.color.a, 0.0, 1.0);
            solid[0] = float(o.color.r / 255 * a), solid[1] = float(o.color.g / 255 * a);
            solid[2] = float(o.color.b / 255 * a), solid[3] = float(a);
            return;
        }
        // Cell centres, in the layer's pixels, less the gradient's centre.
        const int cell = BlurredLayer::kCell;
        dx.resize(std::size_t(gw) + 1);
        for (int i = 0; i < gw; ++i) dx[i] = double(gx0 + i) * cell + cell / 2.0 - ox - g.cx;
    }

    const RenderOp* op;
    bool gradient;
    bool shows = false;  // covers some of the layer
    std::vector<float> cx, cy;
    std::vector<double> dx;
    PremultipliedStops stops;
    float solid[4] = {0, 0, 0, 0};
};

// One row of the cell planes (g and b null for a grey layer).
struct CellRow {
    float *r, *g, *b, *a;
};

// A row's gradient parameters and colours, one set per thread.
struct RowScratch {
    explicit RowScratch(int gw) : colourBytes(4 * std::size_t(gw)) {
        for (int k = 0; k < 4; ++k) colour[k] = colourBytes.data() + std::size_t(k) * gw;
    }
    std::vector<double> t;
    std::vector<float> colourBytes;
    float* colour[4];
};

// Lays rectangle l over a row of cells whose centres lie at py, covering cy of its height:
// four cells at a time, or one at a time (the definition the former must match).
void lay(const LaidRect& l, float cy, double py, int gw, const CellRow& cells, bool plain, RowScratch& s) {
    const auto& g = l.op->gradient;
    if (l.gradient) gradientParameters(l.dx.data(), gw, py - g.cy, g.r0, g.r1 - g.r0, s.t);
    if (!plain) {
        if (l.gradient)
            gradientRow(l.stops, s.t.data(), gw, s.colour);
        else
            for (int k = 0; k < 4; ++k) std::fill(s.colour[k], s.colour[k] + gw, l.solid[k]);
        layRow(l.cx.data(), cy, s.colour, gw, cells.r, cells.g, cells.b, cells.a);
        return;
    }
    for (int i = 0; i < gw; ++i) {
        const float cov = l.cx[i] * cy;
        if (cov <= 0) continue;
        float c[4] = {0, 0, 0, 0};
        if (l.gradient) {
            gradientAt(l.stops, s.t[i], c);
        } else {
            std::copy(l.solid, l.solid + 4, c);
        }
        const float sa = c[3] * cov, keep = 1 - sa;
        cells.a[i] = sa + cells.a[i] * keep;
        cells.r[i] = c[0] * cov + cells.r[i] * keep;
        if (cells.g) {
            cells.g[i] = c[1] * cov + cells.g[i] * keep;
            cells.b[i] = c[2] * cov + cells.b[i] * keep;
        }
    }
}
}  // namespace

namespace {

// The parts of two ops that the blurred picture depends on are the same.
bool sameForBlur(const RenderOp& a, const RenderOp& b) {
    if (a.kind != b.kind || a.x != b.x || a.y != b.y || a.w != b.w || a.h != b.h) return false;
    auto sameColour = [](const Color& p, const Color& q) { return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a; };
    if (a.kind == RenderOp::Rect) return sameColour(a.color, b.color);
    const RadialGradient &g = a.gradient, &h = b.gradient;
    if (g.cx != h.cx || g.cy != h.cy || g.r0 != h.r0 || g.r1 != h.r1 || g.stops.size() != h.stops.size()) return false;
    for (std::size_t i = 0; i < g.stops.size(); ++i)
        if (g.stops[i].offset != h.stops[i].offset || !sameColour(g.stops[i].color, h.stops[i].color)) return false;
    return true;
}

bool blurred(const RenderOp& op) { return op.kind == RenderOp::Rect || op.kind == RenderOp::GradientRect; }

}  // namespace

void shareNot(int n, const std::function<void(int)>& item) {
    for (int i = 0; i < n; ++i) item(i);
}

bool BlurredLayer::build(const std::vector<RenderOp>& ops, int ox, int oy, int lw, int lh, int winW, int winH,
                         double sigma, const ShareOut& share) {
    // The vignette often stays as it was from one frame to the next: then so does its blur.
    const int key[7] = {ox, oy, lw, lh, winW, winH, 1};
    bool same = built_ && std::equal(key, key + 7, key_) && sigma == sigma_;
    std::size_t n = 0;
    for (const RenderOp& op : ops) {
        if (!blurred(op)) continue;
        same = same && n < inputs_.size() && sameForBlur(op, inputs_[n]);
        ++n;
    }
    if (same && n == inputs_.size()) return shown_;
    inputs_.clear();
    for (const RenderOp& op : ops)
        if (blurred(op)) inputs_.push_back(op);
    std::copy(key, key + 7, key_);
    sigma_ = sigma;
    built_ = true;
    shown_ = buildAnew(ops, ox, oy, lw, lh, winW, winH, sigma, share);
    return shown_;
}

bool BlurredLayer::buildAnew(const std::vector<RenderOp>& ops, int ox, int oy, int lw, int lh, int winW, int winH,
                             double sigma, const ShareOut& share) {
    gw_ = gh_ = 0;
    // The layer's part of the window.
    const int lx0 = std::max(0, ox), ly0 = std::max(0, oy);
    const int lx1 = std::min(winW, ox + lw), ly1 = std::min(winH, oy + lh);
    if (lx1 <= lx0 || ly1 <= ly0 || ops.empty()) return false;

    grey_ = true;
    bool any = false;
    for (const RenderOp& op : ops) {
        if (op.kind == RenderOp::Rect) {
            any = true;
            grey_ = grey_ && grey(op.color);
        } else if (op.kind == RenderOp::GradientRect) {
            const auto& g = op.gradient;
            if (g.r0 < 0 || g.r1 < 0 || g.r0 == g.r1 || g.stops.empty()) continue;
            any = true;
            for (const auto& s : g.stops) grey_ = grey_ && grey(s.color);
        }
    }
    if (!any) return false;

    // Nothing reaches further than 3.5 standard deviations past the layer. The grid runs past
    // the window's edges too: the blur passes carry what lies outside back in.
    const int margin = int(std::ceil(3.5 * sigma));
    const int rx0 = lx0 - margin, ry0 = ly0 - margin, rx1 = lx1 + margin, ry1 = ly1 + margin;
    auto floorDiv = [](int a) { return a >= 0 ? a / kCell : -((-a + kCell - 1) / kCell); };
    gx0_ = floorDiv(rx0), gy0_ = floorDiv(ry0);
    gw_ = floorDiv(rx1 + kCell - 1) - gx0_;
    gh_ = floorDiv(ry1 + kCell - 1) - gy0_;
    const std::size_t cells = std::size_t(gw_) * std::size_t(gh_);
    const int planes = grey_ ? 2 : 4;
    for (int p = 0; p < 4; ++p) plane_[p].clear();
    for (int p = 0; p < planes; ++p) plane_[p == 1 && grey_ ? 3 : p].assign(cells, 0.f);
    float* pr = plane_[0].data();
    float* pg = grey_ ? nullptr : plane_[1].data();
    float* pb = grey_ ? nullptr : plane_[2].data();
    float* pa = plane_[3].data();

    // Row by row, each rectangle over the last in the order drawn; rows do not depend on each
    // other, so both threads may lay them.
    std::vector<LaidRect> laid;
    laid.reserve(ops.size());
    const LaidRect::Placing at{ox, oy, lx0, ly0, lx1, ly1, gx0_, gy0_, gw_, gh_};
    for (const RenderOp& op : ops) {
        LaidRect l(op, at);
        if (l.shows) laid.push_back(std::move(l));
    }
    auto layRows = [&](int j0, int j1) {
        RowScratch scratch(gw_);
        for (int j = j0; j < j1; ++j) {
            const std::size_t row = std::size_t(j) * gw_;
            const CellRow rowCells{pr + row, grey_ ? nullptr : pg + row, grey_ ? nullptr : pb + row, pa + row};
            // The row's cell centres, in the layer's pixels.
            const double py = double(gy0_ + j) * kCell + kCell / 2.0 - oy;
            for (const LaidRect& l : laid)
                if (l.cy[j] > 0) lay(l, l.cy[j], py, gw_, rowCells, plainCells_, scratch);
        }
    };
    constexpr int kRowsPerItem = 8;
    share((gh_ + kRowsPerItem - 1) / kRowsPerItem,
          [&](int item) { layRows(item * kRowsPerItem, std::min(gh_, (item + 1) * kRowsPerItem)); });

    // Each plane is blurred on its own.
    int blurredPlanes[4], count = 0;
    for (int p = 0; p < 4; ++p)
        if (!plane_[p].empty()) blurredPlanes[count++] = p;
    const double s = sigma / kCell;
    share(count, [&](int item) {
        const int p = blurredPlanes[item];
        gaussianBlur(plane_[p], gw_, gh_, s, Vectors::Widest, scratch_[p]);
    });
    return true;
}

}  // namespace tc
