// Voices for the game's music and sound effects: FM, subtractive and additive synths,
// Karplus-Strong plucked strings, mallets, a small drum kit and a Freeverb-style hall.
// Every random choice comes from a seeded generator, so a song always renders the same.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace music {

// Turns notes and drum hits into samples added to a shared stereo mix. renderNote resolves pitch,
// start sample and random seed into a Note, then hands it to one renderer chosen by the
// instrument's kind; renderDrum does the same work for percussion without a Note. Both write
// through Mix::add, which also fills a mono send that can be fed to Hall::process once the notes
// are in. Oscillator phases are counted in cycles, not radians, wherever the sine table is used.
// The random generator, filter and level helpers also stand alone, and the sound effects use them
// directly.
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

// splitmix64: small, fast and the same everywhere.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : s_(seed) {}
    std::uint64_t next() {
        // The state only steps by a constant; the scrambling below works on a copy, so the
        // sequence depends on the seed and the number of draws alone. Adding or removing a draw
        // shifts every later value from the same generator.
        std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so the result
    // never rounds up to 1.
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
    double range(double a, double b) { return a + (b - a) * uniform(); }
    // For a positive n the result runs from 0 to n - 1: with n = 6, a draw of 0.99 gives 5.94, cut
    // to 5.
    int below(int n) { return int(uniform() * n); }
    bool chance(double p) { return uniform() < p; }
    double noise() { return uniform() * 2 - 1; }

private:
    std::uint64_t s_;
};

// Equal temperament around A4: 69 gives 440 Hz and 81 gives 880 Hz. Fractional note numbers work
// too, which allows detuning.
inline double midiHz(double m) { return 440.0 * std::pow(2.0, (m - 69) / 12.0); }
// An amplitude ratio, not a power ratio: -20 dB gives 0.1.
inline double dbGain(double db) { return std::pow(10.0, db / 20.0); }

// A sine from a table: the songs need hundreds of millions of them.
class SineTable {
public:
    SineTable() {
        // Fills one entry past the cycle, so that reading t_[i + 1] at i = 4095 stays inside the
        // table and interpolates towards the wrap.
        for (int i = 0; i <= kSize; ++i) t_[i] = std::sin(kTwoPi * i / kSize);
    }
    double operator()(double phase) const {  // phase in cycles
        // Dropping the whole cycles lets callers pass phases that grow without being wrapped: 1.25
        // becomes 0.25, table position 1024, a sine of 1.
        const double p = (phase - std::floor(phase)) * kSize;
        const int i = int(p);
        const double f = p - i;
        return t_[i] + (t_[i + 1] - t_[i]) * f;
    }

private:
    static constexpr int kSize = 4096;
    std::array<double, kSize + 1> t_{};
};
inline const SineTable& sine() {
    // Built on the first call and kept until the program ends, so a Note can hold a reference to
    // it.
    static const SineTable table;
    return table;
}

// Attack, decay (exponential towards sustain), sustain, release after the note ends.
struct Adsr {
    double a = 0.01, d = 0.3, s = 0.7, r = 0.3;
    double level(double t, double dur) const {
        if (t < dur) return held(t);
        const double x = (t - dur) / r;
        // The release starts from the level reached at the note's end, not from the sustain level,
        // so a note cut off in its attack doesn't jump. With a = 0.01 and dur = 0.005 it fades
        // from 0.5.
        return x >= 1 ? 0.0 : held(dur) * (1 - x) * (1 - x);
    }
    double held(double t) const {
        // With an attack of zero this branch is skipped for t >= 0, so there is no division by
        // zero and the level starts at 1.
        if (t < a) return t / a;
        return s + (1 - s) * std::exp(-(t - a) / d);
    }
    // The renderers size their loops with this, so the release is heard in full.
    double length(double dur) const { return dur + r; }
};

// Zavalishin's state-variable filter: stable while its cutoff moves.
class Svf {
public:
    void set(double cutoffHz, double q, double rate) {
        // The tangent below runs off to infinity at half the sample rate, so the cutoff stops at
        // 0.45 of it: 19845 Hz at 44.1 kHz.
        const double fc = std::clamp(cutoffHz, 10.0, rate * 0.45);
        g_ = std::tan(kPi * fc / rate);
        k_ = 1.0 / q;
        // Only coefficients change here; the integrator memories stay, which is why a renderer can
        // call this in the middle of a note. It must be called once before the first step, as the
        // initial zeros give no low or band output.
        a1_ = 1 / (1 + g_ * (g_ + k_));
    }
    // Returns {low, band, high}.
    std::array<double, 3> step(double x) {
        const double v3 = x - ic2_;
        const double v1 = a1_ * ic1_ + g_ * a1_ * v3;
        const double v2 = ic2_ + g_ * v1;
        // The two memories carry the filter from sample to sample, so each signal needs its own
        // Svf and exactly one step per sample. The band output peaks at about q times the input,
        // so raising q also makes it louder.
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        return {v2, v1, x - k_ * v1 - v2};
    }

private:
    double g_ = 0, k_ = 1, a1_ = 0, ic1_ = 0, ic2_ = 0;
};

// Band-limited saw by PolyBLEP.
inline double polyBlep(double t, double dt) {
    // t is the phase in [0, 1) and dt the phase step per sample. Callers subtract the result from
    // a plain saw to smooth the sample on either side of the wrap: at t = 0 the saw is -1 and this
    // returns -1, leaving 0, the middle of the jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// ---------------------------------------------------------------- the mix

// A stereo mix with a send to the hall.
struct Mix {
    double rate;
    std::vector<float> l, r, send;
    Mix(double sampleRate, std::size_t frames) : rate(sampleRate), l(frames), r(frames), send(frames) {}
    std::size_t frames() const { return l.size(); }
    void add(std::size_t i, double v, double pan, double sendAmount) {
        // Samples past the end are dropped, so a note may ring beyond the mix without its renderer
        // checking.
        if (i >= l.size()) return;
        // Maps pan from -1..1 to an angle of 0..pi/2. The squares of the two gains sum to 1: the
        // centre gives about 0.707 on each side, and -1 is fully left.
        const double a = (pan + 1) * kPi / 4;  // equal power
        l[i] += float(v * std::cos(a));
        r[i] += float(v * std::sin(a));
        // The send is taken before panning, so the hall hears a note equally loudly wherever it is
        // placed.
        send[i] += float(v * sendAmount);
    }
};

// ---------------------------------------------------------------- instruments

enum class Kind { fm, subtractive, additive, pluck, mallet };

// One struct serves all kinds, and each renderer reads only its own part. Pluck takes just the
// release from env, and mallet ignores env; neither applies vibrato, and pluck has no tremolo
// either.
struct Instrument {
    Kind kind = Kind::fm;
    double gain = 0.2;
    Adsr env;
    // fm
    double ratio = 1, index = 1, indexDecay = 0.5, indexFloor = 0.1;
    // subtractive
    int oscillators = 2;
    // detuneCents is the gap between neighbouring oscillators. cutoffEnv is the extra opening at
    // the start as a multiple of cutoff: at full velocity the defaults begin at 3600 Hz and settle
    // to 1200.
    double detuneCents = 8, cutoff = 1200, cutoffEnv = 2, cutoffDecay = 0.3, q = 0.8, squareMix = 0;
    // additive
    std::vector<double> partials{1.0};
    double breath = 0;
    // pluck
    double brightness = 0.5, sustain = 1.2;  // pluck: excitation brightness, decay seconds
    // mallet
    double ring = 0.8;
    // every kind
    double vibratoDepth = 0, vibratoRate = 5, vibratoDelay = 0.25;
    double tremolo = 0;
};

// One note as every instrument sees it: where it starts in the mix, its pitch, loudness and
// place, its own random numbers, and the vibrato and tremolo its instrument puts on it.
struct Note {
    // renderNote fills this struct by position, so the order of the fields must match its
    // initialiser. The mix and the instrument are references and must outlive the note.
    Mix& mix;
    const Instrument& ins;
    double rate;
    double f;           // pitch in Hz
    double dur;         // held length in seconds
    double vel;
    double amp;         // the instrument's gain times the velocity
    double pan, send;
    std::size_t start;  // first sample
    const SineTable& sn;
    Rng rng;

    double vibrato(double t) const {
        // Returns a factor for the frequency. The depth is in cents and grows over 0.4 s after the
        // delay: with the default delay it is full at 0.65 s, and a depth of 20 then swings the
        // pitch by about 1.2 percent each way.
        if (ins.vibratoDepth <= 0 || t < ins.vibratoDelay) return 1.0;
        const double ramp = std::min(1.0, (t - ins.vibratoDelay) / 0.4);
        return std::pow(2.0, ins.vibratoDepth * ramp * sn(t * ins.vibratoRate) / 1200.0);
    }
    // Only ever lowers the level: a depth of 0.3 moves the gain between 0.7 and 1.
    double tremolo(double t) const { return ins.tremolo > 0 ? 1 - ins.tremolo * (0.5 + 0.5 * sn(t * 5.2)) : 1.0; }
    void add(std::size_t i, double v) { mix.add(start + i, v, pan, send); }
};

// Two-operator FM: a carrier whose phase a modulator bends, the bend dying away over the note.
inline void renderFm(Note& note) {
    const double len = note.ins.env.length(note.dur);
    const std::size_t n = std::size_t(len * note.rate);
    // Phases are accumulated rather than computed as frequency times t, because vibrato changes
    // the frequency and a product would make the phase jump.
    double pc = 0, pm = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = i / note.rate;
        const double fv = note.f * note.vibrato(t);
        const double idx = note.ins.indexFloor + note.ins.index * std::exp(-t / note.ins.indexDecay);
        // The index is in radians while the table takes cycles, hence the division by two pi.
        const double v = note.sn(pc + idx * note.sn(pm) / kTwoPi);
        pc += fv / note.rate;
        pm += fv * note.ins.ratio / note.rate;
        note.add(i, note.amp * note.ins.env.level(t, note.dur) * note.tremolo(t) * v);
    }
}

// Detuned saw (or square) oscillators through a resonant low-pass that closes over the note.
inline void renderSubtractive(Note& note) {
    const double len = note.ins.env.length(note.dur);
    const std::size_t n = std::size_t(len * note.rate);
    // Random starting phases keep the oscillators from beginning in step. There are three slots,
    // so an instrument may have one to three oscillators.
    std::array<double, 3> phase{note.rng.uniform(), note.rng.uniform(), note.rng.uniform()};
    Svf svf;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = i / note.rate;
        const double fv = note.f * note.vibrato(t);
        double s = 0;
        for (int o = 0; o < note.ins.oscillators; ++o) {
            // Spreads the oscillators evenly around the pitch: at 8 cents, two sit at -4 and +4,
            // three at -8, 0 and +8.
            const double det =
                note.ins.oscillators == 1 ? 0 : (o - (note.ins.oscillators - 1) / 2.0) * note.ins.detuneCents;
            const double dt = fv * std::pow(2.0, det / 1200.0) / note.rate;
            double& p = phase[std::size_t(o)];
            const double saw = 2 * p - 1 - polyBlep(p, dt);
            double sq = 0;
            if (note.ins.squareMix > 0) {
                double p2 = p + 0.5;
                p2 -= std::floor(p2);
                // The difference of two saws half a cycle apart is a square: -1 in the first half
                // and +1 in the second, with both edges already smoothed.
                sq = saw - (2 * p2 - 1 - polyBlep(p2, dt));
            }
            s += saw * (1 - note.ins.squareMix) + sq * note.ins.squareMix * 0.5;
            p += dt;
            if (p >= 1) p -= 1;
        }
        s /= note.ins.oscillators;
        // The cutoff moves slowly, so the costly exponential and tangent are computed every 16th
        // sample. Sample 0 is included, so the filter is set before its first step.
        if ((i & 15) == 0)
            svf.set(note.ins.cutoff * (1 + note.ins.cutoffEnv * std::exp(-t / note.ins.cutoffDecay)) * (0.6 + 0.4 * note.vel),
                    note.ins.q, note.rate);
        const double v = svf.step(s)[0];
        note.add(i, note.amp * note.ins.env.level(t, note.dur) * note.tremolo(t) * v);
    }
}

// A sum of harmonic partials, with a breath of filtered noise for the winds.
inline void renderAdditive(Note& note) {
    const double len = note.ins.env.length(note.dur);
    const std::size_t n = std::size_t(len * note.rate);
    double p = 0;
    Svf breathFilter;
    breathFilter.set(note.f * 2, 2.0, note.rate);
    double norm = 0;
    // The sum includes partials that the loop later skips, so the ones left keep their level on
    // high notes. It must not be zero, since it divides every sample.
    for (double a : note.ins.partials) norm += a;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = i / note.rate;
        double s = 0;
        for (std::size_t k = 0; k < note.ins.partials.size(); ++k) {
            // Harmonics rise with k, so the first one too high ends the loop. At 44.1 kHz a 5000
            // Hz note keeps three; the fourth, at 20000 Hz, would pass the 19845 Hz limit.
            if (note.f * double(k + 1) > note.rate * 0.45) break;
            s += note.ins.partials[k] * note.sn(p * double(k + 1));
        }
        s /= norm;
        if (note.ins.breath > 0) s += note.ins.breath * breathFilter.step(note.rng.noise())[1];
        p += note.f * note.vibrato(t) / note.rate;
        note.add(i, note.amp * note.ins.env.level(t, note.dur) * note.tremolo(t) * s);
    }
}

inline void renderPluck(Note& note) {
    // Karplus-Strong: a burst of noise circulating in a delay line one period long. The
    // loop's low-pass is chosen per pitch so that high strings ring about as long as low
    // ones (`sustain` is the fundamental's decay time in seconds).
    const double period = note.rate / note.f;
    // The spare cells leave room for the fractional read position and its neighbour without
    // reaching the cell being written.
    const std::size_t size = std::size_t(period) + 4;
    std::vector<double> line(size, 0.0);
    const double w = kTwoPi * note.f / note.rate;
    // The low-pass costs the fundamental about lp * (1 - lp) * w * w / 2 per period. Setting lp *
    // (1 - lp) to 1 / denom makes that half of the wanted decay; `held` supplies the other half.
    const double denom = note.ins.sustain * note.f * w * w;
    double lp = 0.5;
    // The equation has a real solution only from denom = 4 up; below that the strongest averaging,
    // 0.5, stays. With sustain 1.2 at 44.1 kHz, 440 Hz gives a denom near 2.1 and keeps 0.5, while
    // 880 Hz gives about 16.6 and an lp near 0.064.
    if (denom > 4) lp = (1 - std::sqrt(1 - 4 / denom)) / 2;
    lp = std::clamp(lp, 0.03, 0.5);
    const double held = std::exp(-1 / (2 * note.f * note.ins.sustain));
    // Once the string is stopped, this per-period loss brings it down with a time constant of 0.06
    // s.
    const double damped = std::exp(-1 / (note.f * 0.06));
    // The low-pass itself delays low frequencies by about lp samples. Taking that off the line
    // keeps the whole loop one period long and the string in tune.
    const double delay = period - lp;
    const double ringTime = std::min(note.dur + note.ins.sustain * 1.5, note.dur + 3.0);
    const std::size_t n = std::size_t((ringTime + note.ins.env.r) * note.rate);
    Svf tone;
    // A harder stroke or a brighter instrument lets more high frequencies into the burst, which
    // sets the colour of the whole note.
    tone.set(note.f * (1.5 + 8 * note.ins.brightness) * (0.5 + note.vel), 0.7, note.rate);
    std::size_t wi = 0;
    double prev = 0;
    const std::size_t burst = std::size_t(period);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = i / note.rate;
        double rp = double(wi) - delay;
        while (rp < 0) rp += double(size);
        const std::size_t i0 = std::size_t(rp) % size, i1 = (i0 + 1) % size;
        const double fr = rp - std::floor(rp);
        // Linear interpolation between two cells gives a fractional delay; whole samples alone
        // would put high notes audibly off pitch.
        const double y = line[i0] + (line[i1] - line[i0]) * fr;
        const double rho = t < note.dur + note.ins.sustain ? held : damped;
        double v = rho * ((1 - lp) * y + lp * prev);
        // The filter's memory is the unfiltered read, not v, so it averages just two neighbouring
        // samples.
        prev = y;
        // Noise enters for one period only, filling the line once; after that the string feeds on
        // itself.
        if (i < burst) v += tone.step(note.rng.noise())[0];
        line[wi] = v;
        wi = (wi + 1) % size;
        const double fadeOut = t > ringTime ? std::max(0.0, 1 - (t - ringTime) / note.ins.env.r) : 1.0;
        const double attack = std::min(1.0, t / 0.002);
        note.add(i, note.amp * y * fadeOut * attack);
    }
}

inline void renderMallet(Note& note) {
    // A bar's few inharmonic modes, each dying away at its own pace.
    static constexpr std::array<double, 4> ratio{1.0, 3.93, 9.24, 2.0};
    // Strength of each mode, in the same order as the ratios above. The decay table below shares
    // that order, so the three must be changed together.
    static constexpr std::array<double, 4> level{1.0, 0.32, 0.08, 0.12};
    static constexpr std::array<double, 4> decay{1.0, 0.3, 0.12, 0.5};
    // The length follows the instrument's ring alone; the held duration plays no part, as a struck
    // bar rings on. The default 0.8 gives 1.01 s.
    const double len = note.ins.ring * 1.2 + 0.05;
    const std::size_t n = std::size_t(len * note.rate);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = i / note.rate;
        double s = 0;
        for (std::size_t k = 0; k < ratio.size(); ++k) {
            // The ratios aren't sorted, so a mode that is too high is skipped rather than ending
            // the loop: the last one, 2.0, may still fit.
            if (note.f * ratio[k] > note.rate * 0.45) continue;
            // The pitch is fixed here, so the phase can be computed straight from t.
            s += level[k] * std::exp(-t / (note.ins.ring * decay[k] * 0.35)) * note.sn(note.f * ratio[k] * t);
        }
        const double attack = std::min(1.0, t / 0.003);
        // The last 50 ms fade linearly to zero, so cutting off the remaining ring makes no click.
        const double tail = t > len - 0.05 ? (len - t) / 0.05 : 1.0;
        note.add(i, note.amp * s * attack * tail * note.tremolo(t));
    }
}

// Renders one note into the mix. `t0` in seconds, `dur` the held length in seconds.
inline void renderNote(Mix& mix, const Instrument& ins, double t0, double dur, double midi, double vel, double pan,
                       double sendAmount, std::uint64_t seed) {
    const double rate = mix.rate;
    // A negative start is moved to sample 0, and the note then plays in full from there. The seed
    // belongs to this note alone, so its noise doesn't depend on the order in which notes are
    // rendered.
    Note n{mix, ins, rate, midiHz(midi), dur, vel, ins.gain * vel, pan, sendAmount,
           std::size_t(std::max(0.0, t0) * rate), sine(), Rng(seed)};
    switch (ins.kind) {
    case Kind::fm: renderFm(n); break;
    case Kind::subtractive: renderSubtractive(n); break;
    case Kind::additive: renderAdditive(n); break;
    case Kind::pluck: renderPluck(n); break;
    case Kind::mallet: renderMallet(n); break;
    }
}

// ---------------------------------------------------------------- drums

enum class Drum { kick, snare, hatClosed, hatOpen, shaker, rim, tom, tomLow, brush, clap };

inline void renderDrum(Mix& mix, Drum d, double t0, double vel, double pan, double sendAmount, std::uint64_t seed) {
    const double rate = mix.rate;
    const std::size_t start = std::size_t(std::max(0.0, t0) * rate);
    const SineTable& sn = sine();
    Rng rng(seed);
    Svf filter;
    auto out = [&](std::size_t i, double v) { mix.add(start + i, v * vel, pan, sendAmount); };
    switch (d) {
    case Drum::kick: {
        const std::size_t n = std::size_t(0.45 * rate);
        double p = 0;
        filter.set(1800, 0.7, rate);
        for (std::size_t i = 0; i < n; ++i) {
            const double t = i / rate;
            // The pitch drops from 126 Hz to 46 Hz within the first tenth of a second or so, which
            // gives the kick its punch.
            const double fq = 46 + 80 * std::exp(-t / 0.035);
            p += fq / rate;
            const double click = filter.step(rng.noise())[0] * std::exp(-t / 0.004) * 0.25;
            out(i, 0.9 * sn(p) * std::exp(-t / 0.16) * std::min(1.0, t / 0.0015) + click);
        }
        break;
    }
    case Drum::snare: {
        const std::size_t n = std::size_t(0.3 * rate);
        filter.set(3200, 0.9, rate);
        double p = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double t = i / rate;
            p += (185 + 40 * std::exp(-t / 0.02)) / rate;
            const double tone = 0.45 * sn(p) * std::exp(-t / 0.05);
            // The tone dies with a time constant of 50 ms and the noise with 90 ms, so the snare
            // ends in hiss.
            const double hiss = 0.55 * filter.step(rng.noise())[1] * 1.6 * std::exp(-t / 0.09);
            out(i, (tone + hiss) * std::min(1.0, t / 0.001));
        }
        break;
    }
    case Drum::clap: {
        const std::size_t n = std::size_t(0.3 * rate);
        filter.set(1500, 1.5, rate);
        for (std::size_t i = 0; i < n; ++i) {
            const double t = i / rate;
            double e = std::exp(-t / 0.08);
            // Restarts at 0, 11 and 22 ms imitate several hands. The larger of burst and tail
            // wins, so at 11 ms the envelope jumps from about 0.87 back to 1.
            for (double b : {0.0, 0.011, 0.022})
                if (t >= b && t < b + 0.01) e = std::max(e, std::exp(-(t - b) / 0.004));
            out(i, 0.8 * filter.step(rng.noise())[1] * 2.0 * e);
        }
        break;
    }
    case Drum::hatClosed:
    case Drum::hatOpen: {
        const double tau = d == Drum::hatClosed ? 0.025 : 0.16;
        // Six time constants bring the level to about 0.0025 before the loop stops: 0.15 s closed,
        // 0.96 s open.
        const std::size_t n = std::size_t(tau * 6 * rate);
        // At low sample rates the cutoff follows the rate: 16 kHz gives 6400 Hz instead of 7500.
        filter.set(std::min(7500.0, rate * 0.4), 0.8, rate);
        for (std::size_t i = 0; i < n; ++i) {
            const double t = i / rate;
            out(i, 0.45 * filter.step(rng.noise())[2] * std::exp(-t / tau) * std::min(1.0, t / 0.0008));
        }
        break;
    }
    case Drum::shaker: {
        const std::size_t n = std::size_t(0.12 * rate);
        filter.set(std::min(6000.0, rate * 0.4), 1.2, rate);
        for (std::size_t i = 0; i < n; ++i) {
            const double t = i / rate;
            // A slow 25 ms rise, then a decay that counts from the peak; the inner max holds the
            // decay at 1 until then.
            const double e = std::min(1.0, t / 0.025) * std::exp(-std::max(0.0, t - 0.025) / 0.03);
            out(i, 0.35 * filter.step(rng.noise())[1] * e);
        }
        break;
    }
    case Drum::rim: {
        const std::size_t n = std::size_t(0.08 * rate);
        filter.set(2400, 6, rate);
        for (std::size_t i = 0; i < n; ++i) {
            const double t = i / rate;
            const double v = 0.5 * sn(1650 * t) * std::exp(-t / 0.012) + 0.4 * filter.step(rng.noise())[1] * std::exp(-t / 0.008);
            out(i, v);
        }
        break;
    }
    case Drum::tom:
    case Drum::tomLow: {
        const double base = d == Drum::tom ? 150 : 96;
        const std::size_t n = std::size_t(0.5 * rate);
        double p = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double t = i / rate;
            // Starts half as high again as the resting pitch and sinks to it: 225 to 150 Hz, or
            // 144 to 96 for the low tom.
            p += (base + base * 0.5 * std::exp(-t / 0.05)) / rate;
            out(i, 0.75 * sn(p) * std::exp(-t / 0.18) * std::min(1.0, t / 0.002));
        }
        break;
    }
    case Drum::brush: {
        const std::size_t n = std::size_t(0.3 * rate);
        filter.set(2600, 0.7, rate);
        for (std::size_t i = 0; i < n; ++i) {
            const double t = i / rate;
            const double e = std::min(1.0, t / 0.015) * std::exp(-t / 0.08);
            out(i, 0.5 * filter.step(rng.noise())[1] * e);
        }
        break;
    }
    }
}

// ---------------------------------------------------------------- hall

// Freeverb: eight damped combs and four all-passes per side, the right side a little longer.
class Hall {
public:
    Hall(double rate, double room, double damp) {
        static constexpr std::array<int, 8> combs{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
        static constexpr std::array<int, 4> passes{556, 441, 341, 225};
        // The delay lengths are counted in samples at 44.1 kHz, so they are scaled to keep the
        // same times at other rates: 1116 becomes 1214 at 48 kHz. Each must come out at one or
        // more, because the steps read a cell at once.
        const double scale = rate / 44100.0;
        for (int side = 0; side < 2; ++side) {
            for (int c : combs) comb_[side].push_back(Comb(std::size_t((c + side * 23) * scale), room, damp));
            for (int a : passes) pass_[side].push_back(Pass(std::size_t((a + side * 23) * scale)));
        }
    }
    // Adds to l and r rather than replacing them; both must be at least as long as `in`. Output
    // stops with the input, so a tail needs silence at its end. The delay lines keep their
    // contents between calls.
    void process(const std::vector<float>& in, std::vector<float>& l, std::vector<float>& r, double wet) {
        for (std::size_t i = 0; i < in.size(); ++i) {
            const double x = in[i] * 0.03;
            for (int side = 0; side < 2; ++side) {
                double acc = 0;
                // The combs run side by side on the same input and are summed; the all-passes then
                // run one after another on that sum.
                for (Comb& c : comb_[side]) acc += c.step(x);
                for (Pass& p : pass_[side]) acc = p.step(acc);
                (side ? r : l)[i] += float(acc * wet);
            }
        }
    }

private:
    struct Comb {
        std::vector<double> buf;
        std::size_t i = 0;
        double feedback, damp, store = 0;
        Comb(std::size_t n, double fb, double d) : buf(n, 0.0), feedback(fb), damp(d) {}
        double step(double x) {
            const double y = buf[i];
            store = y * (1 - damp) + store * damp;
            // Each trip round the loop passes the low-pass in `store`, so high frequencies fade
            // faster as damp rises. The feedback must stay below 1, or the echoes would not die
            // away.
            buf[i] = x + store * feedback;
            if (++i == buf.size()) i = 0;
            return y;
        }
    };
    struct Pass {
        std::vector<double> buf;
        std::size_t i = 0;
        explicit Pass(std::size_t n) : buf(n, 0.0) {}
        double step(double x) {
            const double b = buf[i];
            buf[i] = x + b * 0.5;
            if (++i == buf.size()) i = 0;
            // One impulse of 1 comes out as -1 at once, then 1, 0.5, 0.25 and so on, one buffer
            // length apart, which thickens the combs' echoes.
            return b - x;
        }
    };
    // Index 0 is left and 1 is right, for both arrays; process relies on it when it picks the
    // output.
    std::array<std::vector<Comb>, 2> comb_;
    std::array<std::vector<Pass>, 2> pass_;
};

}  // namespace music
