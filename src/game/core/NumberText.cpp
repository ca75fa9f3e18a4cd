#include "core/NumberText.h"

#include <charconv>
#include <cmath>
#include <string>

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

std::string plainNumber(double v) {
    std::string text = shortestNumber(v);
    const auto e = text.find('e');
    if (e == std::string::npos || std::isnan(v) || std::isinf(v)) return text;
    // "-1.2345e-07": sign, the significant digits and where the decimal point goes.
    std::string sign, digits;
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] == '-')
            sign = "-";
        else if (text[i] != '.')
            digits += text[i];
    }
    const long point = std::stol(text.substr(e + 1)) + 1;  // digits before the decimal point
    const long count = long(digits.size());
    if (point <= 0) return sign + "0." + std::string(std::size_t(-point), '0') + digits;
    if (point >= count) return sign + digits + std::string(std::size_t(point - count), '0');
    return sign + digits.substr(0, std::size_t(point)) + "." + digits.substr(std::size_t(point));
}

double roundHalfUp(double v) {
    // Comparing the fraction, not adding 0.5 first: 0.49999999999999994 + 0.5 rounds to 1.
    const double whole = std::floor(v);
    const double r = (v - whole >= 0.5) ? whole + 1 : whole;
    return r == 0 ? 0.0 : r;  // never "-0"
}

}  // namespace tc
