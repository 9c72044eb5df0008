/*
 * Covers what each kind of key does on the live page: notes, key changes, rests, stop, drums and
 * instruments. LiveFixture sends key-downs and key-ups to the form, and the tests compare the
 * exact MIDI messages, the score text and the controls. A key-down repeated without a key-up
 * stands for auto-repeat, which the form filters through keyIsDown for some keys and lets through
 * for others. Messages pile up until takeSent() fetches them, so setup steps end with a call that
 * throws them away.
 */
#include <gtest/gtest.h>

#include "core/note_codes.h"
#include "support/form_fixture.h"

namespace lumor::test {
namespace {

using Msgs = std::vector<std::uint32_t>;

constexpr int kG = 71, kH = 72, kJ = 74;  // KC, KD, KE
constexpr int kLC = 54;                   // the "6" key

// Takes the status with its channel nibble zero, such as 0x90, and keeps matches from all channels
// in the order sent.
Msgs only(const Msgs& sent, int statusHighNibble) {
    Msgs out;
    for (auto m : sent)
        if (int(m & 0xF0) == statusHighNibble) out.push_back(m);
    return out;
}

// Pan and note-on on channels 0..2 at the start-up pans and velocities.
Msgs melodyOns(int note0, int note1, int note2) {
    return {msg(0xB0, 10, 53),     msg(0x90, note0, 100), msg(0xB1, 10, 63),
            msg(0x91, note1, 100), msg(0xB2, 10, 73),     msg(0x92, note2, 70)};
}
// One note-off per melody voice, in channel order; the order counts, because the vectors are
// compared as a whole.
Msgs melodyOffs(int note0, int note1, int note2) {
    return {msg(0x80, note0, 0), msg(0x81, note1, 0), msg(0x82, note2, 0)};
}
Msgs join(Msgs a, const Msgs& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(LiveKeys, HeldNoteKeySoundsOnceUntilReleased) {
    LiveFixture f;
    for (int i = 0; i < 5; ++i) f.down(kG);
    // Five key-downs give one set of note-ons; the filter leaves out the pan messages sent along
    // with them.
    EXPECT_EQ(only(f.takeSent(), 0x90), only(melodyOns(60, 60, 60), 0x90));
    EXPECT_EQ(f.score(), "KC");
    f.up(kG);
    f.down(kG);
    // Three note-ons again, one for each melody voice: the key-up has cleared the held state.
    EXPECT_EQ(only(f.takeSent(), 0x90).size(), 3u);
}

TEST(LiveKeys, ShiftTogglesSynchronisationOnEveryRepeatAndPlaysNothing) {
    LiveFixture f;
    auto& s = f.form.s;
    auto& check5 = f.form.rhythm.Check5;
    f.down(kG);
    f.wait(3 * 107);
    f.takeSent();
    // Values a reset has to change; the three ticks above have already moved the beat and its
    // display.
    s.drumStep = 5;
    s.chordStep = 9;
    s.EventTicks = 8;
    s.chordBar = 2;
    f.down(vk::Shift, kShift);
    EXPECT_EQ(check5.value, 1);
    EXPECT_TRUE(s.syncOn);
    EXPECT_FALSE(f.live().Timer1.enabled());
    // Switching on releases the chord voices and nothing else.
    Msgs chordRelease;
    // 64 notes from 36 to 99, with the channel changing fastest: 192 messages, in the order in
    // which they are sent.
    for (int n = 0; n < 64; ++n)
        for (int ch = 3; ch <= 5; ++ch) chordRelease.push_back(msg(0x80 + ch, 36 + n, 0));
    EXPECT_EQ(f.takeSent(), chordRelease);
    EXPECT_EQ(s.BeatTick, 0);
    EXPECT_EQ(s.drumStep, 0);
    EXPECT_EQ(s.chordStep, 0);
    EXPECT_EQ(s.EventTicks, 0);
    EXPECT_EQ(s.chordBar, 1);
    EXPECT_EQ(f.live().Text9.text, "0");
    EXPECT_EQ(f.form.performance.Text10.text, "0");

    // Auto-repeats of Shift are not suppressed: each one toggles again.
    f.down(vk::Shift, kShift);
    EXPECT_EQ(check5.value, 0);
    EXPECT_FALSE(s.syncOn);
    f.down(vk::Shift, kShift);
    EXPECT_EQ(check5.value, 1);
    // Shift with a note key toggles and plays nothing; the key is not held afterwards.
    f.takeSent();
    f.down(kH, kShift);
    EXPECT_EQ(check5.value, 0);
    EXPECT_TRUE(only(f.takeSent(), 0x90).empty());
    // Were it marked as held, the next key-down with Shift and Ctrl would be taken for a repeat
    // and stay silent.
    EXPECT_FALSE(f.live().keyIsDown[kH]);
    EXPECT_EQ(f.score(), "KC");
    // Shift together with Ctrl is no toggle: the note plays.
    f.down(kH, kShift | kCtrl);
    EXPECT_EQ(check5.value, 0);
    EXPECT_EQ(only(f.takeSent(), 0x90).size(), 3u);
    // Ticking the box by mouse sets the same state.
    check5.userClick();
    EXPECT_TRUE(s.syncOn);
}

TEST(LiveKeys, SustainModeEndsThePreviousNoteBeforeTheNext) {
    LiveFixture f;
    f.press(kG);
    f.takeSent();
    // Lets one tick pass, which the score at the end shows as the 2 in "KC2KD"; KD has no number
    // yet, as its length is still open.
    f.wait(107);
    f.takeSent();
    f.down(kH);
    // In this mode the next key-down ends the old note, with the note-offs ahead of the new
    // note-ons.
    EXPECT_EQ(f.takeSent(), join(melodyOffs(60, 60, 60), melodyOns(62, 62, 62)));
    // Key pictures are numbered from note 36, so KD at 62 is picture 26.
    EXPECT_EQ(f.form.mouse.Picture1[26].image, kWhiteDown);
    f.up(kH);
    EXPECT_TRUE(f.takeSent().empty());  // the note goes on sounding
    EXPECT_EQ(f.form.mouse.Picture1[26].image, kWhiteUp);
    EXPECT_EQ(f.form.shell.XSWB.caption, " H 键\r\n中音（唻）\r\n乐谱中用 KD 表示");
    EXPECT_EQ(f.score(), "KC2KD");
}

TEST(LiveKeys, ReleaseMutesModeEndsNotesOnKeyUpAndWritesNothing) {
    LiveFixture f;
    // Switches to the mode in which a note ends with its key.
    f.live().Check1.userClick();
    f.down(kG);
    EXPECT_EQ(f.takeSent(), melodyOns(60, 60, 60));
    f.down(kH);  // KC still sounds
    EXPECT_EQ(f.takeSent(), melodyOns(62, 62, 62));
    EXPECT_NE(f.form.mouse.Picture1[26].image, kWhiteDown);
    f.up(kG);
    // Each key-up ends its own note: KC stops here while KD sounds on.
    EXPECT_EQ(f.takeSent(), melodyOffs(60, 60, 60));
    f.up(kH);
    EXPECT_EQ(f.takeSent(), melodyOffs(62, 62, 62));
    EXPECT_EQ(f.score(), "");
    EXPECT_TRUE(f.live().Timer1.enabled());  // the clock still runs
}

TEST(LiveKeys, AfterAKeyChangeTheNextNoteEndsThePreviousInBothKeys) {
    LiveFixture f;
    f.press(kG);   // KC in C: 60
    f.press('S');  // D调
    // The base is the lowest note of the keyboard, 36 in C and 38 in D. KC lies 24 above it, so
    // the same key gives 60 and then 62.
    EXPECT_EQ(f.form.s.KeyBase, 38);
    EXPECT_EQ(f.form.voices.YD.position, 2);
    EXPECT_EQ(f.form.shell.XSWB.caption, "D调");
    f.takeSent();
    // The form remembers which key was played, not the pitch. KC is therefore ended at 38 + 24 =
    // 62 and also at 36 + 24 = 60, the pitch that really sounds.
    f.press(kH);  // KD in D: 64
    EXPECT_EQ(f.takeSent(),
              join(join(melodyOffs(62, 62, 62), melodyOffs(60, 60, 60)), melodyOns(64, 64, 64)));
    // The bases still differ: the second set goes on being sent.
    f.press(kJ);
    // KD, 26 above the base, is ended at 38 + 26 = 64 and 36 + 26 = 62.
    EXPECT_EQ(only(f.takeSent(), 0x80), join(melodyOffs(64, 64, 64), melodyOffs(62, 62, 62)));
    // Two presses of the same key make the bases equal again.
    f.press('A');
    f.press('A');
    f.takeSent();
    f.press(kG);
    // KE lies 28 above the base; with both bases at 36 a single set of note-offs is left.
    EXPECT_EQ(only(f.takeSent(), 0x80), melodyOffs(36 + 28, 36 + 28, 36 + 28));
}

TEST(LiveKeys, SilentVoiceGetsNoteOffsButNoNoteOn) {
    LiveFixture f;
    // List position 0 means no instrument for this voice.
    f.form.voices.ComSounds[1].choose(0);
    f.takeSent();
    f.down(kG);
    // Nothing was played before, so the note-offs go to the base note 36. Channel 1 gets its
    // note-off but neither pan nor note-on.
    EXPECT_EQ(f.takeSent(),
              (Msgs{msg(0x80, 36, 0), msg(0x81, 36, 0), msg(0x82, 36, 0), msg(0xB0, 10, 53),
                    msg(0x90, 60, 100), msg(0xB2, 10, 73), msg(0x92, 60, 70)}));
}

TEST(LiveKeys, OctaveDownVoicePlaysAndReleasesAnOctaveLower) {
    LiveFixture f;
    f.form.voices.Check8[0].userClick();
    f.live().Check1.userClick();
    f.takeSent();
    f.down(kLC);
    // The voice's octave shift puts channel 0 at 36 - 12 = 24; the note-off has to use the same
    // shifted pitch, or the note would hang.
    EXPECT_EQ(f.takeSent(), melodyOns(24, 36, 36));
    f.up(kLC);
    EXPECT_EQ(f.takeSent(), melodyOffs(24, 36, 36));
}

TEST(LiveKeys, SpaceStopsEverythingAndClosesTheTake) {
    LiveFixture f;
    auto& s = f.form.s;
    auto& rec = f.form.recorder;
    f.form.voices.Check8[0].userClick();
    f.press(kLC);  // 24 on channel 0: below the key base
    // Five ticks, written as 6 in the score because the count starts at 1.
    f.wait(5 * 107);
    // From here to takeSent() the state is set to values that differ from those Space must leave
    // behind.
    f.form.rhythm.BzQd.value = 1;
    f.form.performance.Check10.caption = "停止";
    rec.Labcmd[0].foreColor = kWhite;
    rec.Labcmd[1].enabled = false;
    rec.Timer4.start();
    rec.Lxs.caption = "录音中";
    rec.Picture10.left = 120;
    s.SoundingNote = 24;
    f.form.mouse.setKeyImage(24, true);
    s.drumStep = 3;
    s.chordStep = 7;
    s.chordBar = 2;
    f.takeSent();

    f.press(vk::Space);
    const Msgs sent = f.takeSent();
    Msgs sweep;
    // Covers channels 0 to 4 and notes 36 to 99, which makes 320 messages.
    for (int i = 0; i < 64; ++i)
        for (int ch = 0; ch <= 4; ++ch) sweep.push_back(msg(0x80 + ch, 36 + i, 0));
    // Guards the iterator arithmetic in the next check, which compares just the beginning of what
    // was sent.
    ASSERT_GE(sent.size(), sweep.size());
    EXPECT_EQ(Msgs(sent.begin(), sent.begin() + long(sweep.size())), sweep);
    EXPECT_FALSE(f.live().Timer1.enabled());
    EXPECT_EQ(f.form.rhythm.BzQd.value, 0);
    EXPECT_EQ(f.score(), "LC6TZ");
    EXPECT_EQ(f.form.scoreBackup, "LC6TZ");
    EXPECT_EQ(f.form.mouse.Picture1[24].image, kWhiteUp);
    EXPECT_EQ(f.form.performance.Check10.value, 0);
    EXPECT_EQ(f.form.performance.Check10.caption, "试听");
    EXPECT_EQ(s.drumStep, 0);
    EXPECT_EQ(s.chordStep, 0);
    EXPECT_EQ(s.TickInEvent, 0);
    EXPECT_EQ(s.BeatTick, 0);
    EXPECT_EQ(s.chordBar, 1);
    EXPECT_EQ(f.live().Text9.text, "0");
    EXPECT_EQ(f.form.performance.Text10.text, "0");
    // The first button was given another colour and the second was disabled, so both properties
    // are checked on both.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(rec.Labcmd[i].foreColor, kRed);
        EXPECT_TRUE(rec.Labcmd[i].enabled);
    }
    EXPECT_EQ(rec.Timer4.interval(), 100);
    EXPECT_FALSE(rec.Timer4.enabled());
    EXPECT_EQ(rec.Lxs.caption, "准备就绪");
    EXPECT_EQ(rec.Picture10.left, 8);

    // An empty box gets no "TZ".
    f.score().clear();
    f.press(vk::Space);
    EXPECT_EQ(f.score(), "");
}

TEST(LiveKeys, BackspaceRestsTheMelodyAndKeepsTheClock) {
    LiveFixture f;
    f.press(vk::Back);  // nothing to write into an empty box
    EXPECT_EQ(f.score(), "");
    f.press(kG);
    f.wait(3 * 107);
    f.takeSent();
    f.press(vk::Back);
    Msgs sweep;
    // The melody channels alone: the exact comparison shows that a rest leaves the chord voices
    // sounding.
    for (int i = 0; i < 64; ++i)
        for (int ch = 0; ch <= 2; ++ch) sweep.push_back(msg(0x80 + ch, 36 + i, 0));
    EXPECT_EQ(f.takeSent(), sweep);
    EXPECT_TRUE(f.live().Timer1.enabled());
    f.wait(107);  // the rest counts from its own press
    f.press(kH);
    // KC lasted three ticks and is written as 4, the rest one tick and is written as 2. The rest
    // also ends KC's count, so the two do not add up.
    EXPECT_EQ(f.score(), "KC4XZ2KD");
}

TEST(LiveKeys, KeypadDigitsSendTheStoredDrumWord) {
    struct Case {
        int digit, position, velocity;
        const char* info;
    };
    // A list position stands for drum note 35 + position: position 46 is note 81. The same
    // position supplies the name shown in the caption.
    const Case cases[] = {{0, 0, 100, "低音大鼓_打击乐"},
                          {3, 3, 90, "小鼓_打击乐"},
                          {9, 46, 64, "三角铃-开音_打击乐"}};
    LiveFixture f;
    for (const auto& c : cases) {
        // The word is sent as stored, even when the list position says otherwise.
        f.form.s.drumStepTable.at(c.digit, kKeypadDrumSlot).message =
            drumMessage(35 + c.position, c.velocity);
        f.form.shortcuts.keypadDrums[size_t(c.digit)] = c.position;
        f.press(vk::Numpad0 + c.digit);
        EXPECT_EQ(f.takeSent(), Msgs{msg(0x99, 35 + c.position, c.velocity)}) << c.digit;
        EXPECT_EQ(f.form.shell.XSWB.caption, c.info);
    }
}

TEST(LiveKeys, FunctionKeysSetThePresetInstruments) {
    LiveFixture f;
    auto& presets = f.form.shortcuts.instrumentPresets;
    // Entries 1 to 3 belong to the three melody voices; the expected positions 41, 0 and 74 skip
    // entry 0.
    presets[2] = {0, 41, 0, 74};
    presets[12] = {0, 1, 2, 3};
    f.live().SFYXYZ.enabled = false;
    // F2 recalls preset 2, as the number of the function key is the index of the preset.
    f.press(vk::F1 + 1);
    auto& v = f.form.voices;
    // Programs are sent as position minus one, 41 becoming 40 and 74 becoming 73, since position 0
    // is taken by silence.
    EXPECT_EQ(v.ComSounds[0].position, 41);
    EXPECT_EQ(v.ComSounds[1].position, 0);
    EXPECT_EQ(v.ComSounds[2].position, 74);
    EXPECT_EQ(f.form.s.voiceInstrument[0], 41);
    EXPECT_EQ(f.form.s.voiceInstrument[1], 0);
    // Each list's own change, then the preset's program changes; the silent voice has none.
    EXPECT_EQ(f.takeSent(), (Msgs{msg(0xB0, 0, 0), msg(0xC0, 40, 0), msg(0x81, 36, 0),
                                  msg(0xB2, 0, 0), msg(0xC2, 73, 0), msg(0xB0, 0, 0),
                                  msg(0xC0, 40, 0), msg(0xB2, 0, 0), msg(0xC2, 73, 0)}));
    EXPECT_EQ(f.form.shell.XSWB.caption, "你已经选择了\r\n       乐器组合2");
    EXPECT_TRUE(f.live().SFYXYZ.enabled);
    f.press(vk::F12);
    // Three voices with two program changes each, one from the list and one from the preset.
    EXPECT_EQ(only(f.takeSent(), 0xC0).size(), 6u);
    EXPECT_EQ(f.form.shell.XSWB.caption, "你已经选择了\r\n       乐器组合12");
}

TEST(LiveKeys, QWERPickTheFirstChordVoiceInstrument) {
    const std::pair<int, int> cases[] = {{'Q', 12}, {'W', 55}, {'E', 26}, {'R', 119}};
    LiveFixture f;
    for (auto [key, position] : cases) {
        f.press(key);
        // Channel 3 is the first chord voice. Q picks position 12, so program 11 is expected, and
        // the pair of messages arrives twice.
        const Msgs change{msg(0xB3, 0, 0), msg(0xC3, position - 1, 0)};
        EXPECT_EQ(f.takeSent(), join(change, change)) << char(key);
        EXPECT_EQ(f.form.voices.Combo1.position, position);
    }
    EXPECT_EQ(f.score(), "");
}

TEST(LiveKeys, KeypadPointStopsTheEffectOnEveryRepeat) {
    LiveFixture f;
    // No key-up between the rounds: the second key-down is a repeat and has to stop the effect
    // again.
    for (int i = 0; i < 2; ++i) {
        f.effects.playing = true;
        f.down(vk::Decimal);
        EXPECT_FALSE(f.effects.playing);
    }
    // The key is not recorded as held, which is what lets its repeats through.
    EXPECT_FALSE(f.live().keyIsDown[vk::Decimal]);
}

TEST(LiveKeys, UnmappedKeysOnlyCountAsHeld) {
    LiveFixture f;
    f.down('K' + 100);  // a code no table knows
    f.down(vk::Shift);  // Shift's own key-down without the Shift state
    EXPECT_TRUE(f.takeSent().empty());
    // The held mark is set even for a code without a function, and the key-up below clears it in
    // the same way.
    EXPECT_TRUE(f.live().keyIsDown['K' + 100]);
    EXPECT_TRUE(f.live().keyIsDown[vk::Shift]);
    f.up('K' + 100);
    EXPECT_FALSE(f.live().keyIsDown['K' + 100]);
}

}  // namespace
}  // namespace lumor::test
