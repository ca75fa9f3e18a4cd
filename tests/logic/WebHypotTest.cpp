// The page's hypot (src/platform/web/Hypot.h) against the desktop's std::hypot, bit for bit:
// a state check of a replay depends on the last bit of a rope's length.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "../../src/platform/web/Hypot.h"

namespace {

std::uint64_t bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

TEST(WebHypot, EdgesAsTheDesktopHasThem) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const double cases[][2] = {
        {0, 0}, {-0.0, 0}, {3, 4}, {-3, 4}, {1e-320, 1e-320}, {5e-324, 0}, {1e300, 1e300}, {1.7e308, 1.7e308},
        {1, 1e-17}, {1e-17, 1}, {0x1p511, 0x1p511}, {0x1p-511, 0x1p-511}, {0x1p+512, 1}, {1e-310, 3e-310},
        {inf, nan}, {nan, -inf}, {inf, 1}, {2, -inf}, {std::numeric_limits<double>::max(), 1},
        {std::numeric_limits<double>::min(), std::numeric_limits<double>::min()},
    };
    for (const auto& c : cases) {
        const double want = std::hypot(c[0], c[1]), got = tc::web::hypot(c[0], c[1]);
        if (std::isnan(want))
            EXPECT_TRUE(std::isnan(got)) << c[0] << ", " << c[1];
        else
            EXPECT_EQ(bits(want), bits(got)) << c[0] << ", " << c[1] << ": " << want << " against " << got;
    }
}

// A naive square root of the sum of squares is one unit off the desktop for about one pair
// in two hundred; these spans hold a rope's lengths and the ranges either side of it.
TEST(WebHypot, EveryPairOfRandomSpansAsTheDesktopHasThem) {
    std::mt19937_64 g(36);
    long naiveOff = 0;
    for (const double span : {1e-3, 1.0, 3000.0, 1e6, 1e200}) {
        std::uniform_real_distribution<double> d(-span, span);
        for (int i = 0; i < 400000; ++i) {
            const double x = d(g), y = d(g);
            ASSERT_EQ(bits(std::hypot(x, y)), bits(tc::web::hypot(x, y))) << x << ", " << y;
            if (std::sqrt(x * x + y * y) != std::hypot(x, y)) ++naiveOff;
        }
    }
    // The comparison is worth making: the naive form does differ on these pairs.
    EXPECT_GT(naiveOff, 1000);
}

}  // namespace
