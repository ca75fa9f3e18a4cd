// The game's sound effects, synthesised: each one is a small recipe of oscillators, noise
// and filters, rendered mono at 44.1 kHz to an exact number of samples.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Synth.h"

namespace music {

constexpr double kEffectRate = 44100;

// A mono buffer with short fades at both ends (no clicks), its peak brought to -3 dBFS.
inline std::vector<std::int16_t> finishEffect(std::vector<double> x) {
    const std::size_t n = x.size();
    const std::size_t in = std::size_t(0.002 * kEffectRate), out = std::min(n / 4, std::size_t(0.012 * kEffectRate));
    for (std::size_t i = 0; i < in && i < n; ++i) x[i] *= double(i) / double(in);
    for (std::size_t i = 0; i < out; ++i) x[n - 1 - i] *= double(i) / double(out);
    double peak = 0;
    for (double v : x) peak = std::max(peak, std::abs(v));
    const double g = peak > 0 ? dbGain(-3.0) / peak : 0.0;
    std::vector<std::int16_t> s(n);
    for (std::size_t i = 0; i < n; ++i) s[i] = std::int16_t(std::lround(std::clamp(x[i] * g, -1.0, 1.0) * 32767.0));
    return s;
}

// The little hop: a bright tone gliding up a fifth.
inline std::vector<double> jumpEffect(std::size_t n) {
    std::vector<double> x(n);
    double p = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = i / kEffectRate, u = double(i) / double(n);
        const double f = 330 * std::pow(2.0, 0.75 * std::sqrt(u));
        p += f / kEffectRate;
        const double tone = std::sin(kTwoPi * p) + 0.3 * std::sin(2 * kTwoPi * p) + 0.12 * std::sin(3 * kTwoPi * p);
        x[i] = tone * std::min(1.0, t / 0.004) * std::pow(1 - u, 1.6);
    }
    return x;
}

// The snap of a wall jump: a click of noise and a quick knock.
inline std::vector<double> wallJumpEffect(std::size_t n) {
    std::vector<double> x(n);
    Rng rng(11);
    Svf band;
    band.set(2600, 1.4, kEffectRate);
    double p = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = i / kEffectRate;
        p += (950 - 4000 * t) / kEffectRate;
        x[i] = 1.2 * band.step(rng.noise())[1] * std::exp(-t / 0.008) + 0.6 * std::sin(kTwoPi * p) * std::exp(-t / 0.02);
    }
    return x;
}

// The hook's flight: air rushing past, swelling and fading, pitch rising as it goes.
inline std::vector<double> hookEffect(std::size_t n) {
    std::vector<double> x(n);
    Rng rng(23);
    Svf band, band2;
    for (std::size_t i = 0; i < n; ++i) {
        const double u = double(i) / double(n);
        if (i % 16 == 0) {
            band.set(500 * std::pow(7.0, u), 2.2, kEffectRate);
            band2.set(800 * std::pow(6.0, u), 3.0, kEffectRate);
        }
        const double nz = rng.noise();
        const double swell = std::sin(kPi * std::pow(u, 0.7)) * (1 - 0.4 * u);
        x[i] = (band.step(nz)[1] + 0.5 * band2.step(nz)[1]) * swell;
    }
    return x;
}

// The hook biting into rock: a low thud with a short metal clink on top.
inline std::vector<double> hookHitEffect(std::size_t n) {
    std::vector<double> x(n);
    Rng rng(37);
    Svf low;
    low.set(900, 0.8, kEffectRate);
    double p = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = i / kEffectRate;
        p += (60 + 110 * std::exp(-t / 0.025)) / kEffectRate;
        const double thud = std::sin(kTwoPi * p) * std::exp(-t / 0.06);
        const double dust = 0.5 * low.step(rng.noise())[0] * std::exp(-t / 0.015);
        const double clink = 0.22 * std::sin(kTwoPi * 1250 * t + 2.0 * std::sin(kTwoPi * 4600 * t)) * std::exp(-t / 0.03);
        x[i] = thud + dust + clink;
    }
    return x;
}

// A rope giving way: a sharp crack, a scatter of smaller cracks and a dull drop.
inline std::vector<double> breakEffect(std::size_t n) {
    std::vector<double> x(n, 0.0);
    Rng rng(41);
    Svf high, body;
    high.set(3500, 0.8, kEffectRate);
    body.set(420, 1.2, kEffectRate);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = i / kEffectRate;
        const double nz = rng.noise();
        x[i] = 1.3 * high.step(nz)[2] * std::exp(-t / 0.012) + 0.6 * body.step(nz)[1] * std::exp(-t / 0.12);
    }
    // Splinters: short bursts at falling intervals and falling strength.
    double at = 0.035;
    double level = 0.7;
    while (at < 0.6 && level > 0.02) {
        const std::size_t s = std::size_t(at * kEffectRate);
        Svf f;
        f.set(rng.range(1800, 5200), 2.0, kEffectRate);
        for (std::size_t i = 0; i < std::size_t(0.012 * kEffectRate) && s + i < n; ++i)
            x[s + i] += level * f.step(rng.noise())[1] * std::exp(-double(i) / (0.003 * kEffectRate)) * 2;
        at += rng.range(0.02, 0.07) * (1 + at * 3);
        level *= rng.range(0.6, 0.85);
    }
    return x;
}

// Hurt: a short low buzz falling an octave.
inline std::vector<double> hurtEffect(std::size_t n) {
    std::vector<double> x(n);
    Svf low;
    double p = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = i / kEffectRate, u = double(i) / double(n);
        p += 200 * std::pow(0.5, u) / kEffectRate;
        const double ph = p - std::floor(p);
        const double saw = 2 * ph - 1 - polyBlep(ph, 200 / kEffectRate);
        if (i % 16 == 0) low.set(1400 * (1 - 0.6 * u), 1.5, kEffectRate);
        x[i] = std::tanh(1.8 * low.step(saw)[0]) * std::min(1.0, t / 0.003) * (1 - u * u);
    }
    return x;
}

// The menu's blip: two quick soft tones a fifth apart.
inline std::vector<double> menuEffect(std::size_t n) {
    std::vector<double> x(n);
    const std::size_t half = n / 2;
    for (std::size_t i = 0; i < n; ++i) {
        const bool second = i >= half;
        const double t = double(second ? i - half : i) / kEffectRate;
        const double f = second ? 1318.5 : 880.0;
        const double env = std::min(1.0, t / 0.004) * std::exp(-t / 0.03);
        x[i] = (std::sin(kTwoPi * f * t) + 0.2 * std::sin(kTwoPi * 2 * f * t)) * env * (second ? 1.0 : 0.85);
    }
    return x;
}

// The power-up: bell tones climbing a major pentatonic over a rising shimmer, ending on a
// chord that rings to the end.
inline std::vector<double> powerUpEffect(std::size_t n) {
    std::vector<double> x(n, 0.0);
    const double rate = kEffectRate;
    const int steps[] = {0, 2, 4, 7, 9, 12, 14, 16, 19, 21, 24};
    const double base = 72;  // C5
    for (int k = 0; k < 11; ++k) {
        const double t0 = 0.05 + k * 0.2;
        const double f = midiHz(base + steps[k] - 12);
        const double ring = k == 10 ? 1.2 : 0.5;
        const std::size_t s = std::size_t(t0 * rate);
        for (std::size_t i = 0; s + i < n; ++i) {
            const double t = i / rate;
            const double idx = 1.6 * std::exp(-t / 0.15);
            const double v = std::sin(kTwoPi * f * t + idx * std::sin(kTwoPi * f * 3.5 * t)) * std::exp(-t / ring);
            x[s + i] += 0.5 * v * std::min(1.0, t / 0.002) * (0.6 + 0.04 * k);
        }
    }
    // Final chord.
    for (double m : {72.0, 76.0, 79.0, 84.0}) {
        const std::size_t s = std::size_t(2.3 * rate);
        for (std::size_t i = 0; s + i < n; ++i) {
            const double t = i / rate;
            x[s + i] += 0.22 * std::sin(kTwoPi * midiHz(m) * t + 0.8 * std::exp(-t / 0.3) * std::sin(kTwoPi * midiHz(m) * 2 * t)) *
                        std::exp(-t / 0.55) * std::min(1.0, t / 0.003);
        }
    }
    // Shimmer: detuned partials rising in pitch and brightness.
    double ph[6] = {0, 0, 0, 0, 0, 0};
    for (std::size_t i = 0; i < n; ++i) {
        const double t = i / rate, u = double(i) / double(n);
        const double env = std::sin(kPi * std::min(1.0, u * 1.15)) * 0.12;
        double v = 0;
        for (int k = 0; k < 6; ++k) {
            ph[k] += midiHz(60 + 24 * std::min(1.0, t / 2.5) + k * 7 + (k % 2 ? 0.08 : -0.08)) / rate;
            v += std::sin(kTwoPi * ph[k]) / (1 + k * 0.6);
        }
        x[i] += env * v;
    }
    return x;
}

struct EffectRecipe {
    std::string name;
    std::size_t dataBytes;
    std::function<std::vector<double>(std::size_t)> make;
};

inline std::vector<EffectRecipe> effectRecipes() {
    return {{"break", 67034, breakEffect},     {"hook", 46822, hookEffect},     {"hookHit", 15890, hookHitEffect},
            {"hurt", 15214, hurtEffect},       {"jump", 17074, jumpEffect},     {"menu", 9552, menuEffect},
            {"powerup", 306392, powerUpEffect}, {"wallJump", 5990, wallJumpEffect}};
}

}  // namespace music
