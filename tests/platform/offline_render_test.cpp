#include "platform/offline_render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/audio_analysis.h"
#include "platform/soundfont.h"
#include "support/form_fixture.h"

namespace lumor::test {

namespace {

constexpr TimeUs ms(double v) { return TimeUs(v * 1000); }

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

RenderOptions dryTimGM() {
    RenderOptions o;
    o.soundFont = kTimGM6mbPath;
    o.chorus = false;
    o.reverb = false;
    o.tailSeconds = 0.5;
    return o;
}

}  // namespace

TEST(OfflineRender, NotesSoundAtTheirPitch) {
    struct Case {
        int note;
        double hz;
    } cases[] = {{60, 261.63}, {70, 466.16}};
    TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        const std::vector<TimedMidi> events = {{0, msg(0xC0, 0, 0)},
                                               {ms(10), msg(0x90, c.note, 100)},
                                               {ms(1500), msg(0x80, c.note, 0)}};
        std::string error;
        const std::string path = dir.path() + "pitch.wav";
        ASSERT_TRUE(renderToWav(events, {}, dryTimGM(), path, error)) << error;
        const Wav w = readWav(path);
        ASSERT_EQ(w.rate, 44100);
        ASSERT_EQ(w.channels, 2);
        // A steady stretch after the attack.
        const std::vector<float> left = w.left();
        const std::vector<float> part(left.begin() + 44100 * 3 / 10, left.begin() + 44100 * 7 / 10);
        const double hz = estimatePitch(part, w.rate);
        EXPECT_NEAR(cents(hz, c.hz), 0, 25) << hz << " Hz";
    }
}

TEST(OfflineRender, EveryNoteStartsAtTheFirstStepBoundaryAtOrAfterItsTime) {
    // Times that fall on, just after and just before 64-frame boundaries, and between.
    const std::vector<double> times = {0, 100.0, 251.3, 402.9, 553.5, 704.1, 855.78, 1001.45};
    std::vector<TimedMidi> events = {{0, msg(0xC0, 0, 0)}};
    for (double t : times) {
        events.push_back({ms(t), msg(0x90, 72, 120)});
        events.push_back(
            {ms(t + 60), msg(0xB0, 120, 0)});  // all sound off: silence before the next
    }
    TempFolder dir;
    std::string error;
    ASSERT_TRUE(renderToWav(events, {}, dryTimGM(), dir.path() + "onsets.wav", error)) << error;
    const Wav w = readWav(dir.path() + "onsets.wav");
    const std::vector<long> onsets = findOnsets(w.left(), 0.0f, 1000);
    ASSERT_EQ(onsets.size(), times.size());
    for (size_t i = 0; i < times.size(); ++i) {
        const long frame = long(std::ceil(times[i] * 44.1 - 1e-9));
        const long boundary = (frame + 63) / 64 * 64;
        EXPECT_GE(onsets[i], boundary) << times[i];
        EXPECT_LE(onsets[i], boundary + 8) << times[i];
    }
}

TEST(OfflineRender, TheSameSessionGivesTheSameBytes) {
    TempFolder dir;
    const std::string effect = dir.path() + "chime.wav";
    std::vector<float> tone(22050);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.3f * float(std::sin(double(i) * 0.05));
    writeWav(effect, 22050, 1, tone);
    std::vector<TimedMidi> events = {{0, msg(0xC0, 0, 0)}, {0, msg(0xC9, 0, 0)}};
    for (int k = 0; k < 40; ++k) {
        events.push_back({ms(37.3 * k), msg(0x90, 48 + k % 24, 90)});
        events.push_back({ms(37.3 * k + 5), msg(0x99, 36 + k % 10, 100)});
        events.push_back({ms(37.3 * k + 200), msg(0x80, 48 + k % 24, 0)});
    }
    const std::vector<TimedEffect> effects = {
        {ms(120.7), effect}, {ms(700), {}}, {ms(900.2), effect}};
    RenderOptions o;  // chorus and reverb on
    o.soundFont = kTimGM6mbPath;
    std::string error;
    ASSERT_TRUE(renderToWav(events, effects, o, dir.path() + "a.wav", error)) << error;
    ASSERT_TRUE(renderToWav(events, effects, o, dir.path() + "b.wav", error)) << error;
    const std::string a = readBytes(dir.path() + "a.wav");
    EXPECT_GT(a.size(), 44100u * 4);
    EXPECT_TRUE(a == readBytes(dir.path() + "b.wav"));
}

TEST(OfflineRender, EffectsStartAtTheirStepAndLastPastTheTail) {
    TempFolder dir;
    const std::string effect = dir.path() + "dc.wav";
    writeWav(effect, 44100, 1, std::vector<float>(44100, 0.5f), true);  // one second
    RenderOptions o = dryTimGM();
    o.tailSeconds = 0.1;
    std::string error;
    ASSERT_TRUE(renderToWav({}, {{ms(10), effect}}, o, dir.path() + "fx.wav", error)) << error;
    const Wav w = readWav(dir.path() + "fx.wav");
    const long start = (441 + 63) / 64 * 64;
    EXPECT_GE(w.frames(), start + 44100);
    EXPECT_EQ(w.samples[size_t(start - 1) * 2], 0.0f);
    EXPECT_NEAR(w.samples[size_t(start) * 2], 0.5f, 1e-3);
    EXPECT_NEAR(w.samples[size_t(start + 44099) * 2 + 1], 0.5f, 1e-3);
}

TEST(OfflineRender, ASoundFontThatCannotBeUsedIsAnError) {
    TempFolder dir;
    std::ofstream(dir.path() + "fake.sf2") << "RIFF....sfbk but nothing else";
    for (const std::string& font : {dir.path() + "missing.sf2", dir.path() + "fake.sf2"}) {
        RenderOptions o;
        o.soundFont = font;
        std::string error;
        EXPECT_FALSE(renderToWav({}, {}, o, dir.path() + "out.wav", error));
        EXPECT_NE(error.find(font), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(dir.path() + "out.wav"));
    }
}

TEST(StandardMidiFile, ATinySessionGivesTheseBytes) {
    const std::vector<TimedMidi> events = {
        {0, msg(0xC0, 5, 0)},         // program change: one data byte
        {1499, msg(0x90, 60, 100)},   // 1.499 ms rounds to tick 1
        {201'000, msg(0x80, 60, 0)},  // tick 201: delta 200, two-byte length
        {201'000, msg(0xF8, 0, 0)},   // not a channel message: left out
        {300'000, msg(0xE3, 0, 64)},  // pitch bend
    };
    TempFolder dir;
    std::string error;
    ASSERT_TRUE(writeStandardMidiFile(events, dir.path() + "t.mid", error)) << error;
    const std::string expected = std::string(
        "MThd\0\0\0\x06\0\0\0\x01\x03\xE8"
        "MTrk\0\0\0\x1B"
        "\x00\xFF\x51\x03\x0F\x42\x40"
        "\x00\xC0\x05"
        "\x01\x90\x3C\x64"
        "\x81\x48\x80\x3C\x00"
        "\x63\xE3\x00\x40"
        "\x00\xFF\x2F\x00",
        14 + 8 + 27);
    EXPECT_EQ(readBytes(dir.path() + "t.mid"), expected);
}

}  // namespace lumor::test
