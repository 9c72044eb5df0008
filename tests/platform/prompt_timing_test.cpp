// What a person plays is applied at the first step of the next period the callback renders;
// what a timer sends keeps its exact place one period behind the time it was sent. On the
// sound system's own device with the callback run by hand, through the MIDI module, and on
// the main form (which handler sends what how).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/midi_out.h"
#include "core/timers.h"
#include "platform/audio_analysis.h"
#include "platform/audio_engine.h"
#include "platform/sound_system.h"
#include "platform/soundfont.h"
#include "support/form_fixture.h"
#include "support/midi_matchers.h"
#include "support/test_ports.h"

namespace lumor::test {
namespace {

constexpr int kPeriod = 128;
constexpr TimeUs kStreamStart = 1'000'000;  // the clock's time when the stream starts
constexpr long kAttackFrames = 8;           // the note's first sample after its step

TimeUs timeOfFrame(long frame) {
    return kStreamStart + TimeUs(std::llround(double(frame) * 1e6 / AudioEngine::kSampleRate));
}

// The first frame of the step a clocked message sent at time t must start at.
long clockedStep(TimeUs t) {
    const long frame =
        long(std::ceil(double(t - kStreamStart) * AudioEngine::kSampleRate / 1e6 - 1e-9)) + kPeriod;
    return (frame + kStepFrames - 1) / kStepFrames * kStepFrames;
}

SoundOptions handDriven() {
    SoundOptions o;
    o.soundFont = kTimGM6mbPath;
    o.periodFrames = kPeriod;
    o.audioDevice = false;
    o.runOutput = false;
    o.chorusAndReverb = false;  // silence between the notes is exact zeros
    return o;
}

// The live sound system on a virtual clock, with the MIDI module on its built-in synthesizer.
// The test plays the sound device: each callback runs at the clock time of the stream frame
// it starts with, and the left channel is kept.
struct LiveSound {
    LiveSound() {
        sound.startLoading();
        EXPECT_TRUE(sound.waitLoaded(10000));
        EXPECT_TRUE(midi.OpenMidiOut(-1));
        midi.ProgramChange(0, 0, 0);
        callbacks(4);
    }
    long frames() const { return long(left.size()); }
    void callback() {
        float block[kPeriod * 2];
        clock.set(timeOfFrame(frames()));
        sound.engine().render(block, kPeriod);
        for (int i = 0; i < kPeriod; ++i) left.push_back(block[i * 2]);
    }
    void callbacks(int n) {
        for (int i = 0; i < n; ++i) callback();
    }
    // Lets the note sound, then silences every voice and waits out the silence.
    void silence() {
        callbacks(10);
        clock.set(timeOfFrame(frames()) + 100);
        midi.ControlChange(0, 120, 0);
        callbacks(4);
    }

    VirtualClock clock;
    SoundSystem sound{clock, handDriven()};
    TimerQueue timers{clock};
    ScriptedDialogs dialogs;
    SilentEffects effects;
    SeededRandom random{1u};
    TestApp app;
    Ports ports{clock, timers, sound.midi(), dialogs, effects, random, app, nullptr, {}};
    DrumStepTable drums;
    MidiOut midi{ports, drums};
    std::vector<float> left;
};

std::vector<long> onsetsOf(const std::vector<float>& left) { return findOnsets(left, 0.0f, 256); }

TEST(PromptTiming, AKeysNoteStartsAtTheFirstStepOfTheNextPeriod) {
    LiveSound d;
    // How long before the next callback the key goes down: from just before it to just after
    // the previous one. A clocked note sent then would start a step or more later.
    const std::vector<TimeUs> beforeUs = {3, 400, 1450, 2000, 2890};
    std::vector<long> expected;
    for (TimeUs before : beforeUs) {
        const long next = d.frames();
        d.clock.set(timeOfFrame(next) - before);
        {
            MidiOut::PromptScope key(d.midi);
            d.midi.NoteOn(0, 72, 120);
        }
        expected.push_back(next);
        EXPECT_GE(clockedStep(d.clock.now()), next + kStepFrames) << before;
        d.silence();
    }
    // A clocked message (a timer's) queued first and not yet due does not hold the key's
    // note back.
    const long next = d.frames();
    d.clock.set(timeOfFrame(next) - 2500);
    d.midi.ControlChange(1, 1, 0);
    d.clock.set(timeOfFrame(next) - 1000);
    {
        MidiOut::PromptScope key(d.midi);
        d.midi.NoteOn(0, 72, 120);
    }
    expected.push_back(next);
    d.silence();

    const std::vector<long> onsets = onsetsOf(d.left);
    ASSERT_EQ(onsets.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_GE(onsets[i], expected[i]) << i;
        EXPECT_LE(onsets[i], expected[i] + kAttackFrames) << i;
    }
    EXPECT_EQ(d.sound.engine().eventsDropped(), 0u);
}

TEST(PromptTiming, ATimersNoteKeepsItsExactOffset) {
    LiveSound d;
    // Armed again after each note, so that it falls due well before the next moment below.
    Timer timer(d.timers, 1);
    timer.onTimer = [&d] { d.midi.NoteOn(0, 72, 120); };
    timer.start();
    // The timer fires at odd moments between callbacks, twice inside a key's handler (one
    // that lets window messages run): its note still waits out the period to its step.
    struct Fire {
        double ms;
        bool insideKey;
    };
    const std::vector<Fire> fires = {
        {30.0, false}, {81.3, true}, {132.9, false}, {183.51, true}, {234.07, false}};
    std::vector<long> expected;
    for (const Fire& f : fires) {
        const TimeUs at = kStreamStart + TimeUs(f.ms * 1000);
        while (timeOfFrame(d.frames()) <= at) d.callback();
        d.clock.set(at);
        if (f.insideKey) {
            MidiOut::PromptScope key(d.midi);
            d.timers.runDue(at);
        } else {
            d.timers.runDue(at);
        }
        expected.push_back(clockedStep(at));
        timer.stop();
        d.silence();
        timer.start();
    }
    const std::vector<long> onsets = onsetsOf(d.left);
    ASSERT_EQ(onsets.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_GE(onsets[i], expected[i]) << fires[i].ms;
        EXPECT_LE(onsets[i], expected[i] + kAttackFrames) << fires[i].ms;
    }
}

float loudest(const std::vector<float>& left, long from, long to) {
    float most = 0;
    for (long i = from; i < to && i < long(left.size()); ++i)
        most = std::max(most, std::abs(left[i]));
    return most;
}

TEST(PromptTiming, AKeysNoteComesAfterATimersNoteOfTheSameKeyNotYetApplied) {
    // An organ sounds while its key is held and stops soon after it is let go.
    constexpr int kOrgan = 16;
    constexpr long kLater = 100 * kPeriod;  // when the sound is looked at: 290 ms on
    // A timer ends the note, a key plays it again a millisecond later: the key's note sounds
    // on. A timer starts the note, the key lets it go a millisecond later: nothing hangs.
    struct Case {
        const char* what;
        bool timerStarts;
        bool soundsLater;
    } cases[] = {
        {"key down after a timer's note-off", false, true},
        {"key up after a timer's note-on", true, false},
    };
    for (const Case& c : cases) {
        LiveSound d;
        d.midi.ProgramChange(0, 0, kOrgan);
        d.midi.NoteOn(0, 72, 120);
        d.callbacks(8);
        if (c.timerStarts) d.silence();
        const long next = d.frames();
        d.clock.set(timeOfFrame(next) - 2000);
        if (c.timerStarts)
            d.midi.NoteOn(0, 72, 120);
        else
            d.midi.NoteOff(0, 72);
        d.clock.set(timeOfFrame(next) - 1000);
        {
            MidiOut::PromptScope key(d.midi);
            if (c.timerStarts)
                d.midi.NoteOff(0, 72);
            else
                d.midi.NoteOn(0, 72, 120);
        }
        d.callbacks(int(kLater / kPeriod) + 4);
        const float level = loudest(d.left, next + kLater, next + kLater + 4 * kPeriod);
        if (c.soundsLater)
            EXPECT_GT(level, 0.01f) << c.what;
        else
            EXPECT_LT(level, 0.001f) << c.what;
    }
}

// The MIDI module on a recording device: which way each message went out.
struct Sends : TestPorts {
    Sends() { EXPECT_TRUE(midi.OpenMidiOut(-1)); }
    // Sends a controller change and tells whether it went out promptly.
    bool sendsPromptly() {
        const size_t before = midiBackend.sent.size();
        midi.ControlChange(0, 1, 0);
        EXPECT_EQ(midiBackend.sent.size(), before + 1);
        return midiBackend.sent.back().prompt;
    }
    DrumStepTable drums;
    MidiOut midi{ports, drums};
};

TEST(PromptTiming, TheInnermostScopeOrTimerDecides) {
    Sends f;
    Timer timer(f.timers, 10);
    std::vector<bool> inTimer;
    timer.onTimer = [&] {
        inTimer.push_back(f.sendsPromptly());
        {
            // A key handled while the timer lets window messages run.
            MidiOut::PromptScope key(f.midi);
            inTimer.push_back(f.sendsPromptly());
        }
        inTimer.push_back(f.sendsPromptly());
    };
    timer.start();

    EXPECT_FALSE(f.sendsPromptly());
    {
        MidiOut::PromptScope key(f.midi);
        EXPECT_TRUE(f.midi.prompt());
        EXPECT_TRUE(f.sendsPromptly());
        {
            MidiOut::ClockScope accompaniment(f.midi);
            EXPECT_FALSE(f.sendsPromptly());
        }
        EXPECT_TRUE(f.sendsPromptly());
        // A timer that falls due while the key's handler lets window messages run.
        f.wait(10);
        EXPECT_EQ(inTimer, (std::vector<bool>{false, true, false}));
        EXPECT_TRUE(f.sendsPromptly());
    }
    EXPECT_FALSE(f.sendsPromptly());
    f.wait(10);
    EXPECT_EQ(inTimer, (std::vector<bool>{false, true, false, false, true, false}));
}

// Every message since the mark, split into those sent promptly and those on the clock.
struct Split {
    std::vector<std::uint32_t> prompt, clocked;
};
Split split(const std::vector<TimedMidi>& sent) {
    Split s;
    for (const TimedMidi& m : sent) (m.prompt ? s.prompt : s.clocked).push_back(m.msg);
    return s;
}

TEST(PromptTiming, KeysAndTheMouseSendPromptlyTheAccompanimentAndTimersOnTheClock) {
    constexpr int kG = 71;  // KC
    LiveFixture f;
    auto& s = f.form.s;
    for (int step = 0; step < 16; ++step) {
        DrumSlot& kick = s.drumStepTable.at(step, 0);
        kick.on = -1;
        kick.message = drumMessage(36, 100);
    }
    f.form.rhythm.Check5.userClick();

    // The first note of a synchronised take: its melody promptly, the accompaniment it starts
    // on the clock that the live clock's ticks keep.
    f.down(kG);
    Split first = split(f.takeTimed());
    ASSERT_FALSE(first.prompt.empty());
    for (auto m : first.prompt) EXPECT_LE(channelOf(m), 2) << m;
    ASSERT_FALSE(first.clocked.empty());
    EXPECT_EQ(first.clocked.front(), msg(0x99, 36, 100));
    for (auto m : first.clocked) EXPECT_GE(channelOf(m), 3) << m;

    f.wait(8 * 107);
    Split ticks = split(f.takeTimed());
    EXPECT_TRUE(ticks.prompt.empty());
    EXPECT_FALSE(ticks.clocked.empty());

    f.up(kG);
    f.form.mouse.dragOver(30);
    f.form.mouse.dragOver(31);
    f.form.mouse.muteBoard();
    f.press(vk::Back);  // a rest: note-offs
    s.drumStepTable.at(1, kKeypadDrumSlot).message = drumMessage(38, 100);
    f.press(vk::Numpad0 + 1);
    f.form.shortcuts.instrumentPresets[2] = {0, 41, 0, 74};
    f.press(vk::F1 + 1);  // its program changes
    Split played = split(f.takeTimed());
    EXPECT_TRUE(played.clocked.empty());
    bool drum = false, program = false, mouseOn = false;
    for (auto m : played.prompt) {
        drum = drum || (isNoteOn(m) && channelOf(m) == 9);
        program = program || kindOf(m) == 0xC0;
        mouseOn = mouseOn || (isNoteOn(m) && data1Of(m) == s.KeyBase + 31 - s.octaveDown[0]);
    }
    EXPECT_TRUE(drum);
    EXPECT_TRUE(program);
    EXPECT_TRUE(mouseOn);

    // Space stops everything from its key: promptly too.
    f.press(vk::Space);
    Split stop = split(f.takeTimed());
    EXPECT_FALSE(stop.prompt.empty());
    EXPECT_TRUE(stop.clocked.empty());
}

}  // namespace
}  // namespace lumor::test
