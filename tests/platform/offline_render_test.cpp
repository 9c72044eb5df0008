#include "platform/offline_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/audio_analysis.h"
#include "platform/builtin_synth.h"
#include "platform/pcm16.h"
#include "platform/soundfont.h"
#include "support/midi_matchers.h"
#include "support/temp_folder.h"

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
        // At 16 bits the first few frames of the attack round to zero: the note is heard
        // a little after its step, far less than a step later.
        EXPECT_LE(onsets[i], boundary + 24) << times[i];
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

// Seven channels at once: three voices, two chord voices and a bass over the drums, with
// pan moves, a pedal and a sound effect; `loud` puts everything at full volume, so that the
// master limiter works on most of it.
std::vector<TimedMidi> ensemble(double seconds, bool loud) {
    std::vector<TimedMidi> events;
    const int programs[6] = {0, 48, 73, 24, 61, 33};
    for (int ch = 0; ch < 6; ++ch) {
        events.push_back({0, msg(0xC0 + ch, programs[ch], 0)});
        if (loud) events.push_back({0, msg(0xB0 + ch, 7, 127)});
    }
    const int beats = int(seconds / 0.25);
    for (int b = 0; b < beats; ++b) {
        const TimeUs t = ms(250.0 * b + 3.7 * (b % 5));
        for (int ch = 0; ch < 6; ++ch) {
            if ((b + ch) % (ch < 3 ? 1 : 2)) continue;
            const int note = 40 + 7 * ch + (b * (ch + 3)) % 12;
            events.push_back({t, msg(0xB0 + ch, 10, (b * 17 + ch * 29) % 128)});
            events.push_back({t, msg(0x90 + ch, note, loud ? 127 : 60 + (b * 7 + ch) % 50)});
            events.push_back({t + ms(ch < 3 ? 230 : 480), msg(0x80 + ch, note, 0)});
        }
        events.push_back({t, msg(0x99, b % 4 == 2 ? 38 : b % 2 ? 42 : 36, loud ? 127 : 100)});
        if (b % 8 == 4) events.push_back({t, msg(0xB3, 64, 127)});
        if (b % 8 == 7) events.push_back({t, msg(0xB3, 64, 0)});
    }
    return events;
}

TEST(OfflineRender, AnyNumberOfThreadsGivesTheSameBytesRunAfterRun) {
    TempFolder dir;
    const std::string effect = dir.path() + "chime.wav";
    std::vector<float> tone(22050);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.3f * float(std::sin(double(i) * 0.05));
    writeWav(effect, 22050, 1, tone);
    struct Case {
        const char* what;
        const char* soundFont;
        std::vector<TimedMidi> events;
        bool loud;  // the limiter at work; else with sound effects
    } cases[] = {
        {"seven channels, TimGM6mb", kTimGM6mbPath, ensemble(2, false), false},
        {"seven channels at full volume, TimGM6mb", kTimGM6mbPath, ensemble(2, true), true},
        {"seven channels at full volume, FluidR3_GM", kFluidR3Path, ensemble(2, true), true},
        {"one voice, TimGM6mb",
         kTimGM6mbPath,
         {{0, msg(0xC0, 0, 0)}, {ms(10), msg(0x90, 60, 100)}, {ms(900), msg(0x80, 60, 0)}},
         false},
    };
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<TimedEffect> effects =
            c.loud ? std::vector<TimedEffect>{}
                   : std::vector<TimedEffect>{{ms(120.7), effect}, {ms(1700), effect}};
        RenderOptions o;  // chorus and reverb on, as a session renders
        o.soundFont = c.soundFont;
        o.tailSeconds = 0.5;  // cut, with a fade
        std::string error;
        o.threads = 1;
        ASSERT_TRUE(renderToWav(c.events, effects, o, dir.path() + "one.wav", error)) << error;
        const std::string one = readBytes(dir.path() + "one.wav");
        ASSERT_GT(one.size(), 44100u * 4);
        if (c.loud) {
            const Wav w = readWav(dir.path() + "one.wav");
            EXPECT_GT(*std::max_element(w.samples.begin(), w.samples.end()), 0.85f);
        }
        for (int threads : {2, 4, cores, cores}) {
            SCOPED_TRACE(threads);
            o.threads = threads;
            ASSERT_TRUE(renderToWav(c.events, effects, o, dir.path() + "n.wav", error)) << error;
            EXPECT_TRUE(readBytes(dir.path() + "n.wav") == one);
        }
    }

    // A stretch of a session, as a take of the session's media device has it.
    auto stretch = [&](int threads) {
        RenderOptions o;
        o.soundFont = kTimGM6mbPath;
        o.threads = threads;
        std::vector<std::int16_t> frames;
        std::string error;
        EXPECT_TRUE(renderStretch(
            ensemble(4, false), {{ms(300), effect}}, o, ms(1234.5), ms(3500),
            [&](const std::int16_t* f, long n) {
                frames.insert(frames.end(), f, f + n * 2);
                return true;
            },
            error))
            << error;
        return frames;
    };
    const std::vector<std::int16_t> alone = stretch(1);
    EXPECT_EQ(alone.size(), size_t(44100 * 3500 / 1000 - 54442) * 2);
    EXPECT_TRUE(stretch(cores) == alone);
    EXPECT_TRUE(stretch(3) == alone);
}

TEST(OfflineRender, TheSynthesizersOfARenderSoundAsOneWould) {
    // Seven channels (strings with their chorus, a held pedal, drums), every effect on: the
    // render, its notes shared out among synthesizers that each hold only the samples they
    // play, against one synthesizer with every sample loaded given the same messages at the
    // same steps. They are not the same to the bit: besides the order of the sums, FluidSynth
    // starts a note on a voice that another note has finished with at that note's last level,
    // and which notes share voices differs. But one reverb or chorus missing somewhere, a note
    // lost or a sample unread is heard: without its reverb the same session differs from
    // itself by 8 % of its level, by 0.6 dB in some 50 ms.
    TempFolder dir;
    std::vector<TimedMidi> events = ensemble(3, false);
    std::stable_sort(events.begin(), events.end(),
                     [](const TimedMidi& a, const TimedMidi& b) { return a.t < b.t; });
    RenderOptions o;
    o.soundFont = kTimGM6mbPath;
    o.tailSeconds = 0.5;
    std::string error;
    ASSERT_TRUE(renderToWav(events, {}, o, dir.path() + "groups.wav", error)) << error;
    const Wav rendered = readWav(dir.path() + "groups.wav");

    SynthConfig config;
    config.soundFont = kTimGM6mbPath;
    auto synth = BuiltinSynth::create(config, error);
    ASSERT_TRUE(synth) << error;
    auto stepOf = [](TimeUs t) {
        const std::int64_t frame = (t * 44100 + 999'999) / 1'000'000;
        return (frame + 63) / 64 * 64;
    };
    const std::int64_t compared = stepOf(events.back().t) + 44100 / 4;  // before the fade
    ASSERT_GT(rendered.frames(), compared);
    std::vector<float> one(size_t(compared) * 2);
    size_t next = 0;
    for (std::int64_t pos = 0; pos < compared;) {
        while (next < events.size() && stepOf(events[next].t) <= pos)
            synth->send(events[next++].msg);
        const std::int64_t end =
            next < events.size() ? std::min(compared, stepOf(events[next].t)) : compared;
        synth->render(&one[size_t(pos) * 2], int(end - pos));
        pos = end;
    }
    double difference = 0, level = 0, worstDb = 0;
    const size_t window = 2 * 44100 / 20;
    for (size_t from = 0; from + window <= one.size(); from += window) {
        double theirs = 0, ours = 0;
        for (size_t i = from; i < from + window; ++i) {
            const double d = double(one[i]) - rendered.samples[i];
            difference += d * d;
            theirs += double(one[i]) * one[i];
            ours += double(rendered.samples[i]) * rendered.samples[i];
        }
        level += theirs;
        if (theirs > 1e-6) worstDb = std::max(worstDb, std::abs(10 * std::log10(ours / theirs)));
    }
    EXPECT_LT(std::sqrt(difference / level), 0.03);
    EXPECT_LT(worstDb, 0.2);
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

// The last frame that is not zero in 16 bits, or -1.
long lastSounding(const Wav& w) {
    for (long i = long(w.samples.size()) - 1; i >= 0; --i)
        if (std::abs(w.samples[size_t(i)]) >= 0.5f / 32768) return i / w.channels;
    return -1;
}

TEST(OfflineRender, ADenseSessionAtFullVolumeHasNoClippedSample) {
    // Three voices and a bass each holding four-note chords under a melody, and the
    // drums, all at velocity 127, channel volume and expression at full: far more than
    // full scale before the master limiter.
    std::vector<TimedMidi> events;
    for (int ch : {0, 1, 2, 3, 9}) {
        events.push_back({0, msg(0xB0 + ch, 7, 127)});
        events.push_back({0, msg(0xB0 + ch, 11, 127)});
    }
    const int programs[4] = {0, 48, 61, 33};
    for (int ch = 0; ch < 4; ++ch) events.push_back({0, msg(0xC0 + ch, programs[ch], 0)});
    const int roots[4] = {48, 53, 55, 45};
    for (int beat = 0; beat < 24; ++beat) {
        const TimeUs t = ms(250.0 * beat);
        const int root = roots[beat / 4 % 4];
        for (int ch = 0; ch < 4; ++ch) {
            for (int step : {0, 4, 7, 12, 24 + beat % 3 * 2}) {
                const int note = root + 12 * ch - (ch == 3 ? 36 : 0) + step;
                events.push_back({t, msg(0x90 + ch, note, 127)});
                events.push_back({t + ms(240), msg(0x80 + ch, note, 0)});
            }
        }
        for (int drum : {36, 42, 49}) events.push_back({t, msg(0x99, beat % 2 ? 38 : drum, 127)});
    }
    RenderOptions o;  // chorus and reverb on, as a session renders
    o.soundFont = kTimGM6mbPath;
    TempFolder dir;
    std::string error;
    ASSERT_TRUE(renderToWav(events, {}, o, dir.path() + "loud.wav", error)) << error;
    const Wav w = readWav(dir.path() + "loud.wav");
    ASSERT_GT(w.frames(), 44100 * 6);
    float peak = 0;
    long clipped = 0;
    for (float v : w.samples) {
        peak = std::max(peak, std::abs(v));
        clipped += std::abs(v) * 32768 >= 32767;
    }
    EXPECT_EQ(clipped, 0);
    // Turned down to the ceiling, not below it.
    EXPECT_GT(peak, 0.85f);
}

TEST(OfflineRender, TheRenderEndsWhenTheSoundHasDiedAway) {
    struct Case {
        const char* what;
        bool reverb;
        int program;
    } cases[] = {{"a short piano note, dry", false, 0},
                 {"a short piano note with reverb", true, 0},
                 {"a pizzicato note with reverb", true, 45}};
    TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<TimedMidi> events = {{0, msg(0xC0, c.program, 0)},
                                               {ms(10), msg(0x90, 60, 100)},
                                               {ms(300), msg(0x80, 60, 0)}};
        RenderOptions o = dryTimGM();
        o.reverb = c.reverb;
        o.tailSeconds = 10;
        std::string error;
        ASSERT_TRUE(renderToWav(events, {}, o, dir.path() + "short.wav", error)) << error;
        const Wav w = readWav(dir.path() + "short.wav");
        const long last = lastSounding(w);
        ASSERT_GT(last, 44100 * 3 / 10);
        // The whole decay is there, then some silence while the last voice finishes its
        // release below what 16 bits can hold.
        EXPECT_GE(w.frames() - last, 4096);
        EXPECT_LE(w.frames() - last, 44100 * 2);
        EXPECT_LT(w.frames(), 44100 * 4);
        // The end came from the sound, not from the limit: a longer limit changes nothing.
        o.tailSeconds = 30;
        ASSERT_TRUE(renderToWav(events, {}, o, dir.path() + "longer.wav", error)) << error;
        EXPECT_TRUE(readBytes(dir.path() + "short.wav") == readBytes(dir.path() + "longer.wav"));
    }
}

TEST(OfflineRender, ASoundThatGoesOnIsCutTenSecondsAfterTheLastEventWithAFade) {
    // An organ note held to the end: it never dies away by itself.
    const std::vector<TimedMidi> events = {{0, msg(0xC0, 19, 0)}, {ms(10), msg(0x90, 60, 100)}};
    RenderOptions o = dryTimGM();
    o.tailSeconds = RenderOptions{}.tailSeconds;
    TempFolder dir;
    std::string error;
    ASSERT_TRUE(renderToWav(events, {}, o, dir.path() + "held.wav", error)) << error;
    const Wav w = readWav(dir.path() + "held.wav");
    // The note-on is applied at frame 448 (the step after 10 ms); the cut is 10 s on.
    EXPECT_EQ(w.frames(), 448 + 441000);
    auto peakOf = [&](long from, long to) {
        float p = 0;
        for (long i = from; i < to; ++i) p = std::max(p, std::abs(w.samples[size_t(i) * 2]));
        return p;
    };
    const long end = w.frames();
    const float full = peakOf(end - 44100, end - 44100 / 4);
    EXPECT_GT(full, 0.05f);
    // A fade of a fifth of a second: half way down in its middle, nothing at its end.
    EXPECT_NEAR(peakOf(end - 44100 / 10 - 441, end - 44100 / 10 + 441) / full, 0.5, 0.1);
    EXPECT_LT(peakOf(end - 100, end), full * 0.01f);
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

TEST(OfflineRender, ReportsItsProgressAndStopsWhenAsked) {
    // Five seconds of notes: the render tells how far it has come, rising to the end.
    std::vector<TimedMidi> events = {{0, msg(0xC0, 0, 0)}};
    for (int k = 0; k < 10; ++k) {
        events.push_back({ms(500 * k), msg(0x90, 60 + k, 100)});
        events.push_back({ms(500 * k + 400), msg(0x80, 60 + k, 0)});
    }
    TempFolder dir;
    const std::string path = dir.path() + "out.wav";
    std::string error;
    RenderOptions o = dryTimGM();
    std::vector<double> heard;
    o.progress = [&](double done) {
        heard.push_back(done);
        return true;
    };
    ASSERT_TRUE(renderToWav(events, {}, o, path, error)) << error;
    ASSERT_GT(heard.size(), 10u);
    EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()));
    EXPECT_GT(heard.front(), 0.0);
    EXPECT_LT(heard.front(), 0.1);
    EXPECT_DOUBLE_EQ(heard.back(), 1.0);

    // Stopped half-way: false, and neither the file nor its temporary copy is left; a file
    // that was there before stays as it was.
    std::ofstream(path, std::ios::trunc) << "before";
    o.progress = [](double done) { return done < 0.5; };
    EXPECT_FALSE(renderToWav(events, {}, o, path, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(readBytes(path), "before");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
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
