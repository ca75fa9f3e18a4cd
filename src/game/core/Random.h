// Uniform random numbers for the game: the lag switch's delays and the music playlist.
// Seeded by whoever builds the game, so a headless run repeats exactly.
#pragma once

#include <cstdint>
#include <random>

namespace tc {

class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    // A number in [0, 1).
    double next() { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }

private:
    std::mt19937_64 engine_;
};

}  // namespace tc
