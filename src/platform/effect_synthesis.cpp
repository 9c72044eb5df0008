/*
 * Builds the sounds sample by sample in doubles: a noise source or a few oscillators is shaped by
 * envelopes and filters, and the sum goes through finish(), which sets the level and interleaves
 * the channels. The small classes at the top carry state from one sample to the next, so their
 * next() or process() has to be called once per sample and in time order. Slow shapes such as
 * swells and fades are computed ahead with curve() and then read by sample index. Fixed seeds and
 * fixed orders of drawing make the result repeatable, so reordering draws from a generator changes
 * the sound.
 */
#include "platform/effect_synthesis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>

namespace lumor {

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

// A fixed-seed generator, so every installation writes the same files.
class Noise {
  public:
    // A xorshift state of 0 would stay 0 for ever. The multiplier is odd, so just one 32-bit seed
    // value leads to 0, and the small seeds used below are spread over the whole range.
    explicit Noise(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
    // Uniform in [-1, 1).
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Maps the 32-bit state to a signed level: 2147483648 becomes 0 and 4294967295 lands just
        // below 1.
        return double(state_) / 2147483648.0 - 1.0;
    }
    // Shifts next() from [-1, 1) to [0, 1) and then to [lo, hi). It uses up one draw, so adding a
    // call shifts the values that later calls get.
    double uniform(double lo, double hi) { return lo + (next() + 1) / 2 * (hi - lo); }

  private:
    std::uint32_t state_;
};

// A sine oscillator that turns a unit vector each sample: no sin() per sample.
class Sine {
  public:
    // (c_, s_) is the cosine and sine of the current angle; (cw_, sw_) is the same for the angle
    // of one sample. Turning is a multiplication of the two, by the angle-sum formulas.
    explicit Sine(double hz, double phase = 0) : c_(std::cos(phase)), s_(std::sin(phase)) {
        setHz(hz);
    }
    // Changes just the step, not the current angle, so the pitch can move in mid-sound without a
    // jump in the wave.
    void setHz(double hz) {
        const double w = kTwoPi * hz / kRate;
        cw_ = std::cos(w);
        sw_ = std::sin(w);
    }
    double next() {
        // The value is taken before the turn, so the first sample is sin(phase) itself.
        const double v = s_;
        turn();
        return v;
    }
    // Adds amp[i] times the next samples into out[i] for i in [from, to).
    void addTo(double* out, const double* amp, size_t from, size_t to) {
        // Works on local copies and writes them back at the end, so calls over neighbouring ranges
        // continue one unbroken wave, and next() can follow on from them.
        double c = c_, s = s_;
        const double cw = cw_, sw = sw_;
        for (size_t i = from; i < to; ++i) {
            out[i] += amp[i] * s;
            const double nc = c * cw - s * sw;
            s = s * cw + c * sw;
            c = nc;
        }
        c_ = c, s_ = s;
        // This loop does not advance count_, so the length is corrected once per call instead of
        // once per 4096 turns.
        renormalise();
    }

  private:
    void turn() {
        const double c = c_ * cw_ - s_ * sw_;
        s_ = s_ * cw_ + c_ * sw_;
        c_ = c;
        if (++count_ % 4096 == 0) renormalise();
    }
    // Keeps rounding from changing the level over many turns.
    void renormalise() {
        // Brings the vector back to length 1. Without this, tiny errors multiply up and the tone
        // slowly grows or fades.
        const double r = 1 / std::sqrt(c_ * c_ + s_ * s_);
        c_ *= r;
        s_ *= r;
    }
    double c_, s_, cw_ = 1, sw_ = 0;
    unsigned count_ = 0;
};

// exp(-t / seconds), one sample at a time.
class Decay {
  public:
    // The factor for one sample. After seconds * 44100 calls the value has fallen to 1/e, about
    // 0.37; the first call returns exactly 1. `seconds` must be above 0.
    explicit Decay(double seconds) : k_(std::exp(-1.0 / (seconds * kRate))) {}
    double next() {
        const double v = v_;
        v_ *= k_;
        return v;
    }

  private:
    double k_, v_ = 1;
};

// A second-order filter in the usual cookbook forms.
class Biquad {
  public:
    enum class Kind { LowPass, HighPass, BandPass };
    Biquad(Kind kind, double freq, double q) { set(kind, freq, q); }
    // Replaces the coefficients but keeps the past samples, so a filter can be retuned while it
    // runs, as the waves do every 32 samples.
    void set(Kind kind, double freq, double q) {
        // Holds the frequency between 10 Hz and 19845 Hz, short of half the sample rate, where the
        // formulas break down. q must be above 0, as alpha divides by it.
        const double w = kTwoPi * std::clamp(freq, 10.0, kRate * 0.45) / kRate;
        const double alpha = std::sin(w) / (2 * q);
        const double c = std::cos(w);
        double b0 = 0, b1 = 0, b2 = 0;
        switch (kind) {
            case Kind::LowPass:
                b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2;
                break;
            case Kind::HighPass:
                b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2;
                break;
            case Kind::BandPass:
                b0 = alpha, b1 = 0, b2 = -alpha;
                break;
        }
        const double a0 = 1 + alpha;
        // Divides everything by a0, so that process() needs no division. In the band-pass form the
        // gain at the centre frequency is 1, whatever q is.
        b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0, a1_ = -2 * c / a0, a2_ = (1 - alpha) / a0;
    }
    double process(double x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        // The order matters: the older value is moved along before the newer one overwrites it.
        x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
        return y;
    }

  private:
    double b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Rounds down: 0.004 s is 176.4 samples and gives 176. Negative times must not be passed, as the
// result is unsigned.
size_t framesOf(double seconds) { return size_t(seconds * kRate); }

// A slowly changing curve, worked out every 32 samples and joined by straight lines.
std::vector<double> curve(size_t frames, const std::function<double(double t)>& f) {
    constexpr size_t kEvery = 32;
    std::vector<double> out(frames);
    double* o = out.data();
    double a = f(0);
    for (size_t i = 0; i < frames; i += kEvery) {
        // The value at the far end of the block, which for the last block lies past the end of the
        // sound. With 66150 frames the last block starts at 66144 and f is asked for sample 66176,
        // so f must accept times slightly beyond the length.
        const double b = f(double(i + kEvery) / kRate);
        const double step = (b - a) / kEvery;
        const size_t end = std::min(frames, i + kEvery);
        double v = a;
        for (size_t k = i; k < end; ++k, v += step) o[k] = v;
        // The end of one line is the start of the next, so the curve has no steps and f runs once
        // per block. Detail shorter than 32 samples, about 0.7 ms, is lost.
        a = b;
    }
    return out;
}

double gaussian(double x) { return std::exp(-x * x); }

// 1 until the last `seconds`, then a straight fade to 0, so no file ends in a click.
std::vector<double> fadeOut(size_t frames, double seconds) {
    return curve(frames, [&](double t) {
        // For a 3 s sound with a 0.6 s fade this is 1 up to 2.4 s, 0.5 at 2.7 s and 0 at 3 s. The
        // clamp also covers the point past the end that curve() asks for.
        return std::clamp((double(frames) / kRate - t) / seconds, 0.0, 1.0);
    });
}

// An empty `right` means mono; otherwise it must be at least as long as `left`, whose length
// drives the loop.
SynthesisedSound finish(std::vector<double> left, std::vector<double> right = {}) {
    double top = 0;
    for (double v : left) top = std::max(top, std::abs(v));
    for (double v : right) top = std::max(top, std::abs(v));
    // One gain for both channels keeps their balance: a top of 1.7 on either side gives 0.5 for
    // both. Pure silence gets gain 0 instead of a division by zero.
    const double gain = top > 0 ? 0.85 / top : 0;
    SynthesisedSound s;
    s.channels = right.empty() ? 1 : 2;
    s.samples.reserve(left.size() * size_t(s.channels));
    for (size_t i = 0; i < left.size(); ++i) {
        s.samples.push_back(float(left[i] * gain));
        if (!right.empty()) s.samples.push_back(float(right[i] * gain));
    }
    return s;
}

}  // namespace

SynthesisedSound synthesiseClaps() {
    const size_t n = framesOf(1.5);
    // Each clap: three flutter bursts as the palms meet, then the main crack and its tail.
    std::vector<double> env(n, 0.0);
    const double starts[] = {0.03, 0.39, 0.75, 1.11};
    const double levels[] = {0.95, 0.85, 1.0, 0.9};
    auto burst = [&](double at, double level, double tau) {
        Decay d(tau);
        // After 12 tau the burst is down to about 0.000006 and can be dropped. The bound n is
        // needed too: the last crack starts at 1.137 s and would run to about 1.52 s, past the 1.5
        // s buffer.
        for (size_t i = framesOf(at); i < std::min(n, framesOf(at + 12 * tau)); ++i)
            env[i] += level * d.next();
    };
    for (int c = 0; c < 4; ++c) {
        // Bursts at 0, 9 and 18 ms, then the crack at 27 ms. They are added to env, not assigned,
        // because a crack's tail of 0.384 s still runs when the next clap begins.
        for (int b = 0; b < 3; ++b) burst(starts[c] + b * 0.009, 0.7 * levels[c], 0.0022);
        burst(starts[c] + 0.027, levels[c], 0.032);
    }
    Noise noise(1);
    Biquad body(Biquad::Kind::BandPass, 1100, 1.1);
    Biquad air(Biquad::Kind::BandPass, 2600, 1.5);
    std::vector<double> out(n);
    for (size_t i = 0; i < n; ++i) {
        const double x = noise.next();
        // Both filters get the same noise sample, so the two bands sound like one event. The
        // envelope is applied after them, which keeps the sharp starts from being smeared by the
        // filters.
        out[i] = env[i] * (body.process(x) * 1.6 + air.process(x) * 0.6);
    }
    return finish(out);
}

SynthesisedSound synthesiseThunder() {
    const size_t n = framesOf(3.0);
    struct Roll {
        double at, width, level;
    };
    const Roll rolls[] = {{0.25, 0.20, 1.0},
                          {0.65, 0.30, 0.8},
                          {1.15, 0.35, 0.9},
                          {1.70, 0.30, 0.55},
                          {2.20, 0.35, 0.35}};
    const std::vector<double> roll = curve(n, [&](double t) {
        double sum = 0;
        // A roll is a bell shape that drops to 1/e of its level at `width` from its centre.
        // Neighbours overlap: at 0.25 s the first gives 1.0 and the second still adds about 0.14.
        for (const Roll& r : rolls) sum += r.level * gaussian((t - r.at) / r.width);
        return sum;
    });
    const std::vector<double> fade = fadeOut(n, 0.6);
    Noise noise(2);
    Biquad crackFilter(Biquad::Kind::HighPass, 700, 0.7);
    Biquad low1(Biquad::Kind::LowPass, 180, 0.8);
    Biquad low2(Biquad::Kind::LowPass, 220, 0.7);
    Biquad mid(Biquad::Kind::BandPass, 450, 0.8);
    Decay rattleDecay(0.8), crackDecay(0.07);
    const size_t crackStart = framesOf(0.02);
    double brown = 0;
    std::vector<double> out(n);
    for (size_t i = 0; i < n; ++i) {
        const double x = noise.next();
        // Summing the noise favours low frequencies. The factor 0.995 lets old input leak away, so
        // the sum cannot wander beyond 20 (0.1 / 0.005).
        brown = brown * 0.995 + x * 0.1;
        const double rumble = low2.process(low1.process(brown)) * 6.0 * roll[i];
        const double rattle = mid.process(x) * 0.25 * roll[i] * rattleDecay.next();
        // Neither the filter nor crackDecay advances before crackStart, so the crack begins at its
        // full level there, about 20 ms in.
        const double crack = i < crackStart ? 0 : crackFilter.process(x) * crackDecay.next() * 1.3;
        out[i] = (rumble + rattle + crack) * fade[i];
    }
    return finish(out);
}

SynthesisedSound synthesiseGong() {
    // A dense cluster of inharmonic partials whose upper ones bloom after the strike, a
    // shimmering wash of noise, and a pitch that rises a little as the gong settles.
    const size_t n = framesOf(3.0);
    const double base = 150;
    const std::vector<double> glide =
        curve(n, [](double t) { return 1 + 0.04 * (1 - std::exp(-t / 0.5)); });
    std::vector<double> out(n, 0.0);
    Noise spread(33);
    for (int k = 0; k < 18; ++k) {
        // Partials sit about 0.61 of the base apart, moved by up to 0.12, from 150 Hz up to
        // roughly 1700 Hz. This draw and the one for `beat` alternate on one generator, so their
        // order fixes the pitch of all later partials.
        const double ratio = 1 + k * 0.61 + spread.uniform(-0.12, 0.12);
        const double level = 1.0 / (1 + 0.35 * k);
        const double decay = 2.4 / (1 + 0.12 * k);
        const double bloom = 0.05 + 0.04 * k;
        const double beat = spread.uniform(0.5, 3.0);
        const std::vector<double> amp = curve(n, [&](double t) {
            // Starts at 0.15 and rises to 1. `bloom` grows from 0.05 s to 0.73 s with k, so the
            // higher partials come in later, while their shorter `decay` makes them end sooner.
            const double swell = 1 - 0.85 * std::exp(-t / bloom);
            const double shimmer = 1 + 0.35 * std::sin(kTwoPi * beat * t + k);
            return level * std::exp(-t / decay) * swell * shimmer;
        });
        Sine partial(base * ratio);
        for (size_t i = 0; i < n; i += 64) {
            // The pitch is updated every 64 samples, which is fine enough for a 4 % rise (150 Hz
            // to about 156 Hz) and saves computing a sine and cosine per sample. addTo() carries
            // the angle over from block to block.
            partial.setHz(base * ratio * glide[i]);
            partial.addTo(out.data(), amp.data(), i, std::min(n, i + 64));
        }
    }
    const std::vector<double> fade = fadeOut(n, 0.4);
    Noise noise(3);
    Biquad thumpFilter(Biquad::Kind::LowPass, 300, 0.7);
    Biquad washFilter(Biquad::Kind::BandPass, 1800, 0.8);
    Decay washRise(0.3), washFall(0.9), thump(0.025);
    Sine flutter(6.3);
    for (size_t i = 0; i < n; ++i) {
        const double x = noise.next();
        // Ramps the partials up over 176 samples so they do not start with a click. The thump
        // stays outside this ramp and keeps its hard edge.
        const double attack = std::min(1.0, double(i) / framesOf(0.004));
        // One minus a decay rises from 0, and the second decay pulls it down again, so the wash
        // starts silent, swells and dies away.
        const double wash = washFilter.process(x) * 0.6 * (1 - washRise.next()) * washFall.next() *
                            (1 + 0.5 * flutter.next());
        out[i] = (out[i] * attack + wash + thumpFilter.process(x) * thump.next() * 3.0) * fade[i];
    }
    return finish(out);
}

SynthesisedSound synthesiseFlute() {
    struct Note {
        int midi;
        double seconds;
    };
    // G major pentatonic: sol la si re si la sol.
    const Note phrase[] = {{79, 0.28}, {81, 0.28}, {83, 0.28}, {86, 0.45},
                           {83, 0.28}, {81, 0.28}, {79, 0.75}};
    std::vector<double> starts;
    double length = 0;
    for (const Note& note : phrase) {
        starts.push_back(length);
        length += note.seconds;
    }
    const double lastStart = starts.back();
    // Leaves 50 ms after the last note, which the envelope uses for its final ramp to 0.
    length += 0.05;
    const size_t n = framesOf(length);
    // The breath: a soft start, a smooth dip for the tongue at each new note, and the
    // last note dying away.
    const std::vector<double> env = curve(n, [&](double t) {
        double e = std::min(1.0, t / 0.04);
        // Starts at 1 because the first note has the soft start instead. At a note's start the dip
        // leaves 0.45 of the level.
        for (size_t k = 1; k < starts.size(); ++k)
            e *= 1 - 0.55 * gaussian((t - starts[k]) / 0.012);
        if (t > lastStart + 0.35) e *= std::exp(-(t - lastStart - 0.35) / 0.15);
        return e * std::clamp((length - t) / 0.05, 0.0, 1.0);
    });
    Noise noise(4);
    Biquad breath(Biquad::Kind::BandPass, 2500, 0.8);
    Biquad chiffFilter(Biquad::Kind::BandPass, 4500, 1.2);
    Sine vibrato(5.5);
    std::vector<double> hz;
    // Note 69 is 440 Hz and 12 steps double it, so 79 gives about 784 Hz.
    for (const Note& note : phrase) hz.push_back(440.0 * std::pow(2.0, (note.midi - 69) / 12.0));
    double phase = 0;
    double freq = hz[0];
    std::vector<double> out(n);
    size_t note = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        while (note + 1 < starts.size() && t >= starts[note + 1]) ++note;
        const double u = t - starts[note];
        const double target = hz[note];
        // Closes 0.4 % of the gap per sample, a time constant of 250 samples or about 6 ms.
        freq += (target - freq) * 0.004;  // a quick slide from hole to hole
        // Vibrato sets in 0.12 s into a note and is full at 0.32 s, so a note of 0.28 s gets to
        // 0.8 of the full depth.
        const double depth = 0.006 * std::clamp((u - 0.12) / 0.2, 0.0, 1.0);
        // The angle is summed step by step, not computed from t, because the frequency keeps
        // moving and a product with t would jump. fmod keeps it small, so precision does not fall
        // with time.
        phase = std::fmod(phase + kTwoPi * freq * (1 + depth * vibrato.next()) / kRate, kTwoPi);
        const double s1 = std::sin(phase), c1 = std::cos(phase);
        // Harmonics 2, 3 and 4 come from the angle formulas on s1 and c1: 3s - 4s³ is the sine of
        // three times the angle and 2 * s2 * c2 that of four times. One sin and one cos serve the
        // whole tone.
        const double s2 = 2 * s1 * c1, c2 = 1 - 2 * s1 * s1;
        const double tone =
            s1 + 0.35 * s2 + 0.18 * (3 * s1 - 4 * s1 * s1 * s1) + 0.07 * (2 * s2 * c2);
        // The membrane's buzz: a little soft clipping adds its bright edge.
        const double buzzed = std::tanh(tone * 1.4) / 1.2;
        const double x = noise.next();
        // Filtered on every sample, even where chiff is 0, so the filter already carries running
        // noise when the next note starts.
        const double hiss = chiffFilter.process(x);
        const double chiff = u < 0.15 ? hiss * std::exp(-u / 0.02) * 0.3 : 0;
        out[i] = env[i] * (buzzed + breath.process(x) * 0.12 + chiff);
    }
    return finish(out);
}

SynthesisedSound synthesiseRisingWaves() {
    // Each wave swells with a darkening roar, breaks in a burst of hiss and washes back;
    // the right ear hears it a moment later, as if it ran along the shore.
    const size_t n = framesOf(3.0);
    struct Wave {
        double crest, level;
    };
    const Wave set[] = {{0.75, 0.45}, {1.65, 0.7}, {2.5, 1.0}};
    const std::vector<double> fade = fadeOut(n, 0.35);
    std::vector<double> channels[2];
    for (int ch = 0; ch < 2; ++ch) {
        const double lag = ch ? 0.06 : 0.0;
        const std::vector<double> swell = curve(n, [&](double t) {
            double s = 0.04;  // the sea is never quite still
            for (const Wave& w : set) {
                const double d = t - w.crest - lag;
                // A slow rise before the crest and a fast fall after it; both sides are 1 at d =
                // 0, so they meet without a step.
                s += w.level * (d < 0 ? gaussian(d / 0.32) : std::exp(-d / 0.12));
            }
            return s;
        });
        const std::vector<double> wash = curve(n, [&](double t) {
            double s = 0;
            for (const Wave& w : set) {
                const double d = t - w.crest - lag;
                // Nothing before the crest. The last factor starts at 0, so the hiss comes in over
                // about 20 ms and not with a click.
                if (d >= 0) s += w.level * std::exp(-d / 0.3) * (1 - std::exp(-d / 0.02));
            }
            return s;
        });
        // Different seeds give the two ears different noise, which makes the sound wide; the swell
        // and wash are the same shapes, 60 ms apart.
        Noise noise(10 + std::uint32_t(ch));
        Biquad body(Biquad::Kind::LowPass, 400, 0.7);
        Biquad foam(Biquad::Kind::HighPass, 3000, 0.7);
        Biquad foamBody(Biquad::Kind::BandPass, 1500, 0.6);
        std::vector<double>& out = channels[ch];
        out.resize(n);
        for (size_t i = 0; i < n; ++i) {
            // The water brightens as a wave rises.
            if (i % 32 == 0)
                body.set(Biquad::Kind::LowPass, 250 + 1200 * std::min(swell[i], 1.0), 0.7);
            const double x = noise.next();
            const double v = body.process(x) * swell[i] * 1.2 + foam.process(x) * wash[i] * 0.35 +
                             foamBody.process(x) * wash[i] * 0.5;
            out[i] = v * std::min(1.0, double(i) / framesOf(0.2)) * fade[i];
        }
    }
    return finish(channels[0], channels[1]);
}

SynthesisedSound synthesiseBell() {
    // The hum, prime, minor-third tierce, quint and nominal of a bell and its upper
    // partials, each a slowly beating pair, with a long decay.
    const size_t n = framesOf(3.0);
    struct Partial {
        double ratio, level, decay;
    };
    const Partial partials[] = {{0.50, 0.55, 2.8}, {1.00, 0.50, 2.2}, {1.19, 0.45, 1.8},
                                {1.50, 0.22, 1.4}, {2.00, 0.50, 1.3}, {2.52, 0.22, 0.9},
                                {2.66, 0.18, 0.8}, {3.01, 0.20, 0.7}, {4.17, 0.12, 0.45},
                                {5.43, 0.08, 0.3}};
    const double prime = 392;
    std::vector<double> out(n, 0.0);
    for (size_t k = 0; k < std::size(partials); ++k) {
        const Partial& p = partials[k];
        const double f = prime * p.ratio;
        // The second tone lies 0.4 Hz above the first for k = 0 and 1.75 Hz for k = 9, which is
        // the number of beats per second. Its start angle of k radians keeps the pairs from
        // beating in step.
        Sine a(f), b(f + 0.4 + 0.15 * double(k), double(k));
        Decay decay(p.decay);
        for (size_t i = 0; i < n; ++i)
            out[i] += p.level * (a.next() + 0.6 * b.next()) * decay.next();
    }
    const std::vector<double> fade = fadeOut(n, 0.3);
    Noise noise(5);
    Biquad strikeFilter(Biquad::Kind::BandPass, 3200, 1.0);
    Decay strike(0.006);
    for (size_t i = 0; i < n; ++i) {
        // The second tones mostly start away from 0, so the sum is ramped in over 88 samples. The
        // strike noise is added after the ramp to stay sharp.
        const double attack = std::min(1.0, double(i) / framesOf(0.002));
        out[i] =
            (out[i] * attack + strikeFilter.process(noise.next()) * strike.next() * 1.5) * fade[i];
    }
    return finish(out);
}

}  // namespace lumor
