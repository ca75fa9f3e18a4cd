// The vignette's blur four lanes at a time (SSE2), or eight where the processor has AVX2.
// Each box pass keeps a running sum; every lane adds and subtracts the same values in the same
// order as gaussianBlurPlain does for one row or column, and multiplies by the same reciprocal
// (no fused multiply-add), so the result is the same to the last bit.
#include <immintrin.h>

#include <algorithm>
#include <vector>

#include "platform/render/Raster.h"

namespace tc {

namespace {

// One box pass of radius r along a line of n values of four lanes each (in[4 x .. 4 x + 3]).
inline void boxLine(const float* in, float* out, int n, int r, __m128 inv) {
    __m128 acc = _mm_setzero_ps();
    for (int x = 0; x < std::min(r, n); ++x) acc = _mm_add_ps(acc, _mm_loadu_ps(in + 4 * x));
    for (int x = 0; x < n; ++x) {
        if (x + r < n) acc = _mm_add_ps(acc, _mm_loadu_ps(in + 4 * (x + r)));
        _mm_storeu_ps(out + 4 * x, _mm_mul_ps(acc, inv));
        if (x - r >= 0) acc = _mm_sub_ps(acc, _mm_loadu_ps(in + 4 * (x - r)));
    }
}

// The row pass from row y on: four rows side by side in the lanes of one vector per column.
void rowPass(const float* src, float* dst, int w, int h, int r, std::vector<float>& a, std::vector<float>& b, int y) {
    const float inv = 1.f / float(2 * r + 1);
    const __m128 vinv = _mm_set1_ps(inv);
    a.resize(4 * std::size_t(w));
    b.resize(4 * std::size_t(w));
    for (; y + 4 <= h; y += 4) {
        const float* s0 = src + std::size_t(y) * w;
        const float *s1 = s0 + w, *s2 = s1 + w, *s3 = s2 + w;
        int x = 0;
        for (; x + 4 <= w; x += 4) {
            __m128 r0 = _mm_loadu_ps(s0 + x), r1 = _mm_loadu_ps(s1 + x), r2 = _mm_loadu_ps(s2 + x),
                   r3 = _mm_loadu_ps(s3 + x);
            _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
            float* o = &a[4 * std::size_t(x)];
            _mm_storeu_ps(o, r0), _mm_storeu_ps(o + 4, r1), _mm_storeu_ps(o + 8, r2), _mm_storeu_ps(o + 12, r3);
        }
        for (; x < w; ++x) a[4 * x] = s0[x], a[4 * x + 1] = s1[x], a[4 * x + 2] = s2[x], a[4 * x + 3] = s3[x];
        boxLine(a.data(), b.data(), w, r, vinv);
        float* d0 = dst + std::size_t(y) * w;
        float *d1 = d0 + w, *d2 = d1 + w, *d3 = d2 + w;
        x = 0;
        for (; x + 4 <= w; x += 4) {
            const float* i = &b[4 * std::size_t(x)];
            __m128 r0 = _mm_loadu_ps(i), r1 = _mm_loadu_ps(i + 4), r2 = _mm_loadu_ps(i + 8), r3 = _mm_loadu_ps(i + 12);
            _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
            _mm_storeu_ps(d0 + x, r0), _mm_storeu_ps(d1 + x, r1), _mm_storeu_ps(d2 + x, r2), _mm_storeu_ps(d3 + x, r3);
        }
        for (; x < w; ++x) d0[x] = b[4 * x], d1[x] = b[4 * x + 1], d2[x] = b[4 * x + 2], d3[x] = b[4 * x + 3];
    }
    for (; y < h; ++y) {
        const float* s = src + std::size_t(y) * w;
        float* d = dst + std::size_t(y) * w;
        float acc = 0;
        for (int x = 0; x < std::min(r, w); ++x) acc += s[x];
        for (int x = 0; x < w; ++x) {
            if (x + r < w) acc += s[x + r];
            d[x] = acc * inv;
            if (x - r >= 0) acc -= s[x - r];
        }
    }
}

// sum[x] op= row[x] for the whole row.
inline void addRow(float* sum, const float* row, int w) {
    int x = 0;
    for (; x + 4 <= w; x += 4) _mm_storeu_ps(sum + x, _mm_add_ps(_mm_loadu_ps(sum + x), _mm_loadu_ps(row + x)));
    for (; x < w; ++x) sum[x] += row[x];
}
inline void subRow(float* sum, const float* row, int w) {
    int x = 0;
    for (; x + 4 <= w; x += 4) _mm_storeu_ps(sum + x, _mm_sub_ps(_mm_loadu_ps(sum + x), _mm_loadu_ps(row + x)));
    for (; x < w; ++x) sum[x] -= row[x];
}

// The column pass: a whole row of running sums at a time.
void columnPass(const float* src, float* dst, int w, int h, int r, std::vector<float>& sum) {
    const float inv = 1.f / float(2 * r + 1);
    const __m128 vinv = _mm_set1_ps(inv);
    sum.assign(std::size_t(w), 0.f);
    for (int y = 0; y < std::min(r, h); ++y) addRow(sum.data(), src + std::size_t(y) * w, w);
    for (int y = 0; y < h; ++y) {
        if (y + r < h) addRow(sum.data(), src + std::size_t(y + r) * w, w);
        float* d = dst + std::size_t(y) * w;
        int x = 0;
        for (; x + 4 <= w; x += 4) _mm_storeu_ps(d + x, _mm_mul_ps(_mm_loadu_ps(sum.data() + x), vinv));
        for (; x < w; ++x) d[x] = sum[x] * inv;
        if (y - r >= 0) subRow(sum.data(), src + std::size_t(y - r) * w, w);
    }
}


// --- Eight lanes (AVX2) ----------------------------------------------------------------------

#define TC_AVX2 __attribute__((target("avx2")))

bool haveAvx2() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}

// One box pass along G lines of n values of eight lanes each at once: line g at
// in[8 * (G * x + g) ..]. The lines are independent, so their sums are kept side by side and
// the processor works on them while each waits for its last addition.
template <int G>
TC_AVX2 inline void boxLine8(const float* in, float* out, int n, int r, __m256 inv) {
    __m256 acc[G];
    for (int g = 0; g < G; ++g) acc[g] = _mm256_setzero_ps();
    for (int x = 0; x < std::min(r, n); ++x)
        for (int g = 0; g < G; ++g) acc[g] = _mm256_add_ps(acc[g], _mm256_loadu_ps(in + 8 * (G * x + g)));
    for (int x = 0; x < n; ++x) {
        for (int g = 0; g < G; ++g) {
            if (x + r < n) acc[g] = _mm256_add_ps(acc[g], _mm256_loadu_ps(in + 8 * (G * (x + r) + g)));
            _mm256_storeu_ps(out + 8 * (G * x + g), _mm256_mul_ps(acc[g], inv));
            if (x - r >= 0) acc[g] = _mm256_sub_ps(acc[g], _mm256_loadu_ps(in + 8 * (G * (x - r) + g)));
        }
    }
}

// Rows become columns and back: v[i] holds element i of each of the eight.
TC_AVX2 inline void transpose8(__m256 v[8]) {
    const __m256 t0 = _mm256_unpacklo_ps(v[0], v[1]), t1 = _mm256_unpackhi_ps(v[0], v[1]);
    const __m256 t2 = _mm256_unpacklo_ps(v[2], v[3]), t3 = _mm256_unpackhi_ps(v[2], v[3]);
    const __m256 t4 = _mm256_unpacklo_ps(v[4], v[5]), t5 = _mm256_unpackhi_ps(v[4], v[5]);
    const __m256 t6 = _mm256_unpacklo_ps(v[6], v[7]), t7 = _mm256_unpackhi_ps(v[6], v[7]);
    const __m256 s0 = _mm256_shuffle_ps(t0, t2, 0x44), s1 = _mm256_shuffle_ps(t0, t2, 0xee);
    const __m256 s2 = _mm256_shuffle_ps(t1, t3, 0x44), s3 = _mm256_shuffle_ps(t1, t3, 0xee);
    const __m256 s4 = _mm256_shuffle_ps(t4, t6, 0x44), s5 = _mm256_shuffle_ps(t4, t6, 0xee);
    const __m256 s6 = _mm256_shuffle_ps(t5, t7, 0x44), s7 = _mm256_shuffle_ps(t5, t7, 0xee);
    v[0] = _mm256_permute2f128_ps(s0, s4, 0x20), v[1] = _mm256_permute2f128_ps(s1, s5, 0x20);
    v[2] = _mm256_permute2f128_ps(s2, s6, 0x20), v[3] = _mm256_permute2f128_ps(s3, s7, 0x20);
    v[4] = _mm256_permute2f128_ps(s0, s4, 0x31), v[5] = _mm256_permute2f128_ps(s1, s5, 0x31);
    v[6] = _mm256_permute2f128_ps(s2, s6, 0x31), v[7] = _mm256_permute2f128_ps(s3, s7, 0x31);
}

// G groups of eight rows from row y: transposed into lanes, box-filtered, transposed back.
template <int G>
TC_AVX2 void rowGroups8(const float* src, float* dst, int w, int y, __m256 vinv, int r, float* a, float* b) {
    for (int g = 0; g < G; ++g) {
        const float* s = src + std::size_t(y + 8 * g) * w;
        int x = 0;
        for (; x + 8 <= w; x += 8) {
            __m256 v[8];
            for (int i = 0; i < 8; ++i) v[i] = _mm256_loadu_ps(s + std::size_t(i) * w + x);
            transpose8(v);
            for (int i = 0; i < 8; ++i) _mm256_storeu_ps(a + 8 * (std::size_t(G) * (x + i) + g), v[i]);
        }
        for (; x < w; ++x)
            for (int i = 0; i < 8; ++i) a[8 * (std::size_t(G) * x + g) + i] = s[std::size_t(i) * w + x];
    }
    boxLine8<G>(a, b, w, r, vinv);
    for (int g = 0; g < G; ++g) {
        float* d = dst + std::size_t(y + 8 * g) * w;
        int x = 0;
        for (; x + 8 <= w; x += 8) {
            __m256 v[8];
            for (int i = 0; i < 8; ++i) v[i] = _mm256_loadu_ps(b + 8 * (std::size_t(G) * (x + i) + g));
            transpose8(v);
            for (int i = 0; i < 8; ++i) _mm256_storeu_ps(d + std::size_t(i) * w + x, v[i]);
        }
        for (; x < w; ++x)
            for (int i = 0; i < 8; ++i) d[std::size_t(i) * w + x] = b[8 * (std::size_t(G) * x + g) + i];
    }
}

// The row pass eight rows at a time (four groups of eight side by side where there are that
// many), as far as whole groups of eight go; answers the first row it left.
TC_AVX2 int rowPass8(const float* src, float* dst, int w, int h, int r, std::vector<float>& a, std::vector<float>& b) {
    const __m256 vinv = _mm256_set1_ps(1.f / float(2 * r + 1));
    a.resize(32 * std::size_t(w));
    b.resize(32 * std::size_t(w));
    int y = 0;
    for (; y + 32 <= h; y += 32) rowGroups8<4>(src, dst, w, y, vinv, r, a.data(), b.data());
    for (; y + 8 <= h; y += 8) rowGroups8<1>(src, dst, w, y, vinv, r, a.data(), b.data());
    return y;
}

TC_AVX2 inline void addRow8(float* sum, const float* row, int w) {
    int x = 0;
    for (; x + 8 <= w; x += 8) _mm256_storeu_ps(sum + x, _mm256_add_ps(_mm256_loadu_ps(sum + x), _mm256_loadu_ps(row + x)));
    for (; x < w; ++x) sum[x] += row[x];
}
TC_AVX2 inline void subRow8(float* sum, const float* row, int w) {
    int x = 0;
    for (; x + 8 <= w; x += 8) _mm256_storeu_ps(sum + x, _mm256_sub_ps(_mm256_loadu_ps(sum + x), _mm256_loadu_ps(row + x)));
    for (; x < w; ++x) sum[x] -= row[x];
}

TC_AVX2 void columnPass8(const float* src, float* dst, int w, int h, int r, std::vector<float>& sum) {
    const float inv = 1.f / float(2 * r + 1);
    const __m256 vinv = _mm256_set1_ps(inv);
    sum.assign(std::size_t(w), 0.f);
    for (int y = 0; y < std::min(r, h); ++y) addRow8(sum.data(), src + std::size_t(y) * w, w);
    for (int y = 0; y < h; ++y) {
        if (y + r < h) addRow8(sum.data(), src + std::size_t(y + r) * w, w);
        float* d = dst + std::size_t(y) * w;
        int x = 0;
        for (; x + 8 <= w; x += 8) _mm256_storeu_ps(d + x, _mm256_mul_ps(_mm256_loadu_ps(sum.data() + x), vinv));
        for (; x < w; ++x) d[x] = sum[x] * inv;
        if (y - r >= 0) subRow8(sum.data(), src + std::size_t(y - r) * w, w);
    }
}

}  // namespace

void gaussianBlur(std::vector<float>& plane, int w, int h, double sigma, Vectors vectors) {
    BlurScratch scratch;
    gaussianBlur(plane, w, h, sigma, vectors, scratch);
}

void gaussianBlur(std::vector<float>& plane, int w, int h, double sigma, Vectors vectors, BlurScratch& scratch) {
    if (w <= 0 || h <= 0 || sigma <= 0) return;
    const BoxPasses box = boxPasses(sigma);
    const bool wide = vectors == Vectors::Widest && haveAvx2();
    // Every value of the row pass's output is written before the column pass reads it.
    std::vector<float>& tmp = scratch.plane;
    tmp.resize(plane.size());
    std::vector<float>& sum = scratch.sum;
    std::vector<float>& a = scratch.a;
    std::vector<float>& b = scratch.b;
    for (int r : box.radius) {
        const int y = wide ? rowPass8(plane.data(), tmp.data(), w, h, r, a, b) : 0;
        rowPass(plane.data(), tmp.data(), w, h, r, a, b, y);
        if (wide)
            columnPass8(tmp.data(), plane.data(), w, h, r, sum);
        else
            columnPass(tmp.data(), plane.data(), w, h, r, sum);
    }
}

}  // namespace tc
