#include "platform/audio_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/audio_analysis.h"
#include "platform/builtin_synth.h"
#include "platform/peak_limiter.h"
#include "platform/soundfont.h"
#include "platform/virtual_clock.h"
#include "support/midi_matchers.h"

namespace lumor::test {

namespace {

constexpr int kPeriod = 128;
constexpr TimeUs kStreamStart = 1'000'000;  // the clock's time when the stream starts

std::unique_ptr<BuiltinSynth> drySynth() {
    SynthConfig c;
    c.soundFont = kTimGM6mbPath;
    c.chorus = false;
    c.reverb = false;
    std::string problem;
    auto s = BuiltinSynth::create(c, problem);
    EXPECT_TRUE(s) << problem;
    return s;
}

// Plays the part of the sound device: each callback runs at the clock time of the
// stream frame it starts with (plus any jitter), and the left channel is kept.
struct Driver {
    VirtualClock clock;
    AudioEngine engine{clock, kPeriod};
    std::vector<float> left;

    static TimeUs timeOfFrame(long frame) {
        return kStreamStart + TimeUs(std::llround(frame * 1e6 / 44100));
    }
    void callback(TimeUs jitter = 0) {
        float block[kPeriod * 2];
        clock.set(timeOfFrame(long(left.size())) + jitter);
        engine.render(block, kPeriod);
        for (int i = 0; i < kPeriod; ++i) left.push_back(block[i * 2]);
    }
    void callbacks(int n) {
        for (int i = 0; i < n; ++i) callback();
    }
    // Sends at clock time t, as the UI thread would between two callbacks.
    void sendAt(TimeUs t, std::uint32_t m) {
        clock.set(t);
        engine.sendMidi(m);
    }
};

// Keeps every block the callback hands on.
struct CollectingTap : AudioTap {
    std::vector<float> seen;
    void tapBlock(const float* b, int frames) override {
        seen.insert(seen.end(), b, b + frames * 2);
    }
};

// The first frame of the step a message sent at time t must start at.
long expectedStep(TimeUs t) {
    const long frame = long(std::ceil(double(t - kStreamStart) * 44100 / 1e6 - 1e-9)) + kPeriod;
    return (frame + 63) / 64 * 64;
}

}  // namespace

TEST(AudioEngine, AppliesEachMessageOnePeriodBehindAtItsStep) {
    auto synth = drySynth();
    Driver d;
    d.engine.publishSynth(synth.get());
    d.callbacks(4);
    d.engine.sendMidi(msg(0xC0, 0, 0));
    // Sent at odd moments between callbacks; each note is silenced before the next.
    const std::vector<double> sendMs = {10.0, 61.3, 112.9, 163.51, 214.07, 265.99};
    for (double t : sendMs) {
        const TimeUs at = kStreamStart + TimeUs(t * 1000);
        while (Driver::timeOfFrame(long(d.left.size())) <= at) d.callback();
        d.sendAt(at, msg(0x90, 72, 120));
        d.callbacks(10);
        d.sendAt(Driver::timeOfFrame(long(d.left.size())) + 100, msg(0xB0, 120, 0));
        d.callbacks(4);
    }
    d.callbacks(4);
    const std::vector<long> onsets = findOnsets(d.left, 0.0f, 256);
    ASSERT_EQ(onsets.size(), sendMs.size());
    for (size_t i = 0; i < sendMs.size(); ++i) {
        const long step = expectedStep(kStreamStart + TimeUs(sendMs[i] * 1000));
        EXPECT_GE(onsets[i], step) << sendMs[i];
        EXPECT_LE(onsets[i], step + 8) << sendMs[i];
    }
    EXPECT_EQ(d.engine.clockResyncs(), 0u);
}

TEST(AudioEngine, JitterIsEasedInAndAStallReanchorsTheStreamClock) {
    Driver d;
    d.engine.publishNoSynth();
    d.callbacks(2);
    const double periodUs = kPeriod * 1e6 / 44100;
    // Callbacks arriving up to half a period early or late move the mapping by little.
    for (int i = 0; i < 200; ++i) d.callback(TimeUs((i % 2 ? 0.5 : -0.5) * periodUs));
    EXPECT_EQ(d.engine.clockResyncs(), 0u);
    const TimeUs now = Driver::timeOfFrame(long(d.left.size()));
    EXPECT_NEAR(double(d.engine.dueFrame(now)), double(d.left.size() + kPeriod), 0.5 * kPeriod);

    // The device stalls for a second: the stream clock is re-anchored on the next callback.
    const long frames = long(d.left.size());
    d.clock.set(Driver::timeOfFrame(frames) + 1'000'000);
    float block[kPeriod * 2];
    d.engine.render(block, kPeriod);
    EXPECT_EQ(d.engine.clockResyncs(), 1u);
    EXPECT_NEAR(double(d.engine.dueFrame(d.clock.now())), double(frames + kPeriod), 1.0);
}

TEST(AudioEngine, MessagesSentBeforeTheSynthIsReadyWaitAndThenTakeEffect) {
    auto render = [](bool programBeforeLoad, bool program) {
        auto synth = drySynth();
        Driver d;
        if (programBeforeLoad) d.sendAt(kStreamStart, msg(0xC0, 40, 0));
        d.callbacks(8);
        EXPECT_EQ(d.engine.eventsTaken(), 0u);
        d.engine.publishSynth(synth.get());
        d.callbacks(2);
        if (program && !programBeforeLoad)
            d.sendAt(Driver::timeOfFrame(long(d.left.size())), msg(0xC0, 40, 0));
        d.callbacks(2);
        d.sendAt(Driver::timeOfFrame(long(d.left.size())) + 500, msg(0x90, 67, 100));
        d.callbacks(100);
        return d.left;
    };
    const std::vector<float> before = render(true, true);
    EXPECT_EQ(before, render(false, true));
    EXPECT_NE(before, render(false, false));
}

TEST(AudioEngine, TheTapSeesEveryBlockAsRendered) {
    CollectingTap tap;
    VirtualClock clock;
    AudioEngine engine(clock, kPeriod);
    engine.publishNoSynth();
    // Each frame holds its own number (in steps the limiter lets through untouched).
    constexpr float kStep = 1.0f / 4096;
    auto buffer = std::make_unique<EffectBuffer>();
    for (int i = 0; i < 1000; ++i)
        buffer->samples.insert(buffer->samples.end(), {float(i) * kStep, -float(i) * kStep});
    engine.setTap(&tap);
    std::vector<float> out;
    for (int n : {128, 100, 28, 300}) {  // block sizes need not be whole steps
        clock.set(TimeUs(double(out.size() / 2) * 1e6 / 44100));
        std::vector<float> block(size_t(n) * 2);
        engine.render(block.data(), n);
        out.insert(out.end(), block.begin(), block.end());
        // Sent 1 ms into the stream, after the first callback: a person's, it starts at the
        // next callback's first frame, 128.
        if (buffer) {
            clock.set(1000);
            engine.playEffect(std::move(buffer));
        }
    }
    EXPECT_EQ(tap.seen, out);
    ASSERT_EQ(out.size(), 556u * 2);
    // The effect started there and ran on unbroken across the odd block sizes.
    EXPECT_EQ(out[127 * 2], 0.0f);
    EXPECT_EQ(out[128 * 2], 0.0f);
    EXPECT_EQ(out[129 * 2], kStep);
    EXPECT_EQ(out[555 * 2 + 1], -427 * kStep);
    engine.setTap(nullptr);
    std::vector<float> block(256);
    engine.render(block.data(), 128);
    EXPECT_EQ(tap.seen.size(), 556u * 2);
}

TEST(AudioEngine, TheLiveMixAndWhatTheRecorderTapsGoThroughTheLimiter) {
    CollectingTap tap;
    VirtualClock clock;
    AudioEngine engine(clock, kPeriod);
    engine.publishNoSynth();
    engine.setTap(&tap);
    // Half a second of a tone 13 dB over full scale.
    auto effect = std::make_unique<EffectBuffer>();
    for (int i = 0; i < 22050; ++i) {
        const float v = 4.5f * float(std::sin(i * 0.0627));
        effect->samples.insert(effect->samples.end(), {v, -0.5f * v});
    }
    std::vector<float> expected = effect->samples;
    PeakLimiter(44100).process(expected.data(), int(expected.size() / 2));
    clock.set(1000);
    engine.playEffect(std::move(effect));
    std::vector<float> out;
    std::vector<float> block(kPeriod * 2);
    for (int i = 0; i < 200; ++i) {
        clock.set(TimeUs(i * kPeriod * 1e6 / 44100));
        engine.render(block.data(), kPeriod);
        out.insert(out.end(), block.begin(), block.end());
    }
    EXPECT_EQ(tap.seen, out);
    for (float v : out) ASSERT_LE(std::abs(v), PeakLimiter::kCeiling);
    // Sent before the first callback, the effect starts with it, and from there the output is
    // the effect through the limiter.
    ASSERT_GE(out.size(), expected.size());
    EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + long(expected.size())), expected);
    engine.setTap(nullptr);
}

}  // namespace lumor::test
