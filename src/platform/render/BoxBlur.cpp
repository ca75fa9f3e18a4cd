// The vignette's blur four lanes at a time (SSE2). Each box pass keeps a running sum; every
// lane adds and subtracts the same values in the same order as gaussianBlurPlain does for one
// row or column, so the result is the same to the last bit.
#include <emmintrin.h>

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

// The row pass: four rows side by side in the lanes of one vector per column.
void rowPass(const float* src, float* dst, int w, int h, int r, std::vector<float>& a, std::vector<float>& b) {
    const float inv = 1.f / float(2 * r + 1);
    const __m128 vinv = _mm_set1_ps(inv);
    a.resize(4 * std::size_t(w));
    b.resize(4 * std::size_t(w));
    int y = 0;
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

}  // namespace

void gaussianBlur(std::vector<float>& plane, int w, int h, double sigma) {
    if (w <= 0 || h <= 0 || sigma <= 0) return;
    const BoxPasses box = boxPasses(sigma);
    std::vector<float> tmp(plane.size()), sum;
    std::vector<float> a, b;
    for (int r : box.radius) {
        rowPass(plane.data(), tmp.data(), w, h, r, a, b);
        columnPass(tmp.data(), plane.data(), w, h, r, sum);
    }
}

}  // namespace tc
