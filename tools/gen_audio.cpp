// Synthesises the game's sound effects and its ten songs as WAV files.
//
//   gen_audio OUT_DIR effects     the eight effects, OUT_DIR/assets/audio/<name>.wav
//   gen_audio OUT_DIR song N      song N (1..10), OUT_DIR/assets/audio/music/songN.WAV
//
// Effects are mono 44.1 kHz, songs stereo 22.05 kHz, all 16-bit PCM, each exactly as long as
// the game's playlist expects. Everything is seeded, so the same sources give the same bytes.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "NumberOption.h"
#include "music/Compose.h"
#include "music/Effects.h"

using namespace music;
namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------- the band

Instrument fm(double gain, Adsr env, double ratio, double index, double indexDecay, double floor) {
    // Fields not set here stay as Instrument starts them. The helpers return by value, so a caller
    // can add extras such as tremolo to its own copy.
    Instrument i;
    i.kind = Kind::fm;
    i.gain = gain;
    i.env = env;
    i.ratio = ratio;
    i.index = index;
    i.indexDecay = indexDecay;
    i.indexFloor = floor;
    return i;
}
Instrument epiano() {
    Instrument i = fm(0.2, {0.004, 0.9, 0.25, 0.35}, 1, 2.2, 0.35, 0.3);
    i.tremolo = 0.12;
    return i;
}
// In FM a ratio that is not whole, like 3.5, puts the partials off the harmonic series and gives a
// bell its clang. The ratio of 2 in softBell stays harmonic and sounds rounder.
Instrument bell() { return fm(0.16, {0.002, 1.1, 0.0, 0.8}, 3.5, 2.0, 0.5, 0.2); }
Instrument softBell() { return fm(0.2, {0.01, 0.8, 0.15, 0.6}, 2, 1.2, 0.6, 0.15); }
Instrument fmBass() { return fm(0.3, {0.005, 0.4, 0.6, 0.1}, 1, 1.5, 0.15, 0.2); }

Instrument pluck(double gain, double sustain, double brightness) {
    Instrument i;
    i.kind = Kind::pluck;
    i.gain = gain;
    i.sustain = sustain;
    i.brightness = brightness;
    // Only the release is set in the envelope; the sustain argument goes to the instrument's own
    // sustain field, not to env.
    i.env.r = 0.2;
    return i;
}
Instrument mallet(double gain, double ring, double tremolo) {
    Instrument i;
    i.kind = Kind::mallet;
    i.gain = gain;
    i.ring = ring;
    i.tremolo = tremolo;
    return i;
}
Instrument additive(double gain, std::vector<double> partials, Adsr env, double vibrato, double breath = 0) {
    Instrument i;
    i.kind = Kind::additive;
    i.gain = gain;
    i.partials = std::move(partials);
    i.env = env;
    i.vibratoDepth = vibrato;
    i.breath = breath;
    return i;
}
Instrument flute() { return additive(0.2, {1, 0.35, 0.12, 0.05}, {0.06, 0.5, 0.85, 0.2}, 12, 0.12); }
Instrument ocarina() { return additive(0.2, {1, 0.05, 0.2}, {0.04, 0.4, 0.8, 0.15}, 8, 0.05); }
Instrument organ() { return additive(0.06, {1, 0.6, 0.0, 0.3, 0.0, 0.15, 0.0, 0.1}, {0.08, 0.5, 0.9, 0.4}, 0); }
Instrument glassPad() {
    Instrument i = additive(0.05, {1, 0.5, 0.3, 0.2, 0.1}, {0.9, 2.0, 0.85, 1.2}, 4);
    i.tremolo = 0.1;
    return i;
}
Instrument subBass() { return additive(0.32, {1, 0.25, 0.06}, {0.01, 0.4, 0.8, 0.12}, 0); }

// Six of the eight arguments are plain doubles, so a swapped pair still compiles. The order is
// gain, oscillators, detune, cutoff, the cutoff's envelope amount and decay, q, then the envelope.
Instrument subtractive(double gain, int oscillators, double detune, double cutoff, double cutoffEnv, double cutoffDecay,
                       double q, Adsr env) {
    Instrument i;
    i.kind = Kind::subtractive;
    i.gain = gain;
    i.oscillators = oscillators;
    i.detuneCents = detune;
    i.cutoff = cutoff;
    i.cutoffEnv = cutoffEnv;
    i.cutoffDecay = cutoffDecay;
    i.q = q;
    i.env = env;
    return i;
}
// The cutoff is a parameter because the songs vary it: song 5 uses 900, song 8 uses 500, and songs
// 1 and 10 keep 700.
Instrument warmPad(double cutoff = 700) { return subtractive(0.06, 3, 10, cutoff, 0.8, 1.2, 0.7, {0.7, 1.5, 0.8, 1.0}); }
Instrument synthBass() { return subtractive(0.24, 1, 0, 350, 3, 0.12, 1.2, {0.005, 0.3, 0.6, 0.1}); }
Instrument squareLead() {
    Instrument i = subtractive(0.12, 1, 0, 1800, 1, 0.2, 0.9, {0.01, 0.3, 0.7, 0.15});
    i.squareMix = 1;
    i.vibratoDepth = 10;
    return i;
}
Instrument sawLead() {
    Instrument i = subtractive(0.11, 2, 6, 1500, 0.8, 0.3, 0.8, {0.03, 0.4, 0.75, 0.25});
    i.vibratoDepth = 12;
    return i;
}
Instrument synthPluck() { return subtractive(0.12, 2, 8, 600, 5, 0.08, 1.4, {0.003, 0.25, 0.0, 0.15}); }

// ---------------------------------------------------------------- the songs

// Data sizes the playlist is timed against.
constexpr std::size_t kSongBytes[10] = {15775732, 12875376, 7094296, 11934792, 8953576,
                                        12666048, 8587944,  10547068, 12280896, 11259792};

// Expects n from 1 to 10, which main checks; any other value would fall into the default case and
// get song 10. Fields a case does not name stay as SongSheet starts them.
SongSheet songSheet(int n) {
    SongSheet s;
    // Seeds run from 1001 to 1010, so each song has its own, and a rerun of one song starts from
    // the same seed.
    s.seed = 1000 + std::uint64_t(n);
    switch (n) {
    case 1:  // D dorian, an easy walk up the first ledges: electric piano over a rolling pluck.
        // The commas join the assignments into one statement, run from left to right. The tonics
        // are MIDI note numbers: 38 mod 12 is 2, and two semitones above C is D.
        s.tonic = 38, s.scale = kDorian, s.bpm = 92;
        s.intro = {0, 3, 0, 3}, s.verse = {0, 3, 0, 3, 2, 6, 3, 3}, s.chorus = {2, 6, 3, 0, 2, 6, 4, 0}, s.bridge = {1, 4, 2, 6};
        s.form = "AABABCAB", s.density = 0.5;
        s.lead = epiano(), s.counter = flute(), s.pad = warmPad(), s.bass = subBass(), s.arp = pluck(0.3, 0.9, 0.5);
        s.arpStyle = ArpStyle::upDown, s.arpRate = 2, s.bassStyle = BassStyle::rootFifth, s.groove = Groove::soft;
        s.drumGain = 0.7;
        break;
    case 2:  // A minor, slow and wide: bells over glass, marimba underneath, half-time beat.
        s.tonic = 45, s.scale = kAeolian, s.bpm = 72;
        s.intro = {0, 5, 0, 5}, s.verse = {0, 5, 2, 6}, s.chorus = {5, 6, 0, 0, 5, 6, 4, 4}, s.bridge = {3, 4, 5, 6};
        s.form = "ABCB", s.density = 0.35, s.leadOctave = 2;
        s.lead = bell(), s.counter = mallet(0.25, 1.6, 0.25), s.pad = glassPad(), s.bass = synthBass(),
        s.arp = mallet(0.3, 0.7, 0);
        s.arpStyle = ArpStyle::broken, s.bassStyle = BassStyle::whole, s.groove = Groove::halfTime;
        s.room = 0.88, s.wet = 1.1;
        break;
    case 3:  // F lydian, bright and quick: flute and running marimba.
        s.tonic = 41, s.scale = kLydian, s.bpm = 112;
        s.intro = {0, 1, 0, 1}, s.verse = {0, 1, 5, 2}, s.chorus = {5, 4, 0, 1}, s.bridge = {2, 5, 1, 4};
        s.form = "ABA", s.density = 0.6;
        s.lead = flute(), s.counter = mallet(0.22, 0.9, 0), s.pad = glassPad(), s.bass = pluck(0.45, 0.8, 0.2),
        s.arp = mallet(0.26, 0.6, 0);
        s.arpStyle = ArpStyle::up, s.arpRate = 4, s.bassStyle = BassStyle::rootFifth, s.groove = Groove::backbeat;
        s.drumGain = 0.65;
        break;
    case 4:  // E minor waltz: harp, organ and flute, brushes.
        // Three beats a bar go with the waltz bass and waltz groove chosen below, so change them
        // together. At 132 bpm a bar lasts 3 * 60 / 132, about 1.36 s.
        s.tonic = 40, s.scale = kAeolian, s.bpm = 132, s.beats = 3;
        s.intro = {0, 5, 0, 5}, s.verse = {0, 5, 2, 6, 0, 3, 4, 4}, s.chorus = {5, 6, 2, 2, 3, 4, 0, 0}, s.bridge = {3, 6, 2, 5};
        s.form = "AABABCAB", s.density = 0.45;
        s.lead = flute(), s.counter = pluck(0.28, 1.4, 0.6), s.pad = organ(), s.bass = subBass(), s.arp = pluck(0.28, 1.4, 0.55);
        s.arpStyle = ArpStyle::up, s.arpRate = 2, s.bassStyle = BassStyle::waltz, s.groove = Groove::waltz;
        break;
    case 5:  // G mixolydian, the fastest: square lead, pulsing bass, four on the floor.
        s.tonic = 43, s.scale = kMixolydian, s.bpm = 124;
        s.intro = {0, 6, 3, 0}, s.verse = {0, 6, 3, 0}, s.chorus = {3, 0, 6, 0, 3, 0, 4, 4}, s.bridge = {4, 3, 6, 6};
        s.form = "AABCB", s.density = 0.65;
        s.lead = squareLead(), s.counter = sawLead(), s.pad = warmPad(900), s.bass = synthBass(), s.arp = synthPluck();
        s.arpStyle = ArpStyle::broken, s.arpRate = 2, s.bassStyle = BassStyle::pulse, s.groove = Groove::drive;
        s.drumGain = 0.75;
        break;
    case 6:  // C minor, the stillest: soft bells, a harp far away, a slow pulse.
        s.tonic = 36, s.scale = kAeolian, s.bpm = 64;
        s.intro = {0, 5, 0, 5}, s.verse = {0, 5, 6, 0, 0, 5, 3, 4}, s.chorus = {3, 0, 5, 4}, s.bridge = {5, 6, 2, 2};
        s.form = "ABC", s.density = 0.3;
        s.lead = softBell(), s.counter = flute(), s.pad = glassPad(), s.bass = subBass(), s.arp = pluck(0.22, 1.6, 0.4);
        s.arpStyle = ArpStyle::upDown, s.arpRate = 2, s.arpOctave = 1, s.bassStyle = BassStyle::whole, s.groove = Groove::sparse;
        s.room = 0.9, s.wet = 1.25, s.drumGain = 0.7;
        break;
    case 7:  // B flat, swung: vibraphone tune, electric piano comping, walking bass, brushes.
        s.tonic = 46, s.scale = kIonian, s.bpm = 104, s.swing = 0.08, s.sevenths = true;
        s.intro = {0, 5, 1, 4}, s.verse = {0, 5, 1, 4}, s.chorus = {3, 2, 1, 4, 3, 2, 5, 4}, s.bridge = {2, 5, 1, 4};
        s.form = "AABACAB", s.density = 0.55, s.leadOctave = 2;
        s.lead = mallet(0.32, 1.4, 0.3), s.counter = flute(), s.pad = glassPad(), s.bass = pluck(0.5, 0.7, 0.25),
        s.comp = epiano();
        // Must follow the line that assigns s.pad, which would otherwise overwrite it. It takes
        // glassPad from 0.05 down to 0.03.
        s.pad.gain = 0.03;
        // Song 7 gives no arp instrument, so the arp style is none and the comp instrument with
        // its stabs takes that part. Choosing another arp style here would also call for an s.arp.
        s.arpStyle = ArpStyle::none, s.compStyle = CompStyle::stabs, s.bassStyle = BassStyle::walking, s.groove = Groove::shuffle;
        break;
    case 8:  // E phrygian, dark and rhythmic: marimba ostinato, toms and shaker, a reedy lead.
        s.tonic = 40, s.scale = kPhrygian, s.bpm = 84;
        s.intro = {0, 1, 0, 1}, s.verse = {0, 1, 0, 1, 6, 5, 1, 0}, s.chorus = {5, 6, 0, 0, 3, 6, 1, 1}, s.bridge = {3, 2, 1, 0};
        s.form = "ABCB", s.density = 0.45;
        s.lead = sawLead(), s.counter = bell(), s.pad = warmPad(500), s.bass = synthBass(), s.arp = mallet(0.3, 0.6, 0);
        s.arpStyle = ArpStyle::ostinato, s.arpRate = 2, s.bassStyle = BassStyle::syncopated, s.groove = Groove::tribal;
        s.drumGain = 0.75;
        break;
    case 9:  // E flat, open and airy: an ocarina's pentatonic tune over strummed nylon strings.
        s.tonic = 39, s.scale = kIonian, s.bpm = 94, s.pentatonic = true;
        s.intro = {0, 3, 0, 3}, s.verse = {0, 4, 5, 3}, s.chorus = {3, 4, 0, 5, 3, 4, 0, 0}, s.bridge = {5, 2, 3, 4};
        s.form = "AABCB", s.density = 0.5;
        s.lead = ocarina(), s.counter = mallet(0.22, 1.4, 0.25), s.pad = organ(), s.bass = fmBass(), s.comp = pluck(0.18, 0.6, 0.45);
        s.pad.gain = 0.04;
        s.arpStyle = ArpStyle::none, s.compStyle = CompStyle::strum, s.bassStyle = BassStyle::rootFifth, s.groove = Groove::halfTime;
        break;
    // Adding a song means giving 10 its own case, and extending kSongBytes and the range in main
    // along with it.
    default:  // 10: F sharp dorian, driving: sixteenth-note synth arpeggio, syncopated bass.
        s.tonic = 42, s.scale = kDorian, s.bpm = 108;
        s.intro = {0, 3, 0, 3}, s.verse = {0, 2, 6, 3}, s.chorus = {3, 4, 0, 0, 3, 6, 2, 2}, s.bridge = {4, 3, 2, 6};
        s.form = "ABABCB", s.density = 0.6, s.leadOctave = 2;
        s.lead = sawLead(), s.counter = squareLead(), s.pad = warmPad(), s.bass = synthBass(), s.arp = synthPluck();
        // Brings squareLead from 0.12 to 0.08, under the 0.11 of the sawLead that carries the
        // tune.
        s.counter.gain = 0.08;
        s.arpStyle = ArpStyle::up, s.arpRate = 4, s.bassStyle = BassStyle::syncopated, s.groove = Groove::backbeat;
        break;
    }
    return s;
}

// ---------------------------------------------------------------- WAV files

void put16(std::vector<char>& b, unsigned v) {
    // Low byte first, whatever the machine's own order: 0x1234 goes out as 34 12.
    b.push_back(char(v & 255));
    b.push_back(char((v >> 8) & 255));
}
void put32(std::vector<char>& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// The canonical 44-byte header, then the samples, little-endian.
void writeWav(const fs::path& path, const std::vector<std::int16_t>& samples, unsigned channels, unsigned rate) {
    fs::create_directories(path.parent_path());
    // size() counts single 16-bit values over all channels, not frames, so the byte count is twice
    // that, with no factor for the channels.
    const std::uint32_t data = std::uint32_t(samples.size() * 2);
    std::vector<char> b;
    b.reserve(44 + data);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out the 8 bytes of the tag and of this field itself: 44 + data - 8.
    put32(b, 36 + data);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // Length of the format fields that follow, up to the data tag: 2 + 2 + 4 + 4 + 2 + 2.
    put32(b, 16);
    put16(b, 1);  // linear PCM
    put16(b, channels);
    put32(b, rate);
    // Bytes per second: 22050 * 2 * 2 for a song and 44100 * 1 * 2 for an effect, 88200 in both
    // cases.
    put32(b, rate * channels * 2);
    put16(b, channels * 2);
    put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(b, data);
    // The cast to unsigned keeps the two's complement bits, so -2 becomes 0xFFFE and is written as
    // FE FF.
    for (std::int16_t s : samples) put16(b, std::uint16_t(s));
    std::ofstream f(path, std::ios::binary);
    f.write(b.data(), std::streamsize(b.size()));
    // A file that failed to open leaves the stream in a failed state, so the write does nothing
    // and this one test reports both cases.
    if (!f) throw std::runtime_error("cannot write " + path.string());
}

void levels(const char* name, const std::vector<std::int16_t>& s) {
    double peak = 0, sum = 0;
    for (std::int16_t v : s) {
        peak = std::max(peak, std::abs(double(v)));
        sum += double(v) * v;
    }
    // The floor of 1 keeps log10 away from zero, so silence reads as about -90.31 dBFS. The rms
    // takes 10 * log10 because its mean is of squares. No newline is printed, since main finishes
    // the line.
    std::printf("%s: peak %.2f dBFS, rms %.2f dBFS", name, 20 * std::log10(std::max(peak, 1.0) / 32768.0),
                10 * std::log10(std::max(sum / double(s.size()), 1.0) / (32768.0 * 32768.0)));
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const bool effects = args.size() == 2 && args[1] == "effects";
    const bool song = args.size() == 3 && args[1] == "song";
    if (!effects && !song) {
        std::fprintf(stderr, "usage: gen_audio OUT_DIR effects | gen_audio OUT_DIR song N\n");
        return tools::kUsageStatus;
    }
    // Stays 0 on the effects path, which returns before n is used.
    int n = 0;
    if (song) {
        try {
            // The range keeps n - 1 inside the ten entries of kSongBytes.
            n = int(tools::wholeNumberOption("song", args[2], 1, 10));
        } catch (const tools::BadOption& e) {
            std::fprintf(stderr, "gen_audio: %s\n", e.what());
            // A bad number is caught here and ends with the usage status 2, apart from the general
            // handler below, which answers 1 for a failure while making or writing the sound.
            return tools::kUsageStatus;
        }
    }
    try {
        const fs::path audio = fs::path(args[0]) / "assets" / "audio";
        if (effects) {
            for (const EffectRecipe& e : effectRecipes()) {
                // Recipes give their size in data bytes; mono 16-bit sound has 2 bytes a sample,
                // so half of that is the sample count handed to make.
                const std::vector<std::int16_t> s = finishEffect(e.make(e.dataBytes / 2));
                writeWav(audio / (e.name + ".wav"), s, 1, unsigned(kEffectRate));
            }
            return 0;
        }
        // A stereo 16-bit frame takes 4 bytes, so song 1's 15775732 bytes are 3943933 frames,
        // about 178.9 s at 22050 a second.
        Composer c(songSheet(n), kSongBytes[n - 1] / 4, 22050);
        const std::vector<std::int16_t> s = c.render();
        const std::string name = "song" + std::to_string(n);
        writeWav(audio / "music" / (name + ".WAV"), s, 2, 22050);
        levels(name.c_str(), s);
        // Completes the line that levels left open. Tempo, form and bar counts are asked of the
        // Composer, not taken from the sheet.
        std::printf(", %.1f bpm, form %s (intro %d bars, outro %d)\n", c.bpm(), c.form().c_str(), c.introBars(),
                    c.outroBars());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gen_audio: %s\n", e.what());
        return 1;
    }
}
