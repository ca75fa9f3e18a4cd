// The rope's length is std::hypot, and a replay's state checks hold the game to the last bit
// of it. The C libraries disagree there: the desktop's glibc works it out with Borges's
// correction of the naive square root ("An Improved Algorithm for hypot(a, b)", 2019, its
// variant without fused multiply-add), the browser's musl otherwise, about one pair in two
// hundred ending one unit apart. The page's build takes this function in place of its C
// library's, the same steps in the same order, so a run verifies in the page as on the
// desktop (tests/logic/WebHypotTest.cpp holds it to the desktop's std::hypot).
#pragma once

#include <cmath>

namespace tc::web {

inline double hypotKernel(double ax, double ay) {  // ax >= ay >= 0, neither huge nor tiny
    double h = std::sqrt(ax * ax + ay * ay);
    double t1, t2;
    if (h <= 2.0 * ay) {
        const double delta = h - ay;
        t1 = ax * (2.0 * delta - ax);
        t2 = (delta - 2.0 * (ax - ay)) * delta;
    } else {
        const double delta = h - ax;
        t1 = 2.0 * delta * (ax - 2.0 * ay);
        t2 = (4.0 * delta - ay) * ay + delta * delta;
    }
    h -= (t1 + t2) / (2.0 * h);
    return h;
}

inline double hypot(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) {
        if (std::isinf(x) || std::isinf(y)) return INFINITY;
        return x + y;  // a NaN
    }
    x = std::fabs(x);
    y = std::fabs(y);
    const double ax = x < y ? y : x, ay = x < y ? x : y;
    constexpr double kScale = 0x1p-600, kLarge = 0x1p+511, kTiny = 0x1p-511, kEps = 0x1p-54;
    // Far apart: the smaller adds nothing but its rounding.
    if (ax > kLarge) {
        if (ay <= ax * kEps) return ax + ay;
        return hypotKernel(ax * kScale, ay * kScale) / kScale;
    }
    if (ay < kTiny) {
        if (ax >= ay / kEps) return ax + ay;
        return hypotKernel(ax / kScale, ay / kScale) * kScale;
    }
    if (ay <= ax * kEps) return ax + ay;
    return hypotKernel(ax, ay);
}

}  // namespace tc::web
