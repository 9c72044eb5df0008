// The MIDI file player on an engine driven by hand with the real synthesizer: a file plays
// on the file channels to its end, its position follows the tempo map, pause, seek and volume
// act on it alone, and the keyboard's channels keep their programs and notes throughout.
#include "platform/midi_file_player.h"

#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "midi_bytes.h"
#include "platform/builtin_synth.h"
#include "platform/soundfont.h"
#include "platform/virtual_clock.h"
#include "support/temp_folder.h"

namespace lumor::test {
namespace {

constexpr int kPeriod = 128;
constexpr int kRate = AudioEngine::kSampleRate;

// A note of each channel kind: piano on channel 0 from tick 0, then a drum on channel 9;
// 480 ticks a quarter at 120 a minute, so 1000 ticks are about 1042 ms.
std::string pianoAndDrum(std::int64_t endTick = 1920) {
    MidiTrack t;
    t.tempo(0, 500000).at(0, {0xC0, 0});
    t.note(0, 400, 0, 60).note(480, 400, 9, 36).note(960, 400, 0, 64);
    return midiFile(0, 480, {t.chunk(endTick)});
}

struct Rig {
    Rig() {
        SynthConfig c;
        c.soundFont = kTimGM6mbPath;
        c.chorus = c.reverb = false;
        std::string problem;
        synth = BuiltinSynth::create(c, problem);
        EXPECT_TRUE(synth) << problem;
        engine.addSource(&player);
        engine.publishSynth(synth.get());
    }
    ~Rig() { player.close(); }

    bool open(const std::string& bytes) {
        const std::string path = folder.path() + "f.mid";
        std::ofstream(path, std::ios::binary) << bytes;
        auto file = readMidiFile(path);
        EXPECT_TRUE(file);
        return file && player.open(std::move(file));
    }
    // Renders `ms` of sound as the output's callback would; the peak of what came out.
    float render(int ms) {
        float peak = 0;
        const long end = frames + long(ms) * kRate / 1000;
        while (frames < end) {
            float block[kPeriod * 2];
            clock.set(TimeUs(double(frames) * 1e6 / kRate));
            engine.render(block, kPeriod);
            for (float v : block) peak = std::max(peak, std::abs(v));
            frames += kPeriod;
        }
        return peak;
    }
    // The RMS of `ms` of sound.
    double rms(int ms) {
        double sum = 0;
        long n = 0;
        const long end = frames + long(ms) * kRate / 1000;
        while (frames < end) {
            float block[kPeriod * 2];
            clock.set(TimeUs(double(frames) * 1e6 / kRate));
            engine.render(block, kPeriod);
            for (float v : block) sum += double(v) * v;
            n += kPeriod * 2;
            frames += kPeriod;
        }
        return std::sqrt(sum / double(n));
    }
    // Voices on the keyboard's channels and on the file's, held or sounding.
    struct Voices {
        int keyboardOn = 0, fileOn = 0, fileSounding = 0;
    };
    Voices voices() const {
        fluid_voice_t* list[256];
        fluid_synth_get_voicelist(synth->fluid(), list, 256, -1);
        Voices v;
        for (int i = 0; i < 256 && list[i]; ++i) {
            const bool file = fluid_voice_get_channel(list[i]) >= BuiltinSynth::kFileChannelBase;
            if (!fluid_voice_is_playing(list[i])) continue;
            if (file) {
                ++v.fileSounding;
                if (fluid_voice_is_on(list[i])) ++v.fileOn;
            } else if (fluid_voice_is_on(list[i])) {
                ++v.keyboardOn;
            }
        }
        return v;
    }
    int program(int channel) const {
        int font = 0, bank = 0, program = 0;
        fluid_synth_get_program(synth->fluid(), channel, &font, &bank, &program);
        return program;
    }

    TempFolder folder;
    VirtualClock clock;
    std::unique_ptr<BuiltinSynth> synth;
    AudioEngine engine{clock, kPeriod};
    MidiFilePlayer player{engine};
    long frames = 0;
};

TEST(MidiFilePlayer, AFilePlaysOnItsChannelsThroughItsTempoMapToItsEnd) {
    Rig r;
    // Twice as slow from tick 960 on: 1000 ms, then 960 ticks of 2000 ms.
    MidiTrack t;
    t.tempo(0, 500000).note(0, 400, 0, 60).note(480, 400, 9, 36);
    t.tempo(960, 1000000).note(960, 400, 0, 64);
    ASSERT_TRUE(r.open(midiFile(0, 480, {t.chunk(1920)})));
    EXPECT_EQ(r.player.position(), 0);
    EXPECT_FALSE(r.player.playing());
    r.player.play();
    EXPECT_TRUE(r.player.playing());
    EXPECT_GT(r.render(300), 0.01f) << "the first note did not sound";
    EXPECT_GT(r.voices().fileOn, 0);
    long last = 0;
    std::vector<long> positions;
    for (int i = 0; i < 40 && r.player.playing(); ++i) {
        r.render(100);
        const long p = r.player.position();
        EXPECT_GE(p, last);
        last = p;
        positions.push_back(p);
    }
    EXPECT_FALSE(r.player.playing());
    EXPECT_EQ(r.player.position(), 3000);
    // Played in real time: every 100 ms of sound moved the position by about 100 ms.
    ASSERT_GE(positions.size(), 25u);
    EXPECT_NEAR(double(positions[20] - positions[10]), 1000, 20);
    r.render(1000);
    EXPECT_EQ(r.voices().fileOn, 0) << "a note of the file was left on at its end";
    // A file at its end stays there when asked to play.
    r.player.play();
    r.render(200);
    EXPECT_EQ(r.player.position(), 3000);
    EXPECT_FALSE(r.player.playing());
}

TEST(MidiFilePlayer, TheKeyboardsChannelsKeepTheirProgramsAndNotes) {
    Rig r;
    r.engine.sendMidi(0x28C0);    // the keyboard's violin on channel 0
    r.engine.sendMidi(0x7F4890);  // holding note 72
    r.render(50);
    // The file sets a program of its own on its channel 0 and plays a long note.
    MidiTrack t;
    t.at(0, {0xC0, 19}).at(0, {0xB0, 64, 127}).note(0, 3000, 0, 60);
    ASSERT_TRUE(r.open(midiFile(0, 480, {t.chunk()})));
    r.player.play();
    r.render(300);
    EXPECT_EQ(r.program(0), 40);
    EXPECT_EQ(r.program(BuiltinSynth::kFileChannelBase), 19);
    EXPECT_GT(r.voices().fileOn, 0);
    // A pause releases the file's notes, sustained as they are, and only those.
    r.player.pause();
    r.render(50);
    EXPECT_EQ(r.voices().fileOn, 0);
    EXPECT_GT(r.voices().keyboardOn, 0);
    // Closing silences the file at once.
    r.player.close();
    r.render(50);
    EXPECT_EQ(r.voices().fileSounding, 0);
    EXPECT_GT(r.voices().keyboardOn, 0);
    EXPECT_EQ(r.program(0), 40);
    // The next file starts on channels as fresh as the synthesizer's.
    ASSERT_TRUE(r.open(pianoAndDrum()));
    r.render(50);
    EXPECT_EQ(r.program(BuiltinSynth::kFileChannelBase), 0);
}

TEST(MidiFilePlayer, PauseStopsTheClockAndSeekMovesItWithTheNotesOfThatPlace) {
    Rig r;
    // Notes at 0, 1 s and 2 s, each 250 ms long, in a 3 s file.
    MidiTrack t;
    t.tempo(0, 500000).note(0, 240, 0, 60).note(960, 240, 0, 64).note(1920, 240, 0, 67);
    ASSERT_TRUE(r.open(midiFile(0, 480, {t.chunk(2880)})));
    // The window's play: open, seek to 0, play. The note at 0 still sounds.
    r.player.seek(0);
    r.player.play();
    EXPECT_GT(r.render(200), 0.01f);
    r.render(300);
    // The pause reaches the callback one period later, and the position stops there.
    r.player.pause();
    EXPECT_FALSE(r.player.playing());
    r.render(10);
    const long paused = r.player.position();
    EXPECT_NEAR(double(paused), 500, 20);
    r.render(1000);
    EXPECT_EQ(r.player.position(), paused);
    EXPECT_LT(r.render(200), 1e-4f) << "the file still sounds while paused";
    r.player.play();
    r.render(300);
    EXPECT_NEAR(double(r.player.position()), double(paused) + 300, 20);

    // Moving to the second note: stopped there, and it sounds when played from there.
    r.player.seek(1000);
    EXPECT_EQ(r.player.position(), 1000);
    EXPECT_FALSE(r.player.playing());
    r.render(500);
    EXPECT_EQ(r.player.position(), 1000);
    r.player.play();
    EXPECT_GT(r.render(150), 0.01f);
    EXPECT_NEAR(double(r.player.position()), 1150, 20);
    // Back to the start after playing: the first note again.
    r.render(800);
    r.player.seek(0);
    r.render(400);
    r.player.play();
    EXPECT_GT(r.render(150), 0.01f);
    EXPECT_NEAR(double(r.player.position()), 150, 20);
    // A move past the middle of a note plays none of it until the next.
    r.player.seek(1500);
    r.render(1500);
    r.player.play();
    EXPECT_LT(r.render(300), 0.005f);
    EXPECT_GT(r.render(400), 0.01f);
}

TEST(MidiFilePlayer, VolumeScalesTheAmplitudeAsASoundFilesSamplesAre) {
    Rig r;
    // An organ: its sound holds steady while the key is down.
    MidiTrack t;
    t.at(0, {0xC0, 16}).at(0, {0xB0, 7, 110}).note(0, 1900, 0, 60);
    const std::string bytes = midiFile(0, 480, {t.chunk()});
    double full = 0;
    for (int volume : {1000, 500, 250, 0}) {
        SCOPED_TRACE(volume);
        ASSERT_TRUE(r.open(bytes));
        r.player.setVolume(volume);
        r.player.play();
        r.render(100);
        const double rms = r.rms(500);
        if (volume == 1000) {
            full = rms;
            ASSERT_GT(full, 0.005);
        } else {
            EXPECT_NEAR(rms / full, volume / 1000.0, 0.05);
        }
        r.player.close();
        r.render(100);
    }
}

TEST(MidiFilePlayer, AFileOpensAtFullVolumeAndAChangeWhilePlayingTakesEffect) {
    Rig r;
    MidiTrack t;
    t.at(0, {0xC0, 16}).note(0, 1900, 0, 60);
    const std::string bytes = midiFile(0, 480, {t.chunk()});
    ASSERT_TRUE(r.open(bytes));
    r.player.play();
    r.render(100);
    const double full = r.rms(300);
    r.player.setVolume(250);
    r.render(20);
    EXPECT_NEAR(r.rms(300) / full, 0.25, 0.05);
    // Reopened: full volume again.
    ASSERT_TRUE(r.open(bytes));
    r.player.play();
    r.render(100);
    EXPECT_NEAR(r.rms(300) / full, 1.0, 0.05);
}

TEST(MidiFilePlayer, PlayersThatTheCallbackHasNotLetGoOfAreBounded) {
    Rig r;
    const std::string bytes = pianoAndDrum();
    // Without a callback nothing is let go of: past the bound an open fails, and succeeds
    // again once the callback has run.
    for (int i = 0; i < MidiFilePlayer::kSlots; ++i) ASSERT_TRUE(r.open(bytes)) << i;
    EXPECT_FALSE(r.open(bytes));
    EXPECT_EQ(r.player.position(), 0);
    r.render(20);
    EXPECT_TRUE(r.open(bytes));
    r.player.play();
    EXPECT_GT(r.render(300), 0.01f);
}

}  // namespace
}  // namespace lumor::test
