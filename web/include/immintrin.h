// <immintrin.h> for the page's build. Emscripten carries the four-lane intrinsics (SSE to
// SSE4.1, on wasm's 128-bit SIMD), not the eight-lane ones: the eight-lane types and the
// few operations the drawing code uses are made here from two four-lane halves, with the
// same results lane for lane. A browser says nothing of the processor's AVX2, so the
// drawing's run-time check answers no and takes its four-lane paths; the eight-lane code is
// compiled all the same, from the same source as on the desktop.
#pragma once

#include_next <immintrin.h>

#define __builtin_cpu_supports(feature) 0

typedef struct { __m128 lo, hi; } __m256;
typedef struct { __m128i lo, hi; } __m256i;

static inline __m256 _mm256_loadu_ps(const float* p) { return {_mm_loadu_ps(p), _mm_loadu_ps(p + 4)}; }
static inline void _mm256_storeu_ps(float* p, __m256 a) { _mm_storeu_ps(p, a.lo); _mm_storeu_ps(p + 4, a.hi); }
static inline __m256 _mm256_set1_ps(float v) { return {_mm_set1_ps(v), _mm_set1_ps(v)}; }
static inline __m256 _mm256_setzero_ps() { return {_mm_setzero_ps(), _mm_setzero_ps()}; }
static inline __m256 _mm256_add_ps(__m256 a, __m256 b) { return {_mm_add_ps(a.lo, b.lo), _mm_add_ps(a.hi, b.hi)}; }
static inline __m256 _mm256_sub_ps(__m256 a, __m256 b) { return {_mm_sub_ps(a.lo, b.lo), _mm_sub_ps(a.hi, b.hi)}; }
static inline __m256 _mm256_mul_ps(__m256 a, __m256 b) { return {_mm_mul_ps(a.lo, b.lo), _mm_mul_ps(a.hi, b.hi)}; }
static inline __m256 _mm256_unpacklo_ps(__m256 a, __m256 b) { return {_mm_unpacklo_ps(a.lo, b.lo), _mm_unpacklo_ps(a.hi, b.hi)}; }
static inline __m256 _mm256_unpackhi_ps(__m256 a, __m256 b) { return {_mm_unpackhi_ps(a.lo, b.lo), _mm_unpackhi_ps(a.hi, b.hi)}; }
// Within each half, as the eight-lane instruction does.
#define _mm256_shuffle_ps(a, b, imm) \
    (__m256{_mm_shuffle_ps((a).lo, (b).lo, (imm)), _mm_shuffle_ps((a).hi, (b).hi, (imm))})
static inline __m128 tc_pick128(__m256 a, __m256 b, int control) {
    if (control & 8) return _mm_setzero_ps();
    switch (control & 3) {
        case 0: return a.lo;
        case 1: return a.hi;
        case 2: return b.lo;
        default: return b.hi;
    }
}
static inline __m256 _mm256_permute2f128_ps(__m256 a, __m256 b, int imm) {
    return {tc_pick128(a, b, imm & 0xf), tc_pick128(a, b, (imm >> 4) & 0xf)};
}

static inline __m256i _mm256_loadu_si256(const __m256i* p) {
    const __m128i* q = reinterpret_cast<const __m128i*>(p);
    return {_mm_loadu_si128(q), _mm_loadu_si128(q + 1)};
}
static inline void _mm256_storeu_si256(__m256i* p, __m256i a) {
    __m128i* q = reinterpret_cast<__m128i*>(p);
    _mm_storeu_si128(q, a.lo);
    _mm_storeu_si128(q + 1, a.hi);
}
static inline __m256i _mm256_setzero_si256() { return {_mm_setzero_si128(), _mm_setzero_si128()}; }
static inline __m256i _mm256_set1_epi32(int v) { return {_mm_set1_epi32(v), _mm_set1_epi32(v)}; }
static inline __m256i _mm256_setr_epi16(short a0, short a1, short a2, short a3, short a4, short a5, short a6, short a7,
                                        short b0, short b1, short b2, short b3, short b4, short b5, short b6, short b7) {
    return {_mm_setr_epi16(a0, a1, a2, a3, a4, a5, a6, a7), _mm_setr_epi16(b0, b1, b2, b3, b4, b5, b6, b7)};
}
#define TC_HALVES2(name, op) \
    static inline __m256i name(__m256i a, __m256i b) { return {op(a.lo, b.lo), op(a.hi, b.hi)}; }
TC_HALVES2(_mm256_or_si256, _mm_or_si128)
TC_HALVES2(_mm256_and_si256, _mm_and_si128)
TC_HALVES2(_mm256_add_epi32, _mm_add_epi32)
TC_HALVES2(_mm256_sub_epi32, _mm_sub_epi32)
TC_HALVES2(_mm256_min_epi32, _mm_min_epi32)
TC_HALVES2(_mm256_max_epi32, _mm_max_epi32)
TC_HALVES2(_mm256_mullo_epi16, _mm_mullo_epi16)
TC_HALVES2(_mm256_madd_epi16, _mm_madd_epi16)
#undef TC_HALVES2
#define TC_SHIFT(name, op) \
    static inline __m256i name(__m256i a, int n) { return {op(a.lo, n), op(a.hi, n)}; }
TC_SHIFT(_mm256_slli_epi32, _mm_slli_epi32)
TC_SHIFT(_mm256_srli_epi32, _mm_srli_epi32)
TC_SHIFT(_mm256_srai_epi32, _mm_srai_epi32)
TC_SHIFT(_mm256_slli_epi16, _mm_slli_epi16)
TC_SHIFT(_mm256_srli_epi16, _mm_srli_epi16)
#undef TC_SHIFT
// Lane i of eight from b where bit i of imm is set, else from a.
static inline __m256i _mm256_blend_epi32(__m256i a, __m256i b, int imm) {
    auto mask = [imm](int from) {
        return _mm_setr_epi32(-((imm >> from) & 1), -((imm >> (from + 1)) & 1), -((imm >> (from + 2)) & 1),
                              -((imm >> (from + 3)) & 1));
    };
    const __m128i lo = mask(0), hi = mask(4);
    return {_mm_or_si128(_mm_and_si128(lo, b.lo), _mm_andnot_si128(lo, a.lo)),
            _mm_or_si128(_mm_and_si128(hi, b.hi), _mm_andnot_si128(hi, a.hi))};
}
static inline int _mm256_testz_si256(__m256i a, __m256i b) { return _mm_testz_si128(a.lo, b.lo) & _mm_testz_si128(a.hi, b.hi); }
