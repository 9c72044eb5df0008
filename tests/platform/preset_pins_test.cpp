// The live synthesizer's samples on demand: what the send path pins before a message reaches
// the synthesizer, sounding exactly as with every sample loaded, and a SoundFont whose samples
// can no longer be read.
#include "platform/preset_pins.h"

#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "midi_bytes.h"
#include "platform/audio_engine.h"
#include "platform/builtin_synth.h"
#include "platform/live_media.h"
#include "platform/sample_pages.h"
#include "platform/soundfont.h"
#include "platform/virtual_clock.h"
#include "support/temp_folder.h"

namespace lumor::test {
namespace {

constexpr int kPeriod = 128;

std::vector<std::string> installedFonts() {
    std::vector<std::string> fonts;
    for (const char* f : {kTimGM6mbPath, kFluidR3Path})
        if (std::filesystem::exists(f)) fonts.push_back(f);
    return fonts;
}

std::uint32_t msg(int status, int d1, int d2 = 0) {
    return std::uint32_t(status) | std::uint32_t(d1) << 8 | std::uint32_t(d2) << 16;
}

// The live path driven by hand: the send path, the engine's queue and callback, on virtual time.
struct Rig {
    explicit Rig(const std::string& font, bool onDemand, bool effects = true) {
        SynthConfig config;
        config.soundFont = font;
        config.samplesOnDemand = onDemand;
        config.chorus = config.reverb = effects;
        std::string problem;
        synth = BuiltinSynth::create(config, problem);
        EXPECT_TRUE(synth) << problem;
        if (!synth) return;
        pins.attach(*synth);
        engine.publishSynth(synth.get());
        media.pinPresetsWith(&pins);
    }
    void send(std::uint32_t m) {
        if (pins.prepare(m)) pins.sent(m, engine.sendMidi(m));
    }
    void program(int channel, int program, int bank = 0) {
        send(msg(0xB0 | channel, 0, bank));
        send(msg(0xC0 | channel, program));
    }
    // Renders up to `ms`, period by period, the clock following the frames.
    void renderTo(double ms) {
        const long until = long(ms * 44.1);
        std::vector<float> block(2 * kPeriod);
        while (frame < until) {
            clock.set(TimeUs(double(frame) * 1e6 / 44100));
            engine.render(block.data(), kPeriod);
            out.insert(out.end(), block.begin(), block.end());
            frame += kPeriod;
        }
        clock.set(TimeUs(double(frame) * 1e6 / 44100));
    }
    SamplePages* pages() const { return synth ? synth->samplePages() : nullptr; }

    VirtualClock clock;
    AudioEngine engine{clock, kPeriod};
    LiveMedia media{engine};
    std::unique_ptr<BuiltinSynth> synth;
    PresetPins pins;
    long frame = 0;
    std::vector<float> out;
};

// A session that changes instruments as it plays: melody, chords, drums and their kit, a bank
// the SoundFont may not have, a channel played without a program change, a note held across
// its channel's change of instrument, and instruments chosen again after they were let go.
void playSession(Rig& r) {
    auto note = [&](int ch, int key, int vel = 100) { r.send(msg(0x90 | ch, key, vel)); };
    auto off = [&](int ch, int key) { r.send(msg(0x80 | ch, key)); };
    r.program(0, 19);
    r.program(3, 25);
    for (int i = 0; i < 8; ++i) {
        note(0, 60 + i);
        note(9, i % 2 ? 38 : 36);
        if (i % 4 == 0) note(3, 48 + i);
        r.renderTo(120.0 * (i + 1));
        off(0, 60 + i);
    }
    note(0, 72);  // held while its channel changes instrument
    r.renderTo(1100);
    r.program(0, 40);
    note(0, 74);
    note(5, 55);  // a channel without a program change plays what it started with
    r.renderTo(1500);
    off(0, 72);
    off(0, 74);
    off(5, 55);
    r.program(1, 4, 8);  // a bank variation, or bank 0's program where there is none
    r.program(9, 25);    // another drum kit, or the standard one
    for (int i = 0; i < 6; ++i) {
        note(1, 64 + i);
        note(9, 36 + i);
        r.renderTo(1600 + 150.0 * (i + 1));
        off(1, 64 + i);
    }
    r.program(0, 73);
    r.renderTo(9000);
    r.send(msg(0xB0 | 5, 7, 100));  // what may go goes as the next message is sent
    if (r.pages()) {
        EXPECT_FALSE(r.pins.pinned({0, 19}));
    }
    r.program(0, 19);  // chosen again, after it was let go
    note(0, 67);
    r.renderTo(9700);
    off(0, 67);
    r.renderTo(16000);
    r.send(msg(0xB0 | 5, 7, 100));
}

TEST(PresetPins, ASessionThatChangesInstrumentsSoundsExactlyAsWithEverySampleLoaded) {
    for (const std::string& font : installedFonts()) {
        SCOPED_TRACE(font);
        Rig onDemand(font, true), whole(font, false);
        ASSERT_TRUE(onDemand.pages()) << "samples on demand for a SoundFont 2 of 16-bit samples";
        ASSERT_FALSE(whole.pages());
        playSession(onDemand);
        playSession(whole);
        ASSERT_EQ(onDemand.out.size(), whole.out.size());
        float peak = 0;
        for (float v : whole.out) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.05f);
        size_t differ = 0;
        for (size_t i = 0; i < whole.out.size(); ++i) differ += onDemand.out[i] != whole.out[i];
        EXPECT_EQ(differ, 0u) << "of " << whole.out.size() << " samples";
        // What is still in memory: the kit, and what the channels have now.
        const auto size = std::filesystem::file_size(font);
        EXPECT_LT(onDemand.pages()->residentBytes(), size / 2);
        EXPECT_FALSE(onDemand.pins.pinned({0, 73})) << "a preset no channel has is let go";
        EXPECT_TRUE(onDemand.pins.pinned({0, 19}));
    }
}

TEST(PresetPins, AMidiFileThePlayerPlaysSoundsAsWithEverySampleLoaded) {
    TempFolder dir;
    // Its programs, a bank variation and a drum kit, changed by the file as it plays.
    MidiTrack t;
    t.at(0, {0xC0, 40}).note(0, 400, 0, 67).at(480, {0xB1, 0, 8}).at(480, {0xC1, 4});
    t.note(480, 400, 1, 60).note(960, 200, 9, 36).at(1200, {0xC9, 25}).note(1200, 200, 9, 38);
    t.note(1440, 300, 2, 55);
    const std::string file = dir.path() + "piece.mid";
    std::ofstream(file, std::ios::binary) << midiFile(0, 480, {t.chunk(1920)});
    for (const std::string& font : installedFonts()) {
        SCOPED_TRACE(font);
        Rig onDemand(font, true), whole(font, false);
        for (Rig* r : {&onDemand, &whole}) {
            long length = 0;
            ASSERT_TRUE(r->media.openFile(file, MediaKind::Midi, length));
            r->media.play();
            r->renderTo(double(length) + 1500);
            r->media.closeFile();
            r->renderTo(double(length) + 8000);
            r->send(msg(0xB0 | 5, 7, 100));
        }
        float peak = 0;
        for (float v : whole.out) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.05f);
        EXPECT_TRUE(onDemand.out == whole.out);
        EXPECT_FALSE(onDemand.pins.pinned({0, 40})) << "a closed file's presets go";
    }
}

TEST(PresetPins, EveryPresetTheSynthesizerSelectsWasPinnedBeforeTheMessageReachedIt) {
    for (const std::string& font : installedFonts()) {
        SCOPED_TRACE(font);
        Rig r(font, true);
        ASSERT_TRUE(r.pages());
        const struct {
            const char* what;
            int channel, bank, program;  // program -1: a note with no program change before it
        } cases[] = {
            {"a program of bank 0", 0, 0, 48},
            {"another channel", 4, 0, 0},
            {"a bank variation", 1, 8, 4},
            {"a bank the SoundFont lacks", 2, 99, 30},
            {"a bank the SoundFont lacks, program 0", 2, 99, 0},
            {"a drum kit", 9, 0, 24},
            {"a drum kit the SoundFont lacks", 9, 0, 99},
            {"bank select ignored on the drum channel", 9, 5, 0},
            {"a channel played as it started", 6, 0, -1},
            {"a channel played as it started, after a bank select", 7, 8, -1},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            r.send(msg(0xB0 | c.channel, 0, c.bank));
            if (c.program >= 0) r.send(msg(0xC0 | c.channel, c.program));
            r.send(msg(0x90 | c.channel, 60, 90));
            std::set<std::pair<int, int>> held;
            for (int bank = 0; bank <= 128; ++bank)
                for (int program = 0; program < 128; ++program)
                    if (r.pages()->holds(bank, program)) held.insert({bank, program});
            r.renderTo(r.frame / 44.1 + 10);
            fluid_preset_t* p = fluid_synth_get_channel_preset(r.synth->fluid(), c.channel);
            ASSERT_TRUE(p);
            const std::pair<int, int> selected{fluid_preset_get_banknum(p),
                                               fluid_preset_get_num(p)};
            EXPECT_TRUE(held.count(selected))
                << "FluidSynth selected " << selected.first << ":" << selected.second;
            r.send(msg(0x80 | c.channel, 60));
        }
    }
}

TEST(PresetPins, TheFirstNoteOfANewlyChosenInstrumentSoundsWithinOnePeriodOfItsKey) {
    for (const std::string& font : installedFonts()) {
        SCOPED_TRACE(font);
        Rig r(font, true, false);
        r.renderTo(50);
        for (int program : {52, 11, 88}) {
            SCOPED_TRACE(program);
            r.program(0, program);
            const long key = r.frame;
            r.send(msg(0x90, 64, 110));
            r.renderTo(r.frame / 44.1 + 40);
            long onset = -1;
            for (long f = key; f < r.frame && onset < 0; ++f)
                if (r.out[size_t(2 * f)] != 0.0f) onset = f;
            ASSERT_GE(onset, 0) << "the note sounds";
            // One period of latency, then the next 64-frame step and the attack's first frames.
            EXPECT_LE(onset - key, kPeriod + 64 + 8);
            r.send(msg(0x80, 64));
            r.send(msg(0xB0, 120, 0));
            r.renderTo(r.frame / 44.1 + 100);
        }
    }
}

TEST(PresetPins, APresetStaysWhileAVoiceOfItSoundsAndGoesOnceItHasEnded) {
    Rig r(kTimGM6mbPath, true);
    r.program(0, 19);  // an organ: it sounds as long as the key is held
    r.send(msg(0x90, 60, 100));
    r.renderTo(200);
    r.program(0, 40);
    // Held well past the seconds a preset nothing wants stays.
    for (int i = 0; i < 80; ++i) {
        r.renderTo(300 + 100.0 * i);
        r.send(msg(0xB0 | 5, 7, 100));  // anything sent lets go of what may go
    }
    EXPECT_TRUE(r.pins.pinned({0, 19})) << "its note still sounds";
    EXPECT_TRUE(r.pages()->holds(0, 19));
    r.send(msg(0x80, 60));
    for (int i = 0; i < 20; ++i) {
        r.renderTo(8300 + 100.0 * i);
        r.send(msg(0xB0 | 5, 7, 100));
    }
    EXPECT_FALSE(r.pins.pinned({0, 19}));
    EXPECT_FALSE(r.pages()->holds(0, 19));
    EXPECT_TRUE(r.pins.pinned({0, 40}));
    EXPECT_TRUE(r.pins.pinned({128, 0})) << "the drum channel's kit stays";
}

TEST(PresetPins, WhatIsAskedForBeforeTheSynthesizerIsLoadedIsPinnedWhenItIs) {
    VirtualClock clock;
    AudioEngine engine(clock, kPeriod);
    PresetPins pins;
    for (std::uint32_t m : {msg(0xC0, 30), msg(0xC0, 31), msg(0x90 | 4, 60, 80)}) {
        if (pins.prepare(m)) pins.sent(m, engine.sendMidi(m));
    }
    pins.holdFilePresets({{0, 56}, {128, 0}});
    SynthConfig config;
    config.soundFont = kTimGM6mbPath;
    config.samplesOnDemand = true;
    std::string problem;
    auto synth = BuiltinSynth::create(config, problem);
    ASSERT_TRUE(synth);
    pins.attach(*synth);
    // Both program changes wait in the queue; channel 4 plays what it started with.
    for (const std::pair<int, int>& p :
         std::initializer_list<std::pair<int, int>>{{0, 30}, {0, 31}, {0, 0}, {0, 56}, {128, 0}}) {
        EXPECT_TRUE(pins.pinned(p)) << p.first << ":" << p.second;
        EXPECT_TRUE(synth->samplePages()->holds(p.first, p.second)) << p.first << ":" << p.second;
    }
}

TEST(PresetPins, SamplesThatCannotBeReadWhenFirstNeededAreSilentAndToldOnce) {
    TempFolder dir;
    const struct {
        const char* what;
        bool cut;  // else removed: the open file still reads
    } cases[] = {{"cut short after loading", true}, {"removed after loading", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string font = dir.path() + "copy.sf2";
        std::filesystem::copy_file(kTimGM6mbPath, font,
                                   std::filesystem::copy_options::overwrite_existing);
        Rig r(font, true, false);
        ASSERT_TRUE(r.pages());
        if (c.cut)
            std::filesystem::resize_file(font, 4096);
        else
            std::filesystem::remove(font);
        r.program(0, 40);
        r.send(msg(0x90, 67, 110));
        r.renderTo(400);
        float violin = 0;
        for (float v : r.out) violin = std::max(violin, std::abs(v));
        const std::string problem = r.pins.takeProblem();
        if (c.cut) {
            EXPECT_EQ(violin, 0.0f) << "the note is silent";
            EXPECT_NE(problem.find("“" + font + "”"), std::string::npos) << problem;
            EXPECT_NE(problem.find("文件不完整或已损坏"), std::string::npos) << problem;
        } else {
            EXPECT_GT(violin, 0.01f);
            EXPECT_EQ(problem, "");
        }
        // Another instrument that cannot be read is silent too, and not told again; what was
        // read before sounds on.
        r.program(1, 73);
        r.send(msg(0x90 | 1, 72, 110));
        r.send(msg(0x99, 38, 110));
        const size_t from = r.out.size();
        r.renderTo(800);
        float drums = 0;
        for (size_t i = from; i < r.out.size(); ++i) drums = std::max(drums, std::abs(r.out[i]));
        EXPECT_GT(drums, 0.01f);
        EXPECT_EQ(r.pins.takeProblem(), "");
        EXPECT_EQ(r.pins.problem(), problem);
    }
}

}  // namespace
}  // namespace lumor::test
