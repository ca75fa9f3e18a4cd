// The composer: turns a song's sheet (key, mode, tempo, metre, chord progressions,
// instruments, groove) into an arrangement with an intro, verses and choruses, a bridge and
// an outro, then renders and masters it.
//
// Melodies are built from short motifs: a section's phrase states a motif, repeats it on the
// next chords, answers it with a second motif and closes on a cadence. A section that comes
// back brings its melody back, with variations (a doubling voice, ornaments, another drum
// pattern), so the music has a shape rather than a four-bar loop.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Synth.h"

namespace music {

using Scale = std::array<int, 7>;
// Each scale lists the semitones of its seven degrees above the tonic; pitch() adds the octaves.
constexpr Scale kIonian{0, 2, 4, 5, 7, 9, 11};
constexpr Scale kDorian{0, 2, 3, 5, 7, 9, 10};
constexpr Scale kAeolian{0, 2, 3, 5, 7, 8, 10};
constexpr Scale kMixolydian{0, 2, 4, 5, 7, 9, 10};
constexpr Scale kLydian{0, 2, 4, 6, 7, 9, 11};
constexpr Scale kPhrygian{0, 1, 3, 5, 7, 8, 10};

// Division that rounds down for negative a too, where plain division would round towards zero:
// floorDiv(-1, 7) is -1 and floorDiv(-8, 7) is -2. Degrees below the tonic depend on it. b must be
// positive.
inline int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

enum class BassStyle { whole, rootFifth, pulse, walking, syncopated, waltz };
enum class ArpStyle { none, up, upDown, broken, ostinato };
enum class CompStyle { none, stabs, strum };
enum class Groove { soft, backbeat, halfTime, waltz, shuffle, tribal, drive, sparse };

// Everything that defines a song; the same sheet, length and rate lead to the same arrangement.
// The four chord lists and form must not be empty, because they are indexed modulo their size, and
// bpm must be above 0.
struct SongSheet {
    int tonic = 38;  // the tonic in the bass register (MIDI)
    Scale scale = kIonian;
    double bpm = 90;
    // 3 or 4: the rhythm tables and the bass and strum patterns exist for these two metres.
    int beats = 4;        // per bar
    // Must stay below 0.5, or the off-beat would land on or after the next beat and time would run
    // backwards in timeOf().
    double swing = 0;     // how late the off-beat eighths fall, in beats
    // Each list repeats when a section has more bars than it has entries. With tonic 38 and the
    // Ionian scale, {0, 3, 4} means roots on 38, 43 and 45.
    std::vector<int> intro, verse, chorus, bridge;  // chord roots per bar, as scale degrees from 0
    bool sevenths = false;
    std::string form = "AABABCAB";  // the middle sections, stretched or cut to fit the song
    int sectionBars = 8;
    int leadOctave = 3;   // the melody's home, in octaves above the bass tonic
    double density = 0.5; // 0: long notes, 1: busy
    bool pentatonic = false;
    Instrument lead, counter, pad, bass, arp, comp;
    bool hasCounter = true;
    ArpStyle arpStyle = ArpStyle::up;
    // Must be above 0, as the step length is its inverse.
    double arpRate = 2;   // notes per beat
    int arpOctave = 2;
    CompStyle compStyle = CompStyle::none;
    BassStyle bassStyle = BassStyle::rootFifth;
    Groove groove = Groove::backbeat;
    double drumGain = 0.8;
    double room = 0.84, damp = 0.3, wet = 0.9;
    std::uint64_t seed = 1;
};

// A note on the beat grid before it is given a time in seconds.
struct Ev {
    // In beats from the first downbeat, without swing; timeOf() brings in the swing, the tempo and
    // the lead-in later.
    double beat, len;
    // A MIDI note number.
    double pitch;
    double vel;
};

struct Part {
    // Points into the composer's own copy of the sheet and is set by arrange(); the Part does not
    // own it.
    const Instrument* ins;
    double pan, send;
    std::vector<Ev> notes;
};

struct DrumHit {
    double beat;
    Drum drum;
    double vel;
};

// Writes and renders one song: plan() fixes the form and tempo, arrange() fills the parts and drum
// hits in beats, and render() turns them into sound. All random choices come from rng_ in a fixed
// order, so an added or dropped draw changes everything after it. Use an object for one render(),
// since that advances rng_ and appends to drums_.
class Composer {
public:
    Composer(const SongSheet& sheet, std::size_t frames, double rate)
        : s_(sheet), rate_(rate), frames_(frames), rng_(sheet.seed) {}

    // Renders the whole song into interleaved 16-bit samples.
    std::vector<std::int16_t> render() {
        // The order matters: arrange() needs the form, the bar counts and the tempo that plan()
        // sets, and timeOf() divides by that tempo.
        plan();
        arrange();
        Mix mix(rate_, frames_);
        // Counts up once per note and drum hit, so each gets a seed of its own and the sequence
        // repeats for the same sheet. It is separate from rng_.
        std::uint64_t noteSeed = s_.seed * 7919;
        for (const Part* p : {&lead_, &counter_, &pad_, &bass_, &arp_, &comp_}) {
            for (const Ev& e : p->notes) {
                const double t = timeOf(e.beat) + humanTime();
                // The length is the difference of two swung times, so a note that ends on an
                // off-beat ends late along with it. Very short notes are held to 30 ms.
                const double dur = std::max(0.03, timeOf(e.beat + e.len) - timeOf(e.beat));
                // Spreads a pad chord across the stereo field by pitch: the remainder modulo 7,
                // less 3, gives -3 to 3, in steps of 0.12. Pitch 57 leaves 1 and sits at -0.24,
                // pitch 60 leaves 4 and sits at 0.12.
                const double pan = p == &pad_ ? std::clamp(p->pan + (std::fmod(e.pitch, 7.0) - 3) * 0.12, -0.8, 0.8) : p->pan;
                renderNote(mix, *p->ins, t, dur, e.pitch, e.vel, pan, p->send, ++noteSeed);
            }
        }
        for (const DrumHit& h : drums_) {
            double pan = 0, send = 0.12;
            switch (h.drum) {
            case Drum::hatClosed: case Drum::hatOpen: pan = 0.3; break;
            case Drum::shaker: pan = -0.35; break;
            case Drum::tom: pan = -0.25; send = 0.25; break;
            case Drum::tomLow: pan = 0.2; send = 0.25; break;
            case Drum::kick: send = 0.04; break;
            default: pan = 0.05; send = 0.2; break;
            }
            renderDrum(mix, h.drum, timeOf(h.beat) + humanTime(), h.vel * s_.drumGain, pan, send, ++noteSeed);
        }
        // The reverb runs once over the finished send signal, and before master(), so that the
        // loudness measurement and the limiter include it.
        Hall hall(rate_, s_.room, s_.damp);
        hall.process(mix.send, mix.l, mix.r, s_.wet);
        return master(mix);
    }

    // The tempo after stretching, not the sheet's. This and the next three report the plan and
    // mean something only after render().
    double bpm() const { return bpm_; }
    const std::string& form() const { return form_; }
    int introBars() const { return introBars_; }
    int outroBars() const { return outroBars_; }

private:
    // ---------------------------------------------------------------- the plan

    static constexpr double kLead = 0.15;  // seconds before the first downbeat
    // Kept free after the last bar; arrange() fits the final chord into it and master() fades out
    // over its last second.
    static constexpr double kTail = 3.6;   // the last chord's ring

    // Chooses whole bars, then bends the tempo so that they fill the time exactly. For 180 s at 90
    // bpm in 4/4 with 8-bar sections, 176.25 s are usable, or 66.09 bars. An intro of 4, 7
    // sections and an outro of 8 make 68 bars, the closest choice, and the tempo becomes 92.6. The
    // song must be longer than kLead + kTail (3.75 s).
    void plan() {
        const double seconds = double(frames_) / rate_;
        const double usable = seconds - kLead - kTail;
        const double barSec = s_.beats * 60.0 / s_.bpm;
        const double target = usable / barSec;
        // The number of sections and the intro's and outro's lengths (4 or 8 bars) that keep
        // the tempo closest to the song's own.
        int middle = 3;
        double best = 1e9;
        for (int m = 3; m <= 30; ++m)
            for (int in : {4, 8})
                for (int out : {4, 8}) {
                    const int total = in + m * s_.sectionBars + out;
                    // Ties go to the shorter intro: better to linger at the end than at the start.
                    const double miss = std::abs(total - target) + 0.01 * (2 * in + out);
                    if (miss < best) best = miss, middle = m, introBars_ = in, outroBars_ = out;
                }
        form_ = "I";
        for (int i = 0; i < middle; ++i) form_ += s_.form[std::size_t(i) % s_.form.size()];
        form_ += "O";
        totalBars_ = introBars_ + middle * s_.sectionBars + outroBars_;
        // The sheet's tempo only guided the choice of bars; this one makes the last bar end
        // exactly kTail before the end of the song.
        bpm_ = totalBars_ * s_.beats * 60.0 / usable;
    }

    double timeOf(double beat) const {
        // Swing: the off-beat eighth falls late.
        const double whole = std::floor(beat);
        const double frac = beat - whole;
        double f = frac;
        if (s_.swing > 0) {
            // Stretches the first half of each beat and squeezes the second, so the order of notes
            // is kept. With a swing of 0.17, beat 2.5 moves to 2.67 and beat 2.75 to 2.835, while
            // whole beats stay in place.
            const double late = 0.5 + s_.swing;
            f = frac < 0.5 ? frac / 0.5 * late : late + (frac - 0.5) / 0.5 * (1 - late);
        }
        return kLead + (whole + f) * 60.0 / bpm_;
    }
    // Up to 4 ms early or late. The lead-in kLead is far longer, so even the first note starts
    // after time 0.
    double humanTime() { return rng_.range(-0.004, 0.004); }
    double humanVel(double v) { return std::clamp(v * rng_.range(0.9, 1.08), 0.05, 1.2); }

    // ---------------------------------------------------------------- harmony

    int pitch(int degree) const {
        // Degrees count scale steps from the bass tonic and may be negative. With tonic 38 in
        // Ionian, degree 9 is one octave and two steps up, 38 + 12 + 4 = 54; degree -1 is 38 - 12
        // + 11 = 37.
        const int oct = floorDiv(degree, 7);
        return s_.tonic + 12 * oct + s_.scale[std::size_t(degree - 7 * oct)];
    }
    std::vector<int> chordTones(int root) const {
        // Every other scale step from the root, so the scale itself decides whether the chord is
        // major, minor or diminished.
        std::vector<int> t{root, root + 2, root + 4};
        if (s_.sevenths) t.push_back(root + 6);
        return t;
    }
    bool isChordTone(int degree, int root) const {
        // The second modulo brings negative remainders into 0 to 6, so a note below the root is
        // recognised in every octave.
        const int d = ((degree - root) % 7 + 7) % 7;
        return d == 0 || d == 2 || d == 4 || (s_.sevenths && d == 6);
    }
    int nearestChordTone(int degree, int root) const {
        // Looks outwards from the degree and tries the lower side first, so a tie goes down: over
        // root 0, degree 3 becomes 2, while degree 6 becomes 7.
        for (int k = 0; k <= 3; ++k) {
            if (isChordTone(degree - k, root)) return degree - k;
            if (isChordTone(degree + k, root)) return degree + k;
        }
        return degree;
    }
    bool inPentatonic(int degree) const {
        const int d = ((degree % 7) + 7) % 7;
        // Leaves out the fourth and seventh notes of the scale, which in Ionian gives the major
        // pentatonic.
        return d != 3 && d != 6;
    }

    // ---------------------------------------------------------------- melody

    struct Motif {
        // starts, lens and steps run in parallel, one entry per sounding note; rests only show as
        // gaps between starts.
        std::vector<double> starts, lens;  // beats from the motif's start
        std::vector<int> steps;            // melodic steps between notes, in scale degrees
    };

    // Picks one bar of rhythm. Numbers are lengths in beats, a negative one is a rest, and the
    // absolute values of each row add up to the bar (4 or 3). A new row must do the same, or the
    // following notes drift off the bar line.
    std::vector<double> rhythmBar(double density) {
        static const std::vector<std::vector<double>> four[3] = {
            {{4}, {2, 2}, {3, 1}, {2, 1, 1}, {-1, 1, 2}, {1.5, 0.5, 2}, {-2, 1, 1}},
            {{1, 1, 2}, {1, 1, 1, 1}, {1.5, 0.5, 1, 1}, {-0.5, 0.5, 1, 2}, {2, 1, 1}, {0.5, 0.5, 1, 2}, {1, 0.5, 0.5, 2}},
            {{0.5, 0.5, 1, 1, 1}, {1, 0.5, 0.5, 1, 1}, {0.5, 0.5, 0.5, 0.5, 2}, {-0.5, 0.5, 0.5, 0.5, 1, 1}, {1.5, 0.5, 1.5, 0.5}}};
        static const std::vector<std::vector<double>> three[3] = {
            {{3}, {2, 1}, {-1, 2}},
            {{1, 1, 1}, {2, 1}, {1.5, 0.5, 1}, {1, 2}},
            {{1, 0.5, 0.5, 1}, {0.5, 0.5, 1, 1}, {-0.5, 0.5, 1, 1}, {0.5, 0.5, 0.5, 0.5, 1}}};
        const double r = rng_.uniform();
        // Density shifts the odds between long, medium and busy rows. At 0.5 the limits are 0.3
        // and 0.775, so about 30%, 47.5% and 22.5%; at 0 the busy rows never come up, at 1 the
        // long ones never do.
        int level = r < (1 - density) * 0.6 ? 0 : r < 1 - density * 0.45 ? 1 : 2;
        const auto& table = s_.beats == 3 ? three[level] : four[level];
        return table[std::size_t(rng_.below(int(table.size())))];
    }

    Motif makeMotif(int bars, double density, bool closing) {
        Motif m;
        for (int b = 0; b < bars; ++b) {
            std::vector<double> cells = rhythmBar(density);
            // The last bar of a cadence is replaced by a calm ending: two long notes, or half the
            // time a short one and a longer one (in 3/4, one note or 1 + 2).
            if (closing && b == bars - 1) cells = s_.beats == 3 ? std::vector<double>{3} : std::vector<double>{2, 2};
            if (closing && b == bars - 1 && rng_.chance(0.5)) cells = s_.beats == 3 ? std::vector<double>{1, 2} : std::vector<double>{1, 3};
            double at = b * s_.beats;
            for (double c : cells) {
                if (c > 0) {
                    m.starts.push_back(at);
                    m.lens.push_back(c);
                }
                at += std::abs(c);
            }
        }
        // Sixteen entries, matching below(16). Small steps are the most frequent, and ups and
        // downs balance, so a melody does not drift to one side.
        static const int stepTable[] = {-3, -2, -2, -1, -1, -1, -1, 0, 0, 1, 1, 1, 1, 2, 2, 3};
        for (std::size_t i = 0; i < m.starts.size(); ++i)
            m.steps.push_back(i == 0 ? 0 : stepTable[rng_.below(16)]);
        return m;
    }

    // Places a motif on the bars from `bar`, following its contour from `anchor` and landing
    // its strong beats and long notes on tones of the chords underneath.
    void place(std::vector<Ev>& out, const Motif& m, int bar, const std::function<int(int)>& chordAt, int anchor,
               int home, double vel, int endOn = -1000) {
        // Working degree of the melody. It carries over from note to note including the
        // corrections below, so the contour continues from the note really played.
        int d = anchor;
        for (std::size_t i = 0; i < m.starts.size(); ++i) {
            const double beat = bar * s_.beats + m.starts[i];
            const int root = chordAt(int(beat / s_.beats));
            if (i == 0) {
                d = nearestChordTone(anchor, root);
            } else {
                d += m.steps[i];
                // Turns a step around when it leaves the range. With home 21, a step of 3 up from
                // 25 reaches 28, above 26, and becomes 22, which is 3 down instead. Later snapping
                // may still move the note by a step.
                if (d > home + 5) d -= 2 * std::abs(m.steps[i]);
                if (d < home - 4) d += 2 * std::abs(m.steps[i]);
            }
            const double inBar = std::fmod(m.starts[i], s_.beats);
            // The downbeat, the third beat in 4/4 and any note of 1.5 beats or more must fit the
            // chord; shorter notes elsewhere may pass between chord tones.
            const bool strong = inBar == 0 || (s_.beats == 4 && inBar == 2) || m.lens[i] >= 1.5;
            if (strong) d = nearestChordTone(d, root);
            // Moves a left-out degree to the neighbour above if that is a chord tone, otherwise to
            // the one below; both are in the pentatonic. It comes after the chord snap and has the
            // last word over it.
            if (s_.pentatonic && !inPentatonic(d)) d += isChordTone(d + 1, root) ? 1 : -1;
            // Only a cadence passes endOn; -1000 lies far outside the used degrees and stands for
            // "no fixed ending". The final note takes that degree in the nearest octave, so the
            // line does not leap to reach it.
            if (i + 1 == m.starts.size() && endOn != -1000) d = nearestTo(d, endOn);
            const double accent = inBar == 0 ? 1.0 : (std::fmod(inBar, 1.0) == 0 ? 0.85 : 0.72);
            out.push_back({beat, m.lens[i] * 0.95, double(pitch(d)), vel * accent});
        }
    }
    // The degree that is `target` give or take octaves, nearest to `d`.
    static int nearestTo(int d, int target) {
        // For example, with d = 20 and target 4 the candidates include 18 and 25, and 18 wins. The
        // search covers three octaves each way.
        int best = target;
        for (int k = -3; k <= 3; ++k)
            if (std::abs(target + 7 * k - d) < std::abs(best - d)) best = target + 7 * k;
        return best;
    }

    // The material of one kind of section, made once in arrange() and placed again at each return.
    // Only the chords, the lift and the ornaments differ then, which keeps the tune recognisable.
    struct Melody {
        Motif a, b, cad;
        int anchor;
        double density;
    };

    Melody makeMelody(int anchor, double density) {
        const int motifBars = s_.sectionBars >= 8 ? 2 : 1;
        // Members in a braced list are built from left to right, so the three motifs draw from
        // rng_ in a fixed order.
        Melody m{makeMotif(motifBars, density, false), makeMotif(motifBars, density, false),
                 makeMotif(motifBars, density * 0.8, true), anchor, density};
        return m;
    }

    // One section's tune: statement, its sequence a step higher, the answer, the cadence.
    void phrase(std::vector<Ev>& out, const Melody& m, int bar, int bars, const std::vector<int>& chords, int home,
                double vel, int variation) {
        // Cuts the section into four equal stretches, each starting one motif; with 8 bars they
        // begin at bars 0, 2, 4 and 6.
        const int mb = std::max(1, bars / 4);
        // Every second time the section is heard, the repeat of the first motif starts two degrees
        // higher instead of one.
        const int lift = variation % 2 ? 2 : 1;
        // place() asks by the bar of the whole song; this converts to the bar within the section,
        // where the chord list starts.
        const auto chordAt = [&](int absBar) { return chords[std::size_t(std::max(0, absBar - bar)) % chords.size()]; };
        for (int q = 0; q < 4 && q * mb < bars; ++q) {
            const int at = bar + q * mb;
            switch (q) {
            case 0: place(out, m.a, at, chordAt, m.anchor, home, vel); break;
            case 1: place(out, m.a, at, chordAt, m.anchor + lift, home, vel); break;
            case 2: place(out, m.b, at, chordAt, m.anchor + 2, home, vel * 1.05); break;
            // The cadence must end on the root of the section's last chord.
            default: place(out, m.cad, at, chordAt, m.anchor, home, vel, chords[std::size_t(bars - 1) % chords.size()]);
            }
        }
        // The variation is how often the section was heard before, so ornaments begin at the third
        // hearing.
        if (variation >= 2) ornament(out);
    }

    // Later returns of a tune get small turns: a long note split into a pair.
    void ornament(std::vector<Ev>& out) {
        // New notes are gathered apart, because growing `out` inside the loop over it would
        // invalidate the loop and the reference e.
        std::vector<Ev> extra;
        for (Ev& e : out)
            if (e.len >= 1.8 && rng_.chance(0.35)) {
                const double half = 0.5;
                // Must come before e is changed, as it takes over the old pitch. A 1.9-beat note
                // on beat 8 becomes a short note one scale step higher on 8, followed by the
                // original pitch from 8.5 for 1.4 beats, a little softer.
                extra.push_back({e.beat + half, e.len - half, e.pitch, e.vel * 0.8});
                const double up = double(pitch(degreeOf(int(e.pitch)) + 1));
                e.len = half * 0.95;
                e.pitch = up;
            }
        out.insert(out.end(), extra.begin(), extra.end());
    }
    int degreeOf(int midi) const {
        // The inverse of pitch() for notes of the scale; a note between two degrees gives the
        // upper one. It works because pitch() rises with the degree.
        for (int d = -30; d < 60; ++d)
            if (pitch(d) >= midi) return d;
        return 0;
    }

    // ---------------------------------------------------------------- accompaniment

    std::vector<int> voicing(int root, std::vector<int>& previous, int low, int high) const {
        std::vector<int> v;
        for (int d : chordTones(root)) {
            int p = pitch(d);
            // Each chord is pulled towards the average of the one before, so voices move by small
            // intervals instead of jumping with the root. The first chord aims at the middle of
            // the register.
            const double centre = previous.empty() ? (low + high) / 2.0 : avg(previous);
            while (p < centre - 6) p += 12;
            while (p > centre + 6) p -= 12;
            while (p < low) p += 12;
            while (p > high) p -= 12;
            v.push_back(p);
        }
        // Triads double their root, an octave up if that stays within 5 semitones above `high`,
        // otherwise an octave down, so they have four notes like seventh chords. It must run
        // before the sort, while v[0] is still the root.
        if (!s_.sevenths) v.push_back(v[0] + 12 <= high + 5 ? v[0] + 12 : v[0] - 12);
        std::sort(v.begin(), v.end());
        // Remembered for the next chord. The pad and the comping instrument each keep their own
        // memory, so neither pulls the other about.
        previous = v;
        return v;
    }
    static double avg(const std::vector<int>& v) {
        double s = 0;
        for (int x : v) s += x;
        return s / double(v.size());
    }

    void padBar(int bar, int root, double vel, double len = -1) {
        const std::vector<int> v = voicing(root, padVoicing_, 52, 71);
        // By default a chord lasts slightly longer than the bar, so that it overlaps the next one
        // without a gap.
        for (int p : v) pad_.notes.push_back({double(bar * s_.beats), len > 0 ? len : s_.beats + 0.08, double(p), vel});
    }

    int bassPitch(int degree) const {
        // Folds every degree into one octave around the tonic, from 5 semitones below to 6 above.
        // With tonic 38 in Ionian the fifth degree would be 45 and becomes 33.
        int p = pitch(((degree % 7) + 7) % 7);
        if (p > s_.tonic + 6) p -= 12;
        return p;
    }

    // Writes one bar of bass. `next` is the root of the following bar, so that some styles can
    // lead into it; `simple` replaces the song's style by one long note a bar in quiet sections.
    void bassBar(int bar, int root, int next, double vel, bool simple) {
        const double b0 = bar * s_.beats;
        auto add = [&](double at, double len, int p, double v) { bass_.notes.push_back({b0 + at, len, double(p), humanVel(vel * v)}); };
        const int r = bassPitch(root), fifth = bassPitch(root + 4), third = bassPitch(root + 2);
        BassStyle style = simple ? (s_.beats == 3 ? BassStyle::waltz : BassStyle::whole) : s_.bassStyle;
        switch (style) {
        case BassStyle::whole: add(0, s_.beats - 0.1, r, 1); break;
        case BassStyle::rootFifth:
            add(0, 1.8, r, 1);
            // Folding can put the fifth below the root; here it is lifted back above: over root 38
            // the 33 becomes 45.
            add(2, 1.4, fifth < r ? fifth + 12 : fifth, 0.85);
            // Sometimes a short pickup a semitone from the next root, on the side the line comes
            // from: below it when the bass is about to rise, above it otherwise.
            if (rng_.chance(0.4)) add(3.5, 0.45, bassPitch(next) + (bassPitch(next) > r ? -1 : 1), 0.7);
            break;
        case BassStyle::pulse:
            for (int i = 0; i < s_.beats * 2; ++i) add(i * 0.5, 0.4, (i == 3 || i == 7) ? r + 12 : r, i % 2 ? 0.7 : 0.95);
            break;
        case BassStyle::walking: {
            const int target = bassPitch(next);
            add(0, 0.9, r, 1);
            add(1, 0.9, third < r ? third + 12 : third, 0.8);
            add(2, 0.9, fifth < r ? fifth + 12 : fifth, 0.85);
            // The last beat leads into the next bar's root by a semitone, from above or below at
            // random.
            add(3, 0.9, target + (rng_.chance(0.5) ? 1 : -1), 0.8);
            break;
        }
        case BassStyle::syncopated:
            add(0, 1.3, r, 1);
            add(1.5, 0.45, r, 0.75);
            add(2.5, 0.9, fifth < r ? fifth + 12 : fifth, 0.85);
            add(3.5, 0.4, r + 12, 0.7);
            break;
        case BassStyle::waltz:
            // Odd bars take the fifth below the root, so that two bars swing between root and
            // fifth.
            add(0, 2.7, (bar % 2) ? (fifth < r ? fifth : fifth - 12) : r, 1);
            break;
        }
    }

    void arpBar(int bar, int root, double vel) {
        if (s_.arpStyle == ArpStyle::none) return;
        std::vector<int> tones;
        for (int d : chordTones(root)) tones.push_back(pitch(d + 7 * s_.arpOctave));
        std::sort(tones.begin(), tones.end());
        // Taken before the list grows: the loop appends each tone an octave higher, giving 6 notes
        // for a triad and 8 for a seventh chord.
        const std::size_t n = tones.size();
        for (std::size_t i = 0; i < n; ++i) tones.push_back(tones[i] + 12);
        const int steps = int(s_.beats * s_.arpRate);
        const double step = 1.0 / s_.arpRate;
        for (int i = 0; i < steps; ++i) {
            std::size_t k = 0;
            switch (s_.arpStyle) {
            case ArpStyle::up: k = std::size_t(i) % tones.size(); break;
            case ArpStyle::upDown: {
                // Up and back without repeating the top or bottom note. Six tones give a period of
                // 10: indices 0 to 5, then 4 down to 1.
                const int period = int(tones.size()) * 2 - 2;
                const int j = i % period;
                k = std::size_t(j < int(tones.size()) ? j : period - j);
                break;
            }
            case ArpStyle::broken: {
                static const int pat[] = {0, 2, 1, 3, 2, 4, 3, 5};
                k = std::size_t(pat[i % 8]) % tones.size();
                break;
            }
            case ArpStyle::ostinato: {
                static const int pat[] = {0, 0, 2, 0, 1, 0, 3, 2};
                k = std::size_t(pat[i % 8]) % tones.size();
                break;
            }
            case ArpStyle::none: break;
            }
            const double at = bar * s_.beats + i * step;
            const bool onBeat = std::fmod(i * step, 1.0) == 0;
            // Each note rings 1.6 steps and so overlaps the next; notes between the beats are
            // softer.
            arp_.notes.push_back({at, step * 1.6, double(tones[k]), humanVel(vel * (onBeat ? 1.0 : 0.75))});
        }
    }

    void compBar(int bar, int root, double vel) {
        const std::vector<int> v = voicing(root, compVoicing_, 55, 74);
        const double b0 = bar * s_.beats;
        if (s_.compStyle == CompStyle::stabs) {
            // Odd and even bars have different hits, which makes a two-bar pattern.
            const std::vector<std::pair<double, double>> hits =
                bar % 2 ? std::vector<std::pair<double, double>>{{0, 1.4}, {2.5, 0.9}}
                        : std::vector<std::pair<double, double>>{{1, 0.45}, {1.5, 1.3}, {3.5, 0.4}};
            for (auto [at, len] : hits)
                for (int p : v) comp_.notes.push_back({b0 + at, len, double(p), humanVel(vel)});
        } else if (s_.compStyle == CompStyle::strum) {
            const std::vector<double> hits = s_.beats == 3 ? std::vector<double>{0, 1, 2} : std::vector<double>{0, 1.5, 2.5, 3};
            for (std::size_t h = 0; h < hits.size(); ++h) {
                // Strokes alternate: even ones run from the lowest note up, odd ones from the
                // highest down, each string 0.03 beats after the last.
                const bool down = h % 2 == 0;
                for (std::size_t i = 0; i < v.size(); ++i) {
                    const std::size_t k = down ? i : v.size() - 1 - i;
                    comp_.notes.push_back({b0 + hits[h] + 0.03 * double(i), 0.6, double(v[k]),
                                           humanVel(vel * (h == 0 ? 1.0 : 0.75))});
                }
            }
        }
    }

    // ---------------------------------------------------------------- drums

    void drumBar(int bar, int energy, bool fill) {
        // Energy 0 is silence, even for a fill; 1 gives the light form of the groove and 2 or more
        // the full one. Apart from the waltz, the full grooves place hits after beat 3, so they
        // belong to songs with four beats a bar.
        if (energy <= 0) return;
        const double b0 = bar * s_.beats;
        auto hit = [&](double at, Drum d, double v) { drums_.push_back({b0 + at, d, humanVel(v)}); };
        const bool full = energy >= 2;
        switch (s_.groove) {
        case Groove::soft:
            hit(0, Drum::kick, 0.8);
            if (full) hit(2.5, Drum::kick, 0.55);
            hit(2, full ? Drum::snare : Drum::rim, full ? 0.45 : 0.5);
            for (int i = 0; i < 8; ++i) hit(i * 0.5, Drum::hatClosed, (i % 2 ? 0.18 : 0.3) * (full ? 1.2 : 0.8));
            break;
        case Groove::backbeat:
            hit(0, Drum::kick, 0.9);
            hit(2, Drum::kick, full ? 0.75 : 0.6);
            if (full) hit(1.5, Drum::kick, 0.5);
            hit(1, full ? Drum::snare : Drum::rim, full ? 0.6 : 0.45);
            hit(3, full ? Drum::snare : Drum::rim, full ? 0.6 : 0.45);
            // At full energy the last eighth of every second bar is an open hi-hat, which leads
            // into the next pair of bars.
            for (int i = 0; i < 8; ++i) hit(i * 0.5, (full && i == 7 && bar % 2) ? Drum::hatOpen : Drum::hatClosed, i % 2 ? 0.2 : 0.32);
            break;
        case Groove::halfTime:
            hit(0, Drum::kick, 0.9);
            if (full) hit(2.75, Drum::kick, 0.5);
            if (full) hit(2, Drum::clap, 0.55);
            for (int i = 0; i < 8; ++i) hit(i * 0.5, full ? Drum::hatClosed : Drum::shaker, i % 2 ? 0.2 : 0.3);
            break;
        case Groove::waltz:
            hit(0, full ? Drum::kick : Drum::tomLow, full ? 0.75 : 0.55);
            hit(1, Drum::brush, 0.45);
            hit(2, Drum::brush, 0.4);
            if (full)
                for (int i = 0; i < 6; ++i) hit(i * 0.5, Drum::hatClosed, i % 2 ? 0.12 : 0.2);
            break;
        case Groove::shuffle:
            hit(0, Drum::kick, 0.7);
            if (full) hit(2, Drum::kick, 0.55);
            hit(1, Drum::brush, full ? 0.6 : 0.45);
            hit(3, Drum::brush, full ? 0.6 : 0.45);
            for (int i = 0; i < 8; ++i)
                if (full || i % 2 == 0 || i == 5) hit(i * 0.5, Drum::hatClosed, i % 2 ? 0.16 : 0.28);
            break;
        case Groove::tribal:
            hit(0, full ? Drum::kick : Drum::tomLow, 0.8);
            hit(1.5, Drum::tom, 0.45);
            if (full) {
                hit(2.5, Drum::kick, 0.6);
                hit(3, Drum::tomLow, 0.5);
                hit(3.5, Drum::tom, 0.4);
                hit(2, Drum::clap, 0.35);
            }
            for (int i = 0; i < (full ? 16 : 8); ++i) hit(i * (full ? 0.25 : 0.5), Drum::shaker, i % 2 ? 0.18 : 0.3);
            break;
        case Groove::drive:
            for (int i = 0; i < 4; ++i) hit(i, Drum::kick, full ? 0.8 : 0.55);
            if (full) {
                hit(1, Drum::clap, 0.5);
                hit(3, Drum::snare, 0.55);
            }
            for (int i = 0; i < 8; ++i)
                hit(i * 0.5, (i % 2 && full) ? Drum::hatOpen : Drum::hatClosed, i % 2 ? (full ? 0.16 : 0.26) : 0.18);
            break;
        case Groove::sparse:
            hit(0, Drum::kick, 0.7);
            if (full) hit(2.75, Drum::kick, 0.45);
            hit(2, Drum::rim, full ? 0.45 : 0.3);
            if (full)
                for (int i = 0; i < 8; ++i) hit(i * 0.5, Drum::shaker, i % 2 ? 0.12 : 0.2);
            break;
        }
        // Four sixteenths over the last beat, rising from 0.30 to 0.54, added on top of the
        // groove. In 4/4 they fall on 3, 3.25, 3.5 and 3.75.
        if (fill) {
            const bool toms = s_.groove == Groove::tribal || s_.groove == Groove::waltz || s_.groove == Groove::sparse;
            const double from = s_.beats - 1;
            for (int i = 0; i < 4; ++i) {
                const Drum d = toms ? (i < 2 ? Drum::tom : Drum::tomLow) : (s_.groove == Groove::shuffle ? Drum::brush : Drum::snare);
                hit(from + i * 0.25, d, 0.3 + 0.08 * i);
            }
        }
    }

    // ---------------------------------------------------------------- arrangement

    const std::vector<int>& chordsFor(char section) const {
        switch (section) {
        case 'I': return s_.intro;
        case 'B': return s_.chorus;
        case 'C': return s_.bridge;
        // Also answers for 'O', so the bar before the outro already sees the verse chords that the
        // outro plays.
        default: return s_.verse;
        }
    }

    // Walks through the form section by section and writes every part on the beat grid, then adds
    // the final chord. The voicing memory runs on across sections, so the bars have to be written
    // in order.
    void arrange() {
        lead_ = {&s_.lead, -0.05, 0.35, {}};
        counter_ = {&s_.counter, 0.35, 0.45, {}};
        pad_ = {&s_.pad, 0.0, 0.55, {}};
        bass_ = {&s_.bass, 0.0, 0.05, {}};
        arp_ = {&s_.arp, -0.4, 0.45, {}};
        comp_ = {&s_.comp, 0.3, 0.35, {}};

        // The melody's centre as a degree: octave 3 gives 21, which with tonic 38 is MIDI note 74.
        const int home = 7 * s_.leadOctave;
        melodies_['A'] = makeMelody(home, s_.density);
        // The chorus starts two degrees higher and is busier than the verse; the bridge below
        // starts three lower with half the density.
        melodies_['B'] = makeMelody(home + 2, std::min(1.0, s_.density + 0.15));
        melodies_['C'] = makeMelody(home - 3, s_.density * 0.5);

        std::map<char, int> seen;
        int bar = 0;
        for (std::size_t si = 0; si < form_.size(); ++si) {
            const char sec = form_[si];
            // 0 on the first hearing. It drives the drum energy, the second voice and the melody's
            // variation.
            const int occurrence = seen[sec]++;
            const int bars = sec == 'I' ? introBars_ : sec == 'O' ? outroBars_ : s_.sectionBars;
            const std::vector<int>& chords = chordsFor(sec == 'O' ? 'A' : sec);
            // 'E' means nothing follows; it differs from every section letter.
            const char next = si + 1 < form_.size() ? form_[si + 1] : 'E';
            const bool last = si + 1 == form_.size();

            int energy = 0;
            // Verses alternate light and full drums, starting light: 1, 2, 1, 2.
            if (sec == 'A') energy = occurrence == 0 ? 1 : (occurrence % 2 ? 2 : 1);
            if (sec == 'B') energy = 2;
            if (sec == 'C') energy = 1;
            if (sec == 'O') energy = 1;

            for (int b = 0; b < bars; ++b) {
                const int root = chords[std::size_t(b) % chords.size()];
                // The chord after this bar, looked up in the next section at a boundary, so the
                // bass leads across it. After the last bar that is degree 0, the final tonic
                // chord.
                const int nextRoot = b + 1 < bars ? chords[std::size_t(b + 1) % chords.size()]
                                                  : (last ? 0 : chordsFor(next)[0]);
                const int at = bar + b;
                const double rise = double(b) / bars;  // through the intro, things grow
                const double padVel = sec == 'I' ? 0.5 + 0.25 * rise : sec == 'B' ? 0.75 : 0.65;
                padBar(at, root, padVel);
                // The first half of the bridge has neither arpeggio nor drums; both return halfway
                // and build towards the next section.
                const bool arpHere = sec != 'C' || b >= bars / 2;
                if (arpHere) arpBar(at, root, sec == 'I' ? 0.45 + 0.3 * rise : sec == 'B' ? 0.8 : 0.65);
                if (s_.compStyle != CompStyle::none && sec != 'I') compBar(at, root, sec == 'B' ? 0.7 : 0.55);
                // The bass joins halfway through the intro and keeps to the simple style in the
                // intro, bridge and outro.
                if (sec != 'I' || b >= bars / 2) bassBar(at, root, nextRoot, sec == 'I' ? 0.6 : 0.9, sec == 'I' || sec == 'C' || sec == 'O');
                int e = energy;
                // The intro has drums only in its last bar, where the fill then announces the
                // first section. The lines after it silence the start of the first verse, half the
                // bridge and the end of the outro.
                if (sec == 'I') e = b == bars - 1 ? 1 : 0;
                if (sec == 'C' && b < bars / 2) e = 0;
                if (sec == 'A' && occurrence == 0 && b < 2) e = 0;
                if (sec == 'O' && b >= bars / 2) e = 0;
                // A fill needs drums to be playing, and is left out before the bridge and the
                // outro, where the music calms down.
                const bool fill = b == bars - 1 && e >= 1 && !last && next != 'C' && next != 'O';
                drumBar(at, e, fill);
            }

            if (sec == 'A' || sec == 'B') {
                std::vector<Ev> tune;
                phrase(tune, melodies_[sec], bar, bars, chords, home, sec == 'B' ? 0.85 : 0.75, occurrence);
                for (const Ev& e : tune) lead_.notes.push_back({e.beat, e.len, e.pitch, humanVel(e.vel)});
                // A returning section gets a second voice: an octave below in the verses, a
                // third below (in the scale) in the choruses.
                if (s_.hasCounter && (occurrence >= 1 || sec == 'B')) {
                    for (const Ev& e : tune) {
                        // Going back to degrees keeps the second voice in the scale: two degrees
                        // down is a major or minor third as the scale demands.
                        const int d = degreeOf(int(e.pitch));
                        const double p = sec == 'B' ? pitch(d - 2) : e.pitch - 12;
                        counter_.notes.push_back({e.beat, e.len, p, humanVel(e.vel * 0.6)});
                    }
                }
            } else if (sec == 'C') {
                std::vector<Ev> tune;
                phrase(tune, melodies_['C'], bar, bars, chords, home - 3, 0.7, occurrence);
                // The bridge has a single voice, played by the counter instrument if the song has
                // one, for a change of colour.
                for (const Ev& e : tune) (s_.hasCounter ? counter_ : lead_).notes.push_back(e);
            } else if (sec == 'O') {
                std::vector<Ev> tune;
                phrase(tune, melodies_['A'], bar, bars, chords, home, 0.6, 0);
                // The verse tune returns softly and stops halfway through the outro, leaving the
                // accompaniment to end the song.
                for (const Ev& e : tune)
                    if (e.beat < (bar + bars / 2) * s_.beats) lead_.notes.push_back(e);
            }
            bar += bars;
        }
        // The final tonic chord rings out.
        const double end = bar * s_.beats;
        // 2.4 seconds, expressed in beats because notes are stored that way. The last 1.2 seconds
        // remain for the notes and the reverb to die away.
        const double ring = (kTail - 1.2) * bpm_ / 60.0;
        std::vector<int> v = voicing(0, padVoicing_, 52, 71);
        for (int p : v) pad_.notes.push_back({end, ring, double(p), 0.6});
        bass_.notes.push_back({end, ring, double(bassPitch(0)), 0.8});
        lead_.notes.push_back({end, ring, double(pitch(7 * s_.leadOctave)), 0.55});
        if (s_.arpStyle != ArpStyle::none) arp_.notes.push_back({end, ring, double(pitch(7 * s_.arpOctave)), 0.6});
        drums_.push_back({end, Drum::kick, 0.5});
    }

    // ---------------------------------------------------------------- mastering

    std::vector<std::int16_t> master(Mix& mix) {
        const std::size_t n = mix.frames();
        // Take out any offset the drums left behind.
        for (auto* ch : {&mix.l, &mix.r}) {
            double x1 = 0, y1 = 0;
            // A high-pass filter at about 20 Hz: a constant offset decays to nothing while audible
            // bass passes. Each channel starts with its own cleared memory.
            const double a = std::exp(-kTwoPi * 20 / rate_);
            for (float& v : *ch) {
                const double y = v - x1 + a * y1;
                x1 = v;
                y1 = y;
                v = float(y);
            }
        }
        double sum = 0;
        for (std::size_t i = 0; i < n; ++i) sum += double(mix.l[i]) * mix.l[i] + double(mix.r[i]) * mix.r[i];
        const double rms = std::sqrt(sum / (2.0 * double(n)));
        // Brings the average level of both channels together to -16.5 dB. Silence keeps a gain of
        // 1, which avoids a division by zero.
        const double gain = rms > 0 ? dbGain(-16.5) / rms : 1.0;
        // A look-ahead limiter: the gain each sample needs, the least of it over a window around
        // the sample, then averaged over half that window, never exceeds what any sample needs.
        const double ceiling = dbGain(-1.5);
        std::vector<double> need(n);
        for (std::size_t i = 0; i < n; ++i) {
            // The louder channel decides for both, so limiting does not shift the stereo image.
            // With a ceiling of 0.84, a peak of 1.2 needs a gain of 0.7.
            const double peak = std::max(std::abs(mix.l[i]), std::abs(mix.r[i])) * gain;
            need[i] = peak > ceiling ? ceiling / peak : 1.0;
        }
        const std::size_t w = std::size_t(0.02 * rate_);
        std::vector<double> low(n);
        // Holds sample indices whose needs increase from front to back, so the front is the least
        // in the window. Each index enters and leaves once, which keeps the search linear in the
        // song's length.
        std::deque<std::size_t> q;
        for (std::size_t i = 0; i < n + w; ++i) {
            if (i < n) {
                while (!q.empty() && need[q.back()] >= need[i]) q.pop_back();
                q.push_back(i);
            }
            // The result lags by w samples: at step i it belongs to sample i - w, whose window
            // reaches w samples either way. That is why the loop runs w steps past the end.
            if (i >= w) {
                const std::size_t c = i - w;
                while (q.front() + 2 * w < i) q.pop_front();
                low[c] = need[q.front()];
            }
        }
        // Must not exceed w: every value averaged for a sample then comes from a window that
        // contains that sample, so none is above what it needs, nor is their average.
        const std::size_t h = w / 2;
        std::vector<double> smooth(n);
        // Running sums give each average by one subtraction instead of adding up the window anew.
        std::vector<double> prefix(n + 1, 0.0);
        for (std::size_t i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + low[i];
        for (std::size_t i = 0; i < n; ++i) {
            // At both ends the window is cut short, and dividing by its real length keeps the gain
            // from sagging there.
            const std::size_t a = i >= h ? i - h : 0, b = std::min(n, i + h + 1);
            smooth[i] = (prefix[b] - prefix[a]) / double(b - a);
        }
        std::vector<std::int16_t> out(n * 2);
        const std::size_t fadeIn = std::size_t(0.02 * rate_), fadeOut = std::size_t(1.0 * rate_);
        for (std::size_t i = 0; i < n; ++i) {
            double g = gain * smooth[i];
            if (i < fadeIn) g *= double(i) / fadeIn;
            // Over the last second a half cosine falls from 1 to almost 0; the start rises in a
            // straight line over 20 ms. Both only lower the gain, so the limiter's result still
            // holds.
            if (i + fadeOut > n) g *= 0.5 - 0.5 * std::cos(kPi * double(n - i) / fadeOut);
            for (int c = 0; c < 2; ++c) {
                // Catches rounding in the averages. The ceiling is below 1, so scaling by 32767
                // cannot overflow 16 bits.
                const double v = std::clamp((c ? mix.r[i] : mix.l[i]) * g, -ceiling, ceiling);
                out[i * 2 + std::size_t(c)] = std::int16_t(std::lround(v * 32767.0));
            }
        }
        return out;
    }

    // A copy, so the caller's sheet may go away; the parts point to the instruments in here.
    SongSheet s_;
    double rate_;
    std::size_t frames_;
    Rng rng_;
    std::string form_;
    int totalBars_ = 0, introBars_ = 4, outroBars_ = 4;
    double bpm_ = 0;
    Part lead_, counter_, pad_, bass_, arp_, comp_;
    std::vector<DrumHit> drums_;
    std::map<char, Melody> melodies_;
    // The last chord each instrument played, empty before the first; voicing() reads and replaces
    // it.
    std::vector<int> padVoicing_, compVoicing_;
};

}  // namespace music
