// The blurred layer blended over the window eight pixels at a time, with SSE2 (which every
// x86-64 processor has) or, where the processor has it, AVX2 with a 32-bit lane per pixel,
// in the very integer arithmetic of BlurredLayer::blendOntoPlain:
//
//   per grid row pair: each cell's value in eighths of a level, v = int(lerp(a, b, fv) * unit + 0.5)
//   per pixel: its two nearest cells mixed in eighths, x = (v0 * (8 - w) + v1 * w + 32) >> 6,
//              opacity clamped to 0..256, colour to 0..(255 * opacity) >> 8,
//              d' = ((d * (256 - opacity)) >> 8) + colour per channel, the top byte kept.
#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/render/Raster.h"

namespace tc {

namespace {

// Between two grid rows: out[1 + i] for cell i; out[0] and out[gw + 1] repeat the end cells,
// so that a pixel past either end of the grid reads its end cell twice (as the plain blend's
// clamp does). Answers the largest value of the row.
std::int16_t cellRow(const float* a, const float* b, float fv, float unit, int gw, std::int16_t* out) {
    const __m128 f = _mm_set1_ps(fv), u = _mm_set1_ps(unit), half = _mm_set1_ps(0.5f);
    auto one = [&](const float* pa, const float* pb) {
        const __m128 va = _mm_loadu_ps(pa), vb = _mm_loadu_ps(pb);
        return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_add_ps(va, _mm_mul_ps(_mm_sub_ps(vb, va), f)), u), half));
    };
    __m128i peak = _mm_set1_epi16(-32768);
    int i = 0;
    for (; i + 8 <= gw; i += 8) {
        const __m128i lo = one(a + i, b + i), hi = one(a + i + 4, b + i + 4);
        const __m128i v = _mm_packs_epi32(lo, hi);
        peak = _mm_max_epi16(peak, v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 1 + i), v);
    }
    alignas(16) std::int16_t lanes[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), peak);
    std::int16_t most = *std::max_element(lanes, lanes + 8);
    for (; i < gw; ++i) {
        const std::int32_t v = std::int32_t((a[i] + (b[i] - a[i]) * fv) * unit + 0.5f);
        out[1 + i] = std::int16_t(std::clamp<std::int32_t>(v, -32768, 32767));
        most = std::max(most, out[1 + i]);
    }
    out[0] = out[1];
    out[gw + 1] = out[gw];
    return most;
}

// The 32 pixels of the eight cells from p[0] on (p[-1] and p[8] their neighbours), four per
// cell: a pixel a quarter of a cell from a cell centre mixes it with its neighbour in eighths,
// (3, 5), (1, 7), (7, 1), (5, 3). Eight pixels in each of q[0..3], left to right.
inline void expand8(const std::int16_t* p, __m128i q[4]) {
    const __m128i k3 = _mm_set1_epi16(3), k5 = _mm_set1_epi16(5), k7 = _mm_set1_epi16(7), r = _mm_set1_epi16(32);
    const __m128i prev = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 1));
    const __m128i mid = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    auto mix = [&](__m128i x, __m128i wx, __m128i y, __m128i wy) {
        return _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(x, wx), _mm_mullo_epi16(y, wy)), r), 6);
    };
    const __m128i q0 = mix(prev, k3, mid, k5), q1 = mix(prev, _mm_set1_epi16(1), mid, k7);
    const __m128i q2 = mix(mid, k7, next, _mm_set1_epi16(1)), q3 = mix(mid, k5, next, k3);
    const __m128i lo01 = _mm_unpacklo_epi16(q0, q1), hi01 = _mm_unpackhi_epi16(q0, q1);
    const __m128i lo23 = _mm_unpacklo_epi16(q2, q3), hi23 = _mm_unpackhi_epi16(q2, q3);
    q[0] = _mm_unpacklo_epi32(lo01, lo23);
    q[1] = _mm_unpackhi_epi32(lo01, lo23);
    q[2] = _mm_unpacklo_epi32(hi01, hi23);
    q[3] = _mm_unpackhi_epi32(hi01, hi23);
}

// The pixels of `cells` cells from cell c0 on, four per cell, as expand8 makes them.
void expandRow(const std::int16_t* padded, int c0, int cells, std::int16_t* out) {
    const std::int16_t* p = padded + 1 + c0;
    int c = 0;
    for (; c + 8 <= cells; c += 8) {
        __m128i q[4];
        expand8(p + c, q);
        for (int h = 0; h < 4; ++h) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * c + 8 * h), q[h]);
    }
    for (; c < cells; ++c) {
        const int prev = p[c - 1], mid = p[c], next = p[c + 1];
        out[4 * c + 0] = std::int16_t((prev * 3 + mid * 5 + 32) >> 6);
        out[4 * c + 1] = std::int16_t((prev * 1 + mid * 7 + 32) >> 6);
        out[4 * c + 2] = std::int16_t((mid * 7 + next * 1 + 32) >> 6);
        out[4 * c + 3] = std::int16_t((mid * 5 + next * 3 + 32) >> 6);
    }
}

// Whether any of the ten cells p[-1] .. p[8] can give one of the 32 pixels of expand8(p) some
// opacity: a pixel mixes two cells in eighths, so cells of 0..3 give it none, nor (clamped
// to 0) do negative ones too small to wrap round in 16 bits.
inline bool anyOpacity(const std::int16_t* p) {
    const __m128i lo = _mm_set1_epi16(-4096), hi = _mm_set1_epi16(3);
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 1));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    const __m128i out = _mm_or_si128(_mm_or_si128(_mm_cmpgt_epi16(a, hi), _mm_cmplt_epi16(a, lo)),
                                     _mm_or_si128(_mm_cmpgt_epi16(b, hi), _mm_cmplt_epi16(b, lo)));
    return _mm_movemask_epi8(out) != 0;
}

// Each of four 16-bit values in the low half of v, four times over: pixels 0 and 1 in the
// first result, 2 and 3 in the second.
inline void spread4(__m128i v, __m128i& p01, __m128i& p23) {
    const __m128i twice = _mm_unpacklo_epi16(v, v);
    p01 = _mm_unpacklo_epi32(twice, twice);
    p23 = _mm_unpackhi_epi32(twice, twice);
}

// Blends eight pixels: `al` their opacity, r, g, b their premultiplied colour, as the two-cell
// mix makes them (g and b unused for a grey layer, whose colour is r in every channel).
inline void blend8(std::uint32_t* out, __m128i al, __m128i r, __m128i g, __m128i b, bool grey) {
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(256), c255 = _mm_set1_epi16(255);
    // The fourth channel of every pixel (its top byte) is kept: weight 256, nothing added.
    const __m128i topLane = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    al = _mm_min_epi16(_mm_max_epi16(al, zero), full);
    // Eight pixels the layer does not cover at all stay as they are.
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(al, zero)) == 0xffff) return;
    const __m128i most = _mm_srli_epi16(_mm_mullo_epi16(al, c255), 8);
    auto colour = [&](__m128i v) { return _mm_min_epi16(_mm_max_epi16(v, zero), most); };
    const __m128i keep = _mm_sub_epi16(full, al);
    __m128i pm0, pm1, pm2, pm3;  // per pair of pixels: b, g, r, 0 each
    r = colour(r);
    if (grey) {
        spread4(r, pm0, pm1);
        spread4(_mm_unpackhi_epi64(r, r), pm2, pm3);
        pm0 = _mm_andnot_si128(topLane, pm0), pm1 = _mm_andnot_si128(topLane, pm1);
        pm2 = _mm_andnot_si128(topLane, pm2), pm3 = _mm_andnot_si128(topLane, pm3);
    } else {
        g = colour(g), b = colour(b);
        const __m128i bgLo = _mm_unpacklo_epi16(b, g), bgHi = _mm_unpackhi_epi16(b, g);
        const __m128i r0Lo = _mm_unpacklo_epi16(r, zero), r0Hi = _mm_unpackhi_epi16(r, zero);
        pm0 = _mm_unpacklo_epi32(bgLo, r0Lo);
        pm1 = _mm_unpackhi_epi32(bgLo, r0Lo);
        pm2 = _mm_unpacklo_epi32(bgHi, r0Hi);
        pm3 = _mm_unpackhi_epi32(bgHi, r0Hi);
    }
    __m128i kp0, kp1, kp2, kp3;
    spread4(keep, kp0, kp1);
    spread4(_mm_unpackhi_epi64(keep, keep), kp2, kp3);
    const __m128i top = _mm_and_si128(topLane, full);
    kp0 = _mm_or_si128(_mm_andnot_si128(topLane, kp0), top), kp1 = _mm_or_si128(_mm_andnot_si128(topLane, kp1), top);
    kp2 = _mm_or_si128(_mm_andnot_si128(topLane, kp2), top), kp3 = _mm_or_si128(_mm_andnot_si128(topLane, kp3), top);
    auto four = [&](std::uint32_t* px, __m128i kLo, __m128i kHi, __m128i pLo, __m128i pHi) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px));
        const __m128i lo = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), kLo), 8), pLo);
        const __m128i hi = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), kHi), 8), pHi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(px), _mm_packus_epi16(lo, hi));
    };
    four(out, kp0, kp1, pm0, pm1);
    four(out + 4, kp2, kp3, pm2, pm3);
}

// Blends pixels [0, n) of one window row.
void blendRow(std::uint32_t* out, int n, const std::int16_t* A, const std::int16_t* R, const std::int16_t* G,
              const std::int16_t* B, bool grey) {
    auto load = [](const std::int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    int k = 0;
    for (; k + 8 <= n; k += 8) blend8(out + k, load(A + k), load(R + k), load(G + k), load(B + k), grey);
    for (; k < n; ++k) {
        const int al = std::clamp<int>(A[k], 0, 256);
        if (al == 0) continue;
        const int most = (255 * al) >> 8;
        auto pm = [&](const std::int16_t* P) { return std::uint32_t(std::clamp<int>(P[k], 0, most)); };
        const std::uint32_t paint = grey ? pm(R) * 0x010101u : (pm(R) << 16) | (pm(G) << 8) | pm(B);
        const std::uint32_t keep = std::uint32_t(256 - al), d = out[k];
        const std::uint32_t rb = (((d & 0xff00ffu) * keep) >> 8) & 0xff00ffu;
        const std::uint32_t g = (((d & 0xff00u) * keep) >> 8) & 0xff00u;
        out[k] = (d & 0xff000000u) | ((rb | g) + paint);
    }
}

// Blocks [0, blocks) of eight cells of one row: expanded in registers and blended, those that
// show nothing passed over. cellA .. cellB point at the row's first cell of each plane.
void blendBlocks(std::uint32_t* row, int blocks, const std::int16_t* cellA, const std::int16_t* cellR,
                 const std::int16_t* cellG, const std::int16_t* cellB, bool grey) {
    for (int k = 0; k < blocks; ++k) {
        const int c = 8 * k;
        if (!anyOpacity(cellA + c)) continue;
        __m128i a[4], r[4], g[4], b[4];
        expand8(cellA + c, a);
        expand8(cellR + c, r);
        if (!grey) expand8(cellG + c, g), expand8(cellB + c, b);
        for (int h = 0; h < 4; ++h) blend8(row + 4 * c + 8 * h, a[h], r[h], grey ? r[h] : g[h], grey ? r[h] : b[h], grey);
    }
}

// --- A 32-bit lane per pixel (AVX2) -----------------------------------------------------------

#define TC_AVX2 __attribute__((target("avx2")))

bool haveAvx2() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}

// With AVX2 each pixel has a 32-bit lane of its own from start to end, so nothing is spread
// from one lane to others. Its two cells come as one pair of 16-bit values, and one
// multiply-add weighs them.

// The cell pairs of eight pixels, two cells' worth, from the cells p[-1] .. p[2]: pixels 0
// and 1 read (p[-1], p[0]), pixels 2 to 5 read (p[0], p[1]), pixels 6 and 7 read (p[1], p[2]).
TC_AVX2 inline __m256i pairEverywhere(const std::int16_t* q) {
    std::int32_t v;
    std::memcpy(&v, q, sizeof v);
    return _mm256_set1_epi32(v);
}
TC_AVX2 inline __m256i cellPairs(const std::int16_t* p) {
    return _mm256_blend_epi32(_mm256_blend_epi32(pairEverywhere(p - 1), pairEverywhere(p), 0x3c), pairEverywhere(p + 1),
                              0xc0);
}

// Each pixel's value from its pair, in eighths: (left * wl + right * wr + 32) >> 6.
TC_AVX2 inline __m256i mixPairs(__m256i pairs) {
    const __m256i weights = _mm256_setr_epi16(3, 5, 1, 7, 7, 1, 5, 3, 3, 5, 1, 7, 7, 1, 5, 3);
    return _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(pairs, weights), _mm256_set1_epi32(32)), 6);
}

// A colour channel's value of each pixel, from none up to `most`.
TC_AVX2 inline __m256i colourOf(const std::int16_t* p, __m256i most) {
    return _mm256_min_epi32(_mm256_max_epi32(mixPairs(cellPairs(p)), _mm256_setzero_si256()), most);
}

// Blends the eight pixels of the two cells from a[0] (r[0], g[0], b[0]) on.
TC_AVX2 inline void blendCellPair(std::uint32_t* out, const std::int16_t* a, const std::int16_t* r,
                                  const std::int16_t* g, const std::int16_t* b, bool grey) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i al = _mm256_min_epi32(_mm256_max_epi32(mixPairs(cellPairs(a)), zero), _mm256_set1_epi32(256));
    if (_mm256_testz_si256(al, al)) return;
    // (255 * opacity) >> 8: the most colour the opacity allows, so no channel carries.
    const __m256i most = _mm256_srli_epi32(_mm256_sub_epi32(_mm256_slli_epi32(al, 8), al), 8);
    __m256i paint;
    if (grey) {
        const __m256i c = colourOf(r, most);
        paint = _mm256_or_si256(_mm256_or_si256(c, _mm256_slli_epi32(c, 8)), _mm256_slli_epi32(c, 16));
    } else {
        paint = _mm256_or_si256(
            _mm256_or_si256(_mm256_slli_epi32(colourOf(r, most), 16), _mm256_slli_epi32(colourOf(g, most), 8)),
            colourOf(b, most));
    }
    // Blue and red share one 16-bit multiply by what shows through, green and the kept top
    // byte (weight 256) another.
    const __m256i keep = _mm256_sub_epi32(_mm256_set1_epi32(256), al);
    const __m256i keepBR = _mm256_or_si256(keep, _mm256_slli_epi32(keep, 16));
    const __m256i keepG = _mm256_or_si256(keep, _mm256_set1_epi32(256 << 16));
    const __m256i bytes = _mm256_set1_epi32(0x00ff00ff);
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
    const __m256i br = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(d, bytes), keepBR), 8);
    const __m256i ga = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(d, 8), bytes), keepG), 8);
    const __m256i blended = _mm256_add_epi32(_mm256_or_si256(br, _mm256_slli_epi16(ga, 8)), paint);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), blended);
}

TC_AVX2 void blendBlocksAvx2(std::uint32_t* row, int blocks, const std::int16_t* cellA, const std::int16_t* cellR,
                             const std::int16_t* cellG, const std::int16_t* cellB, bool grey) {
    for (int k = 0; k < blocks; ++k) {
        const int c = 8 * k;
        if (!anyOpacity(cellA + c)) continue;
        for (int h = 0; h < 8; h += 2)
            blendCellPair(row + 4 * (c + h), cellA + c + h, cellR + c + h, cellG + c + h, cellB + c + h, grey);
    }
}

}  // namespace

void BlurredLayer::blendOnto(std::uint32_t* pixels, int pitchPixels, int winW, int winH, Vectors vectors) const {
    blendRows(pixels, pitchPixels, winW, 0, winH, vectors);
}

void BlurredLayer::blendRows(std::uint32_t* pixels, int pitchPixels, int winW, int rowBegin, int rowEnd,
                             Vectors vectors) const {
    if (gw_ <= 0) return;
    const int x0 = std::max(0, left()), x1 = std::min(winW, left() + gw_ * kCell);
    const int y0 = std::max({0, rowBegin, top()}), y1 = std::min(rowEnd, top() + gh_ * kCell);
    if (x1 <= x0) return;
    static_assert(kCell == 4, "a cell is four pixels wide");
    const int n = x1 - x0;
    const int c0 = x0 / kCell - gx0_;  // x0 is 0 or the grid's left edge: both on a cell boundary
    const int cells = (n + kCell - 1) / kCell;
    const int planes = grey_ ? 2 : 4;
    const float* src[4] = {plane_[3].data(), plane_[0].data(), grey_ ? nullptr : plane_[1].data(),
                           grey_ ? nullptr : plane_[2].data()};
    // Per plane: the padded cell row, then the row's pixels.
    std::vector<std::int16_t> cellsBuf[4], pixelBuf[4];
    for (int p = 0; p < planes; ++p) {
        cellsBuf[p].resize(std::size_t(gw_) + 16);
        pixelBuf[p].resize(std::size_t(cells) * kCell + 8);
    }
    // Whole blocks of eight cells (32 pixels) are expanded and blended in registers, and a
    // block whose cells give no pixel any opacity is passed over; the rest of the row goes
    // through the row buffers.
    const int blocks = n / (8 * kCell);
    const bool wide = vectors == Vectors::Widest && haveAvx2();
    for (int py = y0; py < y1; ++py) {
        const auto [o0, o1, fv] = rowPair(py);
        // Below half a step of opacity everywhere: nothing to blend.
        if (cellRow(src[0] + o0, src[0] + o1, fv, 256.f * 8, gw_, cellsBuf[0].data()) < 4) continue;
        for (int p = 1; p < planes; ++p) cellRow(src[p] + o0, src[p] + o1, fv, 255.f * 8, gw_, cellsBuf[p].data());
        std::uint32_t* row = pixels + std::size_t(py) * pitchPixels + x0;
        const std::int16_t* cellA = cellsBuf[0].data() + 1 + c0;
        const std::int16_t* cellR = cellsBuf[1].data() + 1 + c0;
        const std::int16_t* cellG = grey_ ? cellR : cellsBuf[2].data() + 1 + c0;
        const std::int16_t* cellB = grey_ ? cellR : cellsBuf[3].data() + 1 + c0;
        if (wide)
            blendBlocksAvx2(row, blocks, cellA, cellR, cellG, cellB, grey_);
        else
            blendBlocks(row, blocks, cellA, cellR, cellG, cellB, grey_);
        const int done = blocks * 8 * kCell;
        if (done == n) continue;
        for (int p = 0; p < planes; ++p)
            expandRow(cellsBuf[p].data(), c0 + blocks * 8, cells - blocks * 8, pixelBuf[p].data());
        const std::int16_t* R = pixelBuf[1].data();
        const std::int16_t* G = grey_ ? R : pixelBuf[2].data();
        const std::int16_t* B = grey_ ? R : pixelBuf[3].data();
        blendRow(row + done, n - done, pixelBuf[0].data(), R, G, B, grey_);
    }
}

}  // namespace tc
