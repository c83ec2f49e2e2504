// The game's sounds, made by additive synthesis: sums of sine partials and filtered noise under
// envelopes. Everything is deterministic (fixed noise seeds), so a clip sounds the same every run.
#include "platform/audio/Audio.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <numbers>

namespace ct {

namespace {

constexpr double kRate = AudioClip::kSampleRate;
constexpr double kTwoPi = 2 * std::numbers::pi;

using Samples = std::vector<float>;

// Used for buffer sizes, note offsets and clip lengths alike, so equal times round to equal sample
// counts.
size_t sampleCount(double seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }

// Note 69 is 440 Hz and 12 semitones double it: 81 gives 880 Hz, 60 about 261.6 Hz.
double midiToHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

class Noise {
public:
    // A xorshift state of 0 would stay 0 for good, so seed 0 is replaced by 1.
    explicit Noise(uint32_t seed) : m_state(seed ? seed : 1) {}
    float next() { // white, -1..1
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return static_cast<float>(m_state) / 2147483648.0f - 1.0f;
    }
    float uniform(float lo, float hi) { return lo + (next() * 0.5f + 0.5f) * (hi - lo); }

private:
    uint32_t m_state;
};

class OnePole { // low-pass
public:
    // The share of the gap to the input that is closed per sample. A higher cutoff brings it
    // nearer 1, so the output follows faster changes.
    explicit OnePole(double cutoffHz) : m_a(1 - std::exp(-kTwoPi * cutoffHz / kRate)) {}
    float operator()(float x) { return m_y += static_cast<float>(m_a) * (x - m_y); }

private:
    double m_a;
    float m_y = 0;
};

// Attack to 1, exponential decay (tau 0: none), and a cosine release over the last `release`
// seconds of `length`.
struct Envelope {
    double attack = 0.005;
    double tau = 0;
    double length = 1;
    double release = 0.02;
    // The decay counts from t = 0, not from the end of the attack, so with a tau the peak stays a
    // little under 1. Halfway through the release the cosine factor is 0.5, and it reaches 0 at
    // the end, which avoids a click.
    double at(double t) const {
        if (t < 0 || t >= length) return 0;
        double g = attack > 0 ? std::min(1.0, t / attack) : 1.0;
        if (tau > 0) g *= std::exp(-t / tau);
        double left = length - t;
        if (release > 0 && left < release) g *= 0.5 - 0.5 * std::cos(std::numbers::pi * left / release);
        return g;
    }
};

struct Partial {
    // Whole ratios blend into one pitch; fractional ones such as 2.69 sound like metal or a bell.
    double ratio; // of the note's frequency
    double amp;
    double tau = 0; // its own extra decay (0: none)
};

// Adds a note of the given partials. The pitch glides exponentially from f0 to f1 over the note;
// vibrato is (rate Hz, depth as a frequency fraction). With wrap, samples past the end land at the
// start, which makes a loop seamless.
struct Note {
    double start = 0;
    // An f1 of 0 means no glide: addNote then holds f0.
    double f0 = 440, f1 = 0;
    double amp = 1;
    Envelope env;
    // The default is a plain sine at the note's own frequency.
    std::vector<Partial> partials{{1, 1}};
    double vibRate = 0, vibDepth = 0;
};

void addNote(Samples& out, const Note& n, bool wrap = false) {
    const double f1 = n.f1 > 0 ? n.f1 : n.f0;
    const size_t count = sampleCount(n.env.length);
    const size_t begin = sampleCount(n.start);
    // Phase is summed sample by sample for each partial. With a gliding or wavering pitch, working
    // it out from t and the current frequency alone would bend the pitch wrongly.
    std::vector<double> phase(n.partials.size(), 0.0);
    for (size_t i = 0; i < count; ++i) {
        size_t at = begin + i;
        if (at >= out.size()) {
            if (!wrap) break;
            // A 0.02 s note starting at 1.99 s in a 2 s loop puts its second half at the loop's
            // head.
            at %= out.size();
        }
        double t = static_cast<double>(i) / kRate;
        // Equal times cover equal musical intervals: a glide from 320 to 1150 Hz passes about 607
        // Hz halfway, not 735.
        double f = n.f0 * std::pow(f1 / n.f0, t / n.env.length);
        if (n.vibDepth > 0) f *= 1 + n.vibDepth * std::sin(kTwoPi * n.vibRate * t);
        double e = n.env.at(t) * n.amp, s = 0;
        for (size_t k = 0; k < n.partials.size(); ++k) {
            const Partial& p = n.partials[k];
            double pf = f * p.ratio;
            // Checked per sample, so a partial may fall silent for only part of a glide.
            if (pf >= kRate * 0.45) continue; // keep below Nyquist
            phase[k] += kTwoPi * pf / kRate;
            double a = p.amp * (p.tau > 0 ? std::exp(-t / p.tau) : 1.0);
            s += a * std::sin(phase[k]);
        }
        // Adds to what is there, so notes overlap freely. Sums may pass 1 until normalized scales
        // the clip.
        out[at] += static_cast<float>(s * e);
    }
}

// A burst of noise shaped by a low-pass (and optionally a high-pass: the input minus its low-pass).
void addNoise(Samples& out, double start, const Envelope& env, double amp, double lowpassHz, double highpassHz,
              uint32_t seed, bool wrap = false) {
    Noise noise(seed);
    // With no high-pass asked for, the 1 only gives the unused filter a valid cutoff.
    OnePole lp(lowpassHz), hp(highpassHz > 0 ? highpassHz : 1);
    const size_t count = sampleCount(env.length), begin = sampleCount(start);
    for (size_t i = 0; i < count; ++i) {
        size_t at = begin + i;
        if (at >= out.size()) {
            if (!wrap) break;
            at %= out.size();
        }
        float x = lp(noise.next());
        // Taking away the slow part of the already low-passed noise leaves the band between the
        // two cutoffs.
        if (highpassHz > 0) x -= hp(x);
        out[at] += static_cast<float>(x * amp * env.at(static_cast<double>(i) / kRate));
    }
}

// Band-limited odd-harmonic (square-like) and all-harmonic (saw-like) partial sets, softened.
std::vector<Partial> squareish(int upTo, double soften = 1) {
    std::vector<Partial> p;
    // The amplitude is 1/k^soften: squareish(7, 1.6) gives harmonics 1, 3, 5 and 7 at about 1,
    // 0.17, 0.08 and 0.04.
    for (int k = 1; k <= upTo; k += 2) p.push_back({double(k), 1.0 / std::pow(k, soften)});
    return p;
}
std::vector<Partial> sawish(int upTo, double soften = 1) {
    std::vector<Partial> p;
    for (int k = 1; k <= upTo; ++k) p.push_back({double(k), 1.0 / std::pow(k, soften)});
    return p;
}

// Makes a loop seamless by crossfading its head with what was rendered past its end.
Samples loopCrossfade(const Samples& longer, size_t length, size_t fade) {
    // `longer` must hold at least length + fade samples, and fade may not exceed length. Output
    // sample 0 is longer[length], the sample that follows the loop's last one, so the repeat runs
    // on without a jump.
    Samples out(longer.begin(), longer.begin() + static_cast<std::ptrdiff_t>(length));
    for (size_t i = 0; i < fade; ++i) {
        double x = static_cast<double>(i) / static_cast<double>(fade);
        // The squares of the two gains add up to 1, which keeps the loudness of unrelated noise
        // steady through the fade.
        double in = std::sin(0.5 * std::numbers::pi * x), outGain = std::cos(0.5 * std::numbers::pi * x);
        out[i] = static_cast<float>(longer[i] * in + longer[length + i] * outGain);
    }
    return out;
}

Samples normalized(Samples s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::abs(v));
    // A silent clip is left as it is, which avoids dividing by 0.
    if (m > 0)
        for (float& v : s) v *= peak / m;
    return s;
}

// --- the clips ---

Samples click() {
    Samples s(sampleCount(0.025));
    // The braces follow the order of Note's fields: start, f0, f1, amp, then the envelope as
    // attack, tau, length and release, then the partials and vibrato.
    addNote(s, {0, 1900, 1500, 1, {0.0005, 0.005, 0.025, 0.004}, {{1, 1}, {2.1, 0.3}}});
    addNoise(s, 0, {0.0002, 0.002, 0.01, 0.002}, 0.4, 9000, 800, 11);
    return normalized(s, 0.5f);
}

Samples pickup() {
    Samples s(sampleCount(0.18));
    addNote(s, {0, 520, 1100, 1, {0.003, 0.07, 0.17, 0.03}, {{1, 1}, {2, 0.25}, {3, 0.1}}});
    // Starts at 0.06 and lasts 0.12, so it ends exactly with the 0.18 s buffer.
    addNote(s, {0.06, 1100, 1300, 0.5, {0.003, 0.05, 0.12, 0.03}, {{1, 1}, {2, 0.2}}});
    return normalized(s, 0.6f);
}

Samples sizzle() {
    const double len = 2.0, fadeLen = 0.06;
    const size_t n = sampleCount(len), fade = sampleCount(fadeLen);
    // The extra 0.06 s past the loop's end is what loopCrossfade blends into the head.
    Samples hiss(n + fade);
    Noise noise(23);
    OnePole lp(6500), hp(1800);
    for (size_t i = 0; i < hiss.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        float x = lp(noise.next());
        x -= hp(x);
        // Whole cycles over the loop, so the swell lines up at the seam.
        double swell = 0.75 + 0.15 * std::sin(kTwoPi * 3.0 * t) + 0.1 * std::sin(kTwoPi * 0.5 * t);
        hiss[i] = static_cast<float>(x * swell);
    }
    Samples s = loopCrossfade(hiss, n, fade);
    // The pops are added after the crossfade. Done before it, those near the seam would be faded
    // or doubled.
    Noise pops(5);
    for (int i = 0; i < 50; ++i) { // fat crackling, wrapped around the loop
        double at = pops.uniform(0, static_cast<float>(len));
        addNoise(s, at, {0.0003, 0.004, 0.02, 0.003}, pops.uniform(0.4f, 1.2f), 5000, 600,
                 static_cast<uint32_t>(100 + i), true);
    }
    return normalized(s, 0.45f);
}

Samples ding() {
    Samples s(sampleCount(1.3));
    const std::vector<Partial> bell{{1, 1, 0.7}, {2, 0.4, 0.35}, {3, 0.2, 0.2}, {4.2, 0.12, 0.12}, {5.4, 0.06, 0.08}};
    // The envelope has tau 0, so the ring dies away through the partials' own decays, the high
    // ones first.
    addNote(s, {0, 1046.5, 0, 1, {0.002, 0, 1.3, 0.2}, bell});
    return normalized(s, 0.6f);
}

Samples burn() {
    Samples s(sampleCount(0.9));
    addNote(s, {0, 220, 85, 1, {0.01, 0.35, 0.9, 0.15}, sawish(24, 1.2), 9, 0.02});
    addNoise(s, 0, {0.005, 0.12, 0.5, 0.1}, 1.2, 1500, 200, 31);
    return normalized(s, 0.55f);
}

Samples trash() {
    Samples s(sampleCount(0.5));
    addNote(s, {0, 140, 55, 1, {0.002, 0.08, 0.3, 0.05}, {{1, 1}, {2, 0.2}}});
    const std::vector<Partial> metal{{1, 1}, {2.69, 0.6}, {5.26, 0.35}};
    const double hits[] = {0.0, 0.09, 0.17};
    const double amps[] = {0.5, 0.35, 0.2};
    for (int i = 0; i < 3; ++i) {
        // The three hits rise in pitch, 420, 455 and 490 Hz, while getting quieter. The last ends
        // at 0.42 s, inside the buffer.
        addNote(s, {hits[i], 420.0 + 35 * i, 0, amps[i], {0.001, 0.04, 0.25, 0.05}, metal});
        addNoise(s, hits[i], {0.001, 0.015, 0.06, 0.01}, amps[i] * 0.8, 4000, 500, static_cast<uint32_t>(41 + i));
    }
    return normalized(s, 0.6f);
}

Samples coins() {
    Samples s(sampleCount(0.75));
    auto ping = [&](double at, double hz, double amp, double tau, double length) {
        addNote(s, {at, hz, 0, amp, {0.001, tau, length, 0.03}, squareish(7, 1.6)});
    };
    ping(0.0, 987.77, 0.8, 0.05, 0.09);   // B5
    // Begins 0.02 s before the first ping ends, so there is no gap between them.
    ping(0.07, 1318.51, 1.0, 0.25, 0.65); // E6
    ping(0.2, 1975.5, 0.3, 0.12, 0.5);    // a glint above
    return normalized(s, 0.55f);
}

const std::vector<Partial> kSoft{{1, 1}, {2, 0.18}, {3, 0.11}, {5, 0.04}};

Samples win() {
    Samples s(sampleCount(1.85));
    const int notes[] = {72, 76, 79};
    // C5, E5 and G5, 0.13 s apart. The top C and the chord under it follow at 0.39, the fourth
    // step, and end at 1.84 of 1.85 seconds.
    for (int i = 0; i < 3; ++i) addNote(s, {0.13 * i, midiToHz(notes[i]), 0, 0.8, {0.008, 0.25, 0.3, 0.05}, kSoft});
    addNote(s, {0.39, midiToHz(84), 0, 1, {0.008, 0.7, 1.45, 0.3}, kSoft, 5.5, 0.004});
    for (int note : {60, 64, 67}) addNote(s, {0.39, midiToHz(note), 0, 0.3, {0.03, 0.8, 1.45, 0.35}, kSoft});
    return normalized(s, 0.6f);
}

Samples lose() {
    Samples s(sampleCount(1.95));
    const std::vector<Partial> brass = sawish(8, 1.4);
    const int notes[] = {67, 66, 65};
    // Three falling semitones, each 0.33 s long in a 0.35 s step, which leaves a short gap. The
    // last note starts at 1.05, the fourth step, and sags by a semitone.
    for (int i = 0; i < 3; ++i) addNote(s, {0.35 * i, midiToHz(notes[i]), 0, 0.8, {0.02, 0, 0.33, 0.06}, brass});
    addNote(s, {1.05, midiToHz(64), midiToHz(63), 0.9, {0.02, 0.9, 0.9, 0.3}, brass, 5, 0.015});
    return normalized(s, 0.45f);
}

Samples music() {
    constexpr double kBeat = 0.5; // 120 beats a minute, 8 bars of 4
    // 32 beats of 0.5 s make 16 s, the length given for this clip in makers(); a new tempo or bar
    // count has to change both. The melody's beats must add up to 32 as well.
    const double len = 32 * kBeat;
    Samples s(sampleCount(len));
    // Melody: (beats, midi note; 0 rests).
    const std::pair<double, int> melody[] = {
        {0.5, 67}, {0.5, 72}, {1, 76},   {0.5, 74}, {0.5, 76}, {1, 79}, // C
        {1, 81},   {0.5, 79}, {0.5, 76}, {1, 72},   {1, 76},            // Am
        {0.5, 77}, {0.5, 81}, {1, 84},   {0.5, 81}, {0.5, 79}, {1, 77}, // F
        {1.5, 79}, {0.5, 77}, {0.5, 76}, {0.5, 74}, {1, 71},            // G
        {0.5, 76}, {0.5, 79}, {1, 84},   {0.5, 83}, {0.5, 81}, {1, 79}, // C
        {0.5, 76}, {0.5, 81}, {1, 84},   {0.5, 83}, {0.5, 81}, {1, 76}, // Am
        {0.5, 77}, {0.5, 76}, {0.5, 74}, {0.5, 77}, {1, 81},   {1, 79}, // F
        {1, 74},   {0.5, 71}, {0.5, 74}, {1, 79},   {1, 0},             // G
    };
    const std::vector<Partial> lead{{1, 1}, {2, 0.35}, {3, 0.15}, {4, 0.08}};
    double beat = 0;
    for (auto [beats, note] : melody) {
        if (note > 0)
            addNote(s,
                    {beat * kBeat, midiToHz(note), 0, 0.55, {0.01, 0.45, beats * kBeat * 0.92, 0.04}, lead, 5, 0.003},
                    true);
        // Rests move the time on too.
        beat += beats;
    }
    struct Chord {
        int bass;
        int tones[3];
    };
    // One chord a bar, in step with the melody's rows: a bass note and the three tones of the
    // stab.
    const Chord chords[8] = {{48, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {57, 60, 65}}, {43, {59, 62, 67}},
                             {48, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {57, 60, 65}}, {43, {59, 62, 67}}};
    const std::vector<Partial> pluck{{1, 1}, {2, 0.5, 0.15}, {3, 0.2, 0.08}};
    const std::vector<Partial> stab{{1, 1}, {2, 0.3, 0.05}};
    // Semitones above the bass note for the four beats: root, fifth, octave, fifth. On 48 that is
    // 48, 55, 60, 55.
    const int walk[4] = {0, 7, 12, 7};
    // Goes up with each shaker hit, so the 64 bursts use seeds 200 to 263 and none repeats
    // another's noise.
    uint32_t seed = 200;
    for (int bar = 0; bar < 8; ++bar) {
        const Chord& c = chords[bar];
        for (int b = 0; b < 4; ++b) {
            // Beat index 3 of bar index 2 falls at (8 + 3) * 0.5 = 5.5 s.
            double t = (bar * 4 + b) * kBeat;
            addNote(s, {t, midiToHz(c.bass + walk[b]), 0, 0.55, {0.005, 0.25, kBeat * 0.9, 0.05}, pluck}, true);
            for (int tone : c.tones) // offbeat stabs
                addNote(s, {t + kBeat / 2, midiToHz(tone), 0, 0.12, {0.004, 0.09, kBeat * 0.45, 0.04}, stab}, true);
            if (b % 2 == 0) // soft kick on 1 and 3
                addNote(s, {t, 110, 45, 0.45, {0.002, 0.07, 0.2, 0.04}, {{1, 1}}}, true);
            for (int e = 0; e < 2; ++e) // shaker on the eighths, leaning on the offbeat
                addNoise(s, t + e * kBeat / 2, {0.002, 0.018, 0.07, 0.02}, e ? 0.16 : 0.08, 9000, 4000, seed++, true);
        }
    }
    return normalized(s, 0.5f);
}

Samples tick() {
    const double len = 4.0;
    Samples s(sampleCount(len));
    for (int i = 0; i < 8; ++i) {
        // High on even ticks, low on odd ones. Eight ticks make four whole pairs, so the
        // alternation carries on across the loop.
        double hz = i % 2 ? 1800 : 2500;
        addNote(s, {0.5 * i, hz, 0, 1, {0.0005, 0.008, 0.05, 0.005}, {{1, 1}, {2.7, 0.4}}}, true);
        addNoise(s, 0.5 * i, {0.0002, 0.002, 0.01, 0.002}, 0.5, 8000, 1500, static_cast<uint32_t>(60 + i), true);
    }
    return normalized(s, 0.5f);
}

Samples pour() {
    const double len = 1.6;
    Samples s(sampleCount(len));
    addNoise(s, 0, {0.08, 0, len, 0.3}, 1.0, 900, 150, 71);
    Noise bubbles(9);
    for (int i = 0; i < 45; ++i) {
        // Each bubble draws start, pitch, length and loudness from one generator in this order;
        // reordering the draws changes the sound. The latest start is 1.25 s, so even the longest
        // bubble fits.
        double at = bubbles.uniform(0.05f, static_cast<float>(len - 0.35));
        double hz = bubbles.uniform(300, 900);
        double dur = bubbles.uniform(0.006f, 0.016f);
        // The pitch rises to 1.7 times its start, and the release scales with the length so that
        // the shortest bubbles still fade out.
        addNote(s, {at, hz, hz * 1.7, bubbles.uniform(0.15f, 0.4f), {0.001, 0, dur, dur * 0.4}});
    }
    return normalized(s, 0.5f);
}

Samples pop() {
    Samples s(sampleCount(0.13));
    addNote(s, {0, 320, 1150, 1, {0.002, 0.03, 0.13, 0.03}, {{1, 1}, {2, 0.15}}});
    return normalized(s, 0.6f);
}

Samples whoosh() {
    const double len = 0.45;
    Samples s(sampleCount(len));
    Noise noise(81);
    double low = 0, band = 0; // state-variable filter
    for (size_t i = 0; i < s.size(); ++i) {
        double x = static_cast<double>(i) / static_cast<double>(s.size());
        double hump = std::sin(std::numbers::pi * x);
        // The band's centre sweeps from 400 Hz up to 2600 in the middle and back; a quarter of the
        // way in it is 1500. The loudness follows the same curve.
        double centre = 400 + 2200 * hump * hump;
        double f = 2 * std::sin(std::numbers::pi * centre / kRate), q = 0.6;
        // Here q is the damping: a larger value widens the band and weakens the resonance. `band`
        // is updated before `low`, which uses the new value.
        double high = noise.next() - low - q * band;
        band += f * high;
        low += f * band;
        s[i] = static_cast<float>(band * hump * hump);
    }
    return normalized(s, 0.5f);
}

Samples error() {
    Samples s(sampleCount(0.38));
    addNote(s, {0, 180, 0, 1, {0.004, 0, 0.14, 0.02}, squareish(21, 1.1)});
    // Slightly lower than the first buzz, after a 0.06 s gap.
    addNote(s, {0.2, 170, 0, 1, {0.004, 0, 0.16, 0.03}, squareish(21, 1.1)});
    return normalized(s, 0.35f); // dense buzz: a lower peak for the same loudness
}

Samples footstep(double thumpHz, double lowpassHz, uint32_t seed) {
    Samples s(sampleCount(0.14));
    // The thump drops to 60% of its pitch, for instance from 95 to 57 Hz, under a short scuff of
    // noise.
    addNote(s, {0, thumpHz, thumpHz * 0.6, 1, {0.002, 0.03, 0.14, 0.03}});
    addNoise(s, 0, {0.001, 0.025, 0.12, 0.03}, 1.5, lowpassHz, 60, seed);
    return normalized(s, 0.5f);
}

Samples walkstep(double thumpHz, double lowpassHz, uint32_t seed) {
    Samples s(sampleCount(0.09));
    addNote(s, {0, thumpHz, thumpHz * 0.7, 1, {0.002, 0.02, 0.08, 0.02}});
    addNoise(s, 0, {0.001, 0.015, 0.07, 0.02}, 1.2, lowpassHz, 60, seed);
    return normalized(s, 0.4f);
}

Samples timeup() {
    Samples s(sampleCount(1.3));
    const std::vector<Partial> beep = squareish(9, 1.5);
    for (int i = 0; i < 3; ++i) addNote(s, {0.25 * i, 880, 0, 1, {0.003, 0, 0.15, 0.02}, beep});
    // The fourth step of the 0.25 s rhythm, higher and longer; it ends exactly at 1.3 s.
    addNote(s, {0.75, 1174.7, 0, 1, {0.003, 0.5, 0.55, 0.12}, beep});
    return normalized(s, 0.4f);
}

struct Maker {
    std::string name;
    // Has to match the length of the buffer that `make` returns: AudioClip::samples() cuts a
    // longer one and pads a shorter one with silence, which would spoil a loop.
    double seconds; // the clip's length, known before it is made
    std::function<Samples()> make;
};

const std::vector<Maker>& makers() {
    static const std::vector<Maker> list = {
        {"click", 0.025, click},
        {"pickup", 0.18, pickup},
        {"sizzle", 2.0, sizzle},
        {"ding", 1.3, ding},
        {"burn", 0.9, burn},
        {"trash", 0.5, trash},
        {"coins", 0.75, coins},
        {"win", 1.85, win},
        {"lose", 1.95, lose},
        {"music", 16.0, music},
        {"tick", 4.0, tick},
        {"pour", 1.6, pour},
        {"pop", 0.13, pop},
        {"whoosh", 0.45, whoosh},
        {"error", 0.38, error},
        {"footstep1", 0.14, [] { return footstep(95, 450, 91); }},
        {"footstep2", 0.14, [] { return footstep(78, 650, 92); }},
        {"timeup", 1.3, timeup},
        // Walking pace: shorter and lighter than the footsteps above.
        {"walkstep1", 0.09, [] { return walkstep(120, 900, 93); }},
        {"walkstep2", 0.09, [] { return walkstep(105, 1100, 94); }},
    };
    return list;
}

} // namespace

// Names come in the order of makers(), gathered once on the first call.
const std::vector<std::string>& builtinClipNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Maker& m : makers()) out.push_back(m.name);
        return out;
    }();
    return names;
}

// Returns the same clip for each call with a given name. The cache holds a strong reference, so a
// clip once handed out stays alive with its samples; an unknown name gives null and is not cached.
AudioClipPtr builtinClip(const std::string& name) {
    static std::mutex mutex;
    static std::map<std::string, AudioClipPtr, std::less<>> cache;
    std::lock_guard lock(mutex);
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    for (const Maker& m : makers()) {
        if (m.name != name) continue;
        // Passes the maker along without calling it here; samples() runs it on first use.
        auto clip = std::make_shared<const AudioClip>(name, sampleCount(m.seconds), m.make);
        cache.emplace(name, clip);
        return clip;
    }
    return nullptr;
}

} // namespace ct
