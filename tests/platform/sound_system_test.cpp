/*
 * Runs the whole sound system, from MIDI messages, MIDI files and effect files through to rendered
 * samples, mostly without a sound device. Most tests set a virtual clock to the time of each block
 * and then call render themselves, so the result does not depend on the machine's speed. Loading a
 * SoundFont happens on a worker, so a test that needs its outcome calls startLoading and then
 * waitLoaded before it judges the sound. The null device test is different: it runs against real
 * time and can only check an upper bound.
 */
#include "platform/sound_system.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/midi_out.h"
#include "core/timers.h"
#include "midi_bytes.h"
#include "platform/alsa_midi.h"
#include "platform/audio_analysis.h"
#include "platform/audio_engine.h"
#include "platform/media_device.h"
#include "platform/scripted.h"
#include "platform/soundfont.h"
#include "platform/stderr_capture.h"
#include "platform/virtual_clock.h"
#include "support/temp_folder.h"
#include "support/test_ports.h"

namespace lumor::test {

namespace {

// With runOutput off nothing else pulls sound from the engine, so the test's own render calls are
// the only ones and it decides when each block is made.
SoundOptions manual(const std::string& soundFont = {}) {
    SoundOptions o;
    o.soundFont = soundFont;
    o.runOutput = false;
    return o;
}

}  // namespace

// Expects a machine with neither an ALSA sequencer nor a usable sound device. Everything runs
// inside stderrOf because the ALSA library may print its own complaints when opening fails, and
// the captured text has to be empty.
TEST(SoundSystem, WithoutASequencerTheBuiltInSynthesizerIsTheOnlyDevice) {
    const std::string noise = stderrOf([] {
        AlsaMidiPorts alsa;
        EXPECT_FALSE(alsa.available());
        alsa.refresh();
        EXPECT_EQ(alsa.count(), 0);
        // Messages are packed with the status in the lowest byte: 0x403C90 is 0x90 (note on,
        // channel 0), key 0x3C = 60, velocity 0x40 = 64.
        EXPECT_EQ(alsa.send(0, 0x403C90), -ENODEV);
        // Opening the sound device fails here too, and just as quietly.
        SteadyClock clock;
        SoundOptions o;
        o.audioDevice = true;
        SoundSystem sound(clock, o);
        EXPECT_TRUE(sound.usingNullDevice());
        EXPECT_EQ(sound.midi().deviceCount(), 0);
    });
    EXPECT_EQ(noise, "");
}

TEST(SoundSystem, TheMidiBackendAnswersEveryCallWithACodeItCanExplain) {
    VirtualClock clock;
    SoundSystem sound(clock, manual());
    MidiBackend& midi = sound.midi();
    std::string name;
    EXPECT_EQ(midi.deviceName(-1, name), 0);
    EXPECT_EQ(name, "内置合成器 (FluidSynth)");

    std::uint32_t handle = 0;
    // Device -1 is the built-in synthesizer and there are no others, so 0, 5 and -2 are all out of
    // range; handles 0 and 77 were never opened. Each code must have a text that mentions MIDI,
    // not the general one with a bare error number.
    std::vector<int> codes = {midi.deviceName(0, name),   midi.deviceName(-2, name),
                              midi.open(0, handle),       midi.open(5, handle),
                              midi.shortMessage(0, 0x90), midi.close(77)};
    for (int code : codes) {
        EXPECT_NE(code, 0);
        const std::string text = midi.errorText(code);
        EXPECT_EQ(text.find("错误 "), std::string::npos) << code << " has no text of its own";
        EXPECT_NE(text.find("MIDI"), std::string::npos) << text;
    }
    // A code the backend never gives still gets some text, so a message box is never blank.
    EXPECT_NE(midi.errorText(12345), "");

    ASSERT_EQ(midi.open(-1, handle), 0);
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(midi.shortMessage(handle, 0x643C90), 0);
    EXPECT_EQ(midi.close(handle), 0);
    // A closed handle is refused from then on, both for a second close and for messages.
    EXPECT_NE(midi.close(handle), 0);
    EXPECT_NE(midi.shortMessage(handle, 0x643C90), 0);
}

TEST(SoundSystem, ASoundFontThatCannotBeLoadedIsReportedOnceAndLeavesTheSynthSilent) {
    TempFolder dir;
    std::ofstream(dir.path() + "notes.sf2") << "these are not samples";
    // The length is given because the literal holds zero bytes; without it the string would stop
    // after five characters. The result is a well-formed RIFF header of 12 bytes whose size field,
    // 4, covers just the form type "sfbk", so the file has the right signature but no contents.
    std::ofstream(dir.path() + "hollow.sf2") << std::string("RIFF\x04\0\0\0sfbk", 12);
    for (const std::string& font :
         {dir.path() + "missing.sf2", dir.path() + "notes.sf2", dir.path() + "hollow.sf2"}) {
        SCOPED_TRACE(font);
        VirtualClock clock;
        SoundSystem sound(clock, manual(font));
        std::uint32_t handle = 0;
        // Opening succeeds before any loading, and even with a font that will fail: a bad
        // SoundFont costs the sound, not the MIDI device.
        ASSERT_EQ(sound.midi().open(-1, handle), 0);
        EXPECT_EQ(sound.midi().shortMessage(handle, 0x643C90), 0);
        sound.startLoading();
        EXPECT_FALSE(sound.waitLoaded(10000));
        const std::string problem = sound.loadProblem();
        EXPECT_NE(problem.find("“" + font + "”"), std::string::npos) << problem;
        EXPECT_NE(problem.find("没有声音"), std::string::npos) << problem;
        // Messages still go out, and the synthesizer stays silent.
        EXPECT_EQ(sound.midi().shortMessage(handle, 0x643E90), 0);
        std::vector<float> block(1024);
        for (int i = 0; i < 8; ++i) {
            sound.engine().render(block.data(), 512);
            for (float v : block) ASSERT_EQ(v, 0.0f);
        }
    }
}

TEST(SoundSystem, LoadsTheSoundFontOnAWorkerAndPlaysWhatWasSentMeanwhile) {
    VirtualClock clock;
    SoundSystem sound(clock, manual(kTimGM6mbPath));
    std::uint32_t handle = 0;
    ASSERT_EQ(sound.midi().open(-1, handle), 0);
    sound.startLoading();
    // Sent without waiting for the worker, so it may arrive before there are any samples to play.
    // It is the only note in the test, so any sound below must come from it.
    EXPECT_EQ(sound.midi().shortMessage(handle, 0x643C90), 0);
    ASSERT_TRUE(sound.waitLoaded(10000));
    EXPECT_EQ(sound.loadProblem(), "");
    std::vector<float> block(256);
    float peak = 0;
    for (int i = 0; i < 100; ++i) {
        // Each block of 128 frames starts about 2902 µs after the one before, so the clock is
        // moved on in step with the stream. A hundred blocks cover some 290 ms, which gives the
        // note time to be heard.
        clock.set(TimeUs(i * 128 * 1e6 / 44100));
        sound.engine().render(block.data(), 128);
        for (float v : block) peak = std::max(peak, std::abs(v));
    }
    EXPECT_GT(peak, 0.01f);
}

TEST(SoundSystem, SamplesThatCannotBeReadWhenFirstNeededAreToldOnceInABox) {
    TempFolder dir;
    const std::string font = dir.path() + "copy.sf2";
    // A copy, because the test cuts the file short later and other tests load the original.
    std::filesystem::copy_file(kTimGM6mbPath, font);
    VirtualClock clock;
    SoundOptions o = manual(font);
    o.chorusAndReverb = false;
    SoundSystem sound(clock, o);
    TimerQueue timers{clock};
    ScriptedDialogs dialogs;
    SilentEffects effects;
    SeededRandom random{1u};
    TestApp app;
    Ports ports{clock, timers, sound.midi(), dialogs, effects, random, app, nullptr, {}};
    DrumStepTable drums;
    MidiOut midi{ports, drums};
    ASSERT_TRUE(midi.OpenMidiOut(-1));
    sound.startLoading();
    ASSERT_TRUE(sound.waitLoaded(10000));
    // Has to come after loading has succeeded: the font's structure is known by then, but its
    // samples are read only when an instrument is first needed, so the damage shows up at the
    // program changes and notes below.
    std::filesystem::resize_file(font, 4096);
    // Instruments whose samples were never read: one box, however many of them, and the
    // program goes on with their notes silent.
    midi.ProgramChange(0, 0, 40);
    midi.ProgramChange(1, 0, 73);
    midi.NoteOn(0, 67, 110);
    midi.NoteOn(1, 72, 110);
    {
        MidiOut::PromptScope prompt(midi);
        midi.NoteOn(3, 60, 110);  // a channel played as it started
    }
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, unusableSoundFontMessage(font, SoundFontFault::Damaged));
    EXPECT_EQ(dialogs.boxes[0].caption, kProgramCaption);
    std::vector<float> block(256);
    for (int i = 0; i < 100; ++i) {
        clock.set(TimeUs(i * 128 * 1e6 / 44100));
        sound.engine().render(block.data(), 128);
        for (float v : block) ASSERT_EQ(v, 0.0f);
    }
}

TEST(SoundSystem, AMidiFileStillOpenWhenTheSoundGoesIsClosedSafely) {
    TempFolder dir;
    MidiTrack t;
    // The note lasts until tick 4800, which at 480 ticks to the beat is 10 beats, or 5 seconds at
    // the standard default tempo. The loop below renders only 50 × 128 frames, about 145 ms, so
    // the file is still playing when the sound system is destroyed.
    t.at(0, {0xC0, 40}).note(0, 4800, 0, 60);
    const std::string file = dir.path() + "open.mid";
    std::ofstream(file, std::ios::binary) << midiFile(0, 480, {t.chunk()});
    VirtualClock clock;
    // Held by pointer so that the test can destroy it at a chosen moment, while the clock it uses
    // is still alive.
    auto sound = std::make_unique<SoundSystem>(clock, manual(kTimGM6mbPath));
    sound->startLoading();
    ASSERT_TRUE(sound->waitLoaded(10000));
    std::string answer;
    ASSERT_EQ(sound->media().command("open " + file + " alias NOWMUSIC type sequencer", answer), 0);
    ASSERT_EQ(sound->media().command("play NOWMUSIC", answer), 0);
    std::vector<float> block(256);
    for (int i = 0; i < 50; ++i) {
        clock.set(TimeUs(i * 128 * 1e6 / 44100));
        sound->engine().render(block.data(), 128);
    }
    // The media device closes the file on its way out, after the synthesizer has gone.
    sound.reset();
}

TEST(SoundSystem, TheNullDeviceNeverRunsAheadOfRealTime) {
    SteadyClock clock;
    SoundOptions o;
    o.audioDevice = false;
    // Timed from before the device starts, so every frame it rendered falls in the time.
    const auto start = std::chrono::steady_clock::now();
    SoundSystem sound(clock, o);
    ASSERT_TRUE(sound.usingNullDevice());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The frames are read before the time is taken, so a delay between the two can only loosen the
    // bound. For 0.3 s it allows 13230 frames plus two periods.
    const std::uint64_t frames = sound.engine().framesRendered();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GT(frames, 0u);
    // One period is rendered ahead at start, and one more when the device, held up by a
    // loaded machine, starts its count again.
    EXPECT_LE(double(frames), seconds * 44100 + 2 * sound.periodFrames());
}

TEST(SoundSystem, EffectsCutEachOtherOffStopAndIgnoreFilesThatAreNotWaves) {
    TempFolder dir;
    // One second of mono at half the engine's rate: it has to be resampled and sent to both sides,
    // and would end too soon if its frames were played one for one.
    writeWav(dir.path() + "low.wav", 22050, 1, std::vector<float>(22050, 0.25f), true);
    std::vector<float> stereo;
    // The sides have opposite signs, so swapped or mixed channels would show.
    for (int i = 0; i < 44100; ++i) stereo.insert(stereo.end(), {0.5f, -0.5f});
    writeWav(dir.path() + "high.wav", 44100, 2, stereo, true);
    std::ofstream(dir.path() + "empty.wav");
    std::ofstream(dir.path() + "text.wav") << "RIFF but not really a wave file";
    writeWav(dir.path() + "silence.wav", 44100, 1, {}, false);
    {
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 1;
        // Sound data that libsndfile can read, in a container that is not a wave file: being
        // readable is not enough to be played.
        info.format = SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
        SNDFILE* f = sf_open((dir.path() + "other.aiff").c_str(), SFM_WRITE, &info);
        std::vector<float> s(4410, 0.9f);
        sf_writef_float(f, s.data(), sf_count_t(s.size()));
        sf_close(f);
    }

    VirtualClock clock;
    SoundSystem sound(clock, manual());
    sound.startLoading();
    long frame = 0;
    // Renders `ms` of sound (from a step boundary) and gives the left and right values
    // it held at the end.
    auto play = [&](double ms) {
        std::vector<float> block(2 * 64);
        // Whole blocks of 64 frames are rendered, so the length is rounded up: 50 ms is 2205
        // frames and becomes 2240.
        const long until = frame + long(ms * 44.1);
        while (frame < until) {
            clock.set(TimeUs(double(frame) * 1e6 / 44100));
            sound.engine().render(block.data(), 64);
            frame += 64;
        }
        // The last of the 64 interleaved frames, left then right.
        return std::make_pair(block[126], block[127]);
    };
    play(10);
    sound.effects().play(dir.path() + "low.wav");
    EXPECT_EQ(play(50), std::make_pair(0.25f, 0.25f));
    sound.effects().play(dir.path() + "high.wav");
    // The levels are constant, so the final values tell which effect is sounding. Had the first
    // one gone on underneath, the sum would be 0.75 and -0.25.
    EXPECT_EQ(play(50), std::make_pair(0.5f, -0.5f));
    // A file that is refused must leave the current effect playing. The six tries take 6 × 896
    // frames after the first 2240, 7616 of the effect's 44100, so it cannot have run out by
    // itself, and the silence after stop() is due to stop().
    for (const char* bad :
         {"missing.wav", "empty.wav", "text.wav", "silence.wav", "other.aiff", ""}) {
        sound.effects().play(dir.path() + bad);
        EXPECT_EQ(play(20), std::make_pair(0.5f, -0.5f)) << bad;
    }
    sound.effects().stop();
    EXPECT_EQ(play(20), std::make_pair(0.0f, 0.0f));
    // A one-second effect ends by itself.
    sound.effects().play(dir.path() + "low.wav");
    EXPECT_EQ(play(50), std::make_pair(0.25f, 0.25f));
    EXPECT_EQ(play(1000), std::make_pair(0.0f, 0.0f));
}

}  // namespace lumor::test
