#include "core/NumberText.h"

#include <charconv>
#include <cmath>

namespace tc {

std::string shortestNumber(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    if (v == 0) return "0";  // also -0
    char buf[64];
    // Whole values up to 2^53 are written as integers, without exponent.
    if (std::fabs(v) < 1e21 && v == std::floor(v)) {
        auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 0);
        return std::string(buf, r.ptr);
    }
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

double roundHalfUp(double v) {
    // Comparing the fraction, not adding 0.5 first: 0.49999999999999994 + 0.5 rounds to 1.
    const double whole = std::floor(v);
    const double r = (v - whole >= 0.5) ? whole + 1 : whole;
    return r == 0 ? 0.0 : r;  // never "-0"
}

}  // namespace tc
