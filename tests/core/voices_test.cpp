/*
 * Drives the voice selectors of a started form and checks both what they store in the shared state
 * and which MIDI messages go out. Tests call takeSent first to empty the queue, so that a later
 * takeSent holds just the messages of the step under test. Melodic voices use channels 0 to 2 and
 * the three chord voices channels 3 to 5. An instrument entry n is sent as program n - 1, because
 * entry 0 is the silent one.
 */
#include <gtest/gtest.h>

#include "core/instruments.h"
#include "support/form_fixture.h"

namespace lumor::test {
namespace {

// Keeps the order of sending, which lets the tests compare the last programs of a longer sequence.
std::vector<std::uint32_t> programsIn(const std::vector<std::uint32_t>& sent) {
    std::vector<std::uint32_t> out;
    for (auto m : sent)
        if ((m & 0xF0) == 0xC0) out.push_back(m);
    return out;
}

TEST(Instruments, ListsHoldTheirTextsExactly) {
    const auto& inst = instrumentNames();
    EXPECT_EQ(inst[0], "0.无声");
    EXPECT_EQ(inst[2], "2.电钢琴 ");
    EXPECT_EQ(inst[13], "13.木琴");
    EXPECT_EQ(inst[14], "14.木琴");
    EXPECT_EQ(inst[50], "50.弦乐合奏2");
    EXPECT_EQ(inst[125], "125.打电话 ");
    EXPECT_EQ(inst[128], "128.枪声");
    // The number at the front of each text must equal its index: for 13 the first three characters
    // have to be "13.".
    for (size_t p = 0; p < inst.size(); ++p)
        EXPECT_EQ(std::string(inst[p]).substr(0, std::to_string(p).size() + 1),
                  std::to_string(p) + ".");
    const auto& drums = percussionNames();
    EXPECT_EQ(drums[0], "低音大鼓");
    EXPECT_EQ(drums[14], "铜钹 1");
    EXPECT_EQ(drums[46], "三角铃-开音");
}

TEST(Voices, StartupEndsWithTheStartupProgramsAndVolumes) {
    FormFixture f;
    f.start();
    const auto programs = programsIn(f.takeSent());
    // Start may send more programs than these six. The assertion also keeps end() - 6 inside the
    // vector.
    ASSERT_GE(programs.size(), 6u);
    EXPECT_EQ(std::vector<std::uint32_t>(programs.end() - 6, programs.end()),
              (std::vector<std::uint32_t>{msg(0xC0, 49, 0), msg(0xC1, 9, 0), msg(0xC2, 54, 0),
                                          msg(0xC3, 2, 0), msg(0xC4, 25, 0), msg(0xC5, 7, 0)}));
    auto& v = f.form.voices;
    EXPECT_EQ(v.ComSounds[0].text, "50.弦乐合奏2");
    EXPECT_EQ(v.ComSounds[1].text, "10.钟琴");
    EXPECT_EQ(v.ComSounds[2].text, "55.合成人声");
    EXPECT_EQ(v.Combo1.text, "3.酒吧钢琴");
    EXPECT_EQ(v.Combo2.text, "26.钢丝弦吉它");
    EXPECT_EQ(v.Combo3.text, "8.古键琴");
    // The lists show one volume while the voices play another, until the user chooses.
    EXPECT_EQ(v.Zxlyl[0].text, "70");
    EXPECT_EQ(v.Zxlyl[1].text, "85");
    EXPECT_EQ(v.Zxlyl[2].text, "55");
    EXPECT_EQ(v.HxYL.text, "70");
    EXPECT_EQ(f.form.s.voiceVelocity[0], 100);
    EXPECT_EQ(f.form.s.voiceVelocity[1], 100);
    EXPECT_EQ(f.form.s.voiceVelocity[2], 70);
    EXPECT_EQ(f.form.s.voiceVelocity[3], 70);
    EXPECT_EQ(v.YD.text, "C");
    EXPECT_EQ(f.form.s.KeyBase, 36);
    EXPECT_EQ(f.form.performance.SD.text, "70");
    // 7500 / 70 is 107.1, and the tick is held in whole milliseconds.
    EXPECT_EQ(f.form.s.TickMs, 107);
    EXPECT_EQ(f.form.rhythm.VsbVol.text, "100");
    EXPECT_EQ(v.ComDevies.items.at(0), "内置合成器 (FluidSynth)");
    EXPECT_TRUE(f.dialogs.boxes.empty());
}

TEST(Voices, SelectorsSendTheirMessages) {
    FormFixture f;
    f.start();
    auto& v = f.form.voices;
    f.takeSent();
    // Entry 128 goes out as program 127, the highest a data byte can carry, after a bank select of
    // 0.
    v.ComSounds[1].choose(128);
    v.ComSounds[2].choose(1);
    // The first click turns modulation (controller 1) up to 120 and the second puts it back to 0.
    v.Check3[0].userClick();
    v.Check3[0].userClick();
    v.Combo2.choose(41);
    EXPECT_EQ(f.takeSent(),
              (std::vector<std::uint32_t>{msg(0xB1, 0, 0), msg(0xC1, 127, 0), msg(0xB2, 0, 0),
                                          msg(0xC2, 0, 0), msg(0xB0, 1, 120), msg(0xB0, 1, 0),
                                          msg(0xB4, 0, 0), msg(0xC4, 40, 0)}));
    EXPECT_EQ(f.form.s.voiceInstrument[1], 128);
    v.Zxlyl[0].choose(6);
    EXPECT_EQ(f.form.s.voiceVelocity[0], 120);
    v.Zxlyl[0].type("66.5");
    EXPECT_EQ(f.form.s.voiceVelocity[0], 66);  // halves round to even
    v.Zxlyl[0].type("loud");
    EXPECT_EQ(f.form.s.voiceVelocity[0], 0);
    v.HxYL.type("90");
    EXPECT_EQ(f.form.s.voiceVelocity[3], 90);
    v.Check8[1].userClick();
    EXPECT_EQ(f.form.s.octaveDown[1], 12);
    // Each entry is a semitone above the one before, so entry 10 gives 36 + 10 = 46.
    v.YD.choose(10);
    EXPECT_EQ(f.form.s.KeyBase, 46);
    v.YD.type("G");  // typing is no way to choose a key
    EXPECT_EQ(v.YD.text, "C");
    EXPECT_EQ(f.form.s.KeyBase, 46);
    // Volumes, the octave switch and the key change state alone; nothing has gone out since the
    // last takeSent.
    EXPECT_TRUE(f.takeSent().empty());
}

TEST(Voices, SilentEntryReleasesTheLastNoteAndKeepsTheProgram) {
    FormFixture f;
    f.start();
    // SoundingNote counts from the key base, so the note-off has to add 36 and take away the
    // octave: 36 + 24 - 12 = 48.
    f.form.s.SoundingNote = 24;
    f.form.s.octaveDown[0] = 12;
    f.takeSent();
    f.form.voices.ComSounds[0].choose(0);
    EXPECT_EQ(f.takeSent(), std::vector<std::uint32_t>{msg(0x80, 36 + 24 - 12, 0)});
    // The stored instrument stays at 50 although the voice is silent; a device switch relies on
    // it.
    EXPECT_EQ(f.form.s.voiceInstrument[0], 50);
}

TEST(Voices, DeviceSwitchResendsOnlyTheMelodyPrograms) {
    FormFixture f;
    f.midiBackend.devices = {"Synth A"};
    f.start();
    f.form.voices.ComSounds[1].choose(0);  // a silent voice still has its last instrument
    f.takeSent();
    f.form.voices.ComDevies.choose(1);
    // Entry 0 of the device list is the built-in synthesizer, so entry 1 opens backend device 0.
    EXPECT_EQ(f.midiBackend.openId, 0);
    EXPECT_EQ(f.takeSent(),
              (std::vector<std::uint32_t>{msg(0xB0, 0, 0), msg(0xC0, 49, 0), msg(0xB1, 0, 0),
                                          msg(0xC1, 9, 0), msg(0xB2, 0, 0), msg(0xC2, 54, 0)}));
}

TEST(Voices, RestoreMainVoicesPutsTheEditorDefaultsBack) {
    FormFixture f;
    f.start();
    auto& r = f.form.rhythm;
    // Entries 1, 7 and 11 match the notes 36, 42 and 46 checked below, with note 35 as entry 0.
    r.LblInst[0].choose(1);
    r.LblInst[1].choose(7);
    r.LblInst[2].choose(11);
    r.VsbVol.choose(2);
    f.form.voices.Combo3.choose(20);
    f.form.voices.YD.choose(5);
    f.takeSent();
    f.form.RestoreMainVoices();
    const auto programs = programsIn(f.takeSent());
    ASSERT_GE(programs.size(), 5u);
    // Five programs are compared, not six: the voice on channel 5 keeps what the user chose in
    // Combo3.
    EXPECT_EQ(std::vector<std::uint32_t>(programs.end() - 5, programs.end()),
              (std::vector<std::uint32_t>{msg(0xC0, 51, 0), msg(0xC1, 14, 0), msg(0xC2, 78, 0),
                                          msg(0xC3, 3, 0), msg(0xC4, 34, 0)}));
    auto& s = f.form.s;
    EXPECT_EQ(s.voiceVelocity[0], 85);
    EXPECT_EQ(s.voiceVelocity[1], 70);
    EXPECT_EQ(s.voiceVelocity[2], 55);
    EXPECT_EQ(s.KeyBase, 36);
    EXPECT_EQ(s.TickMs, 107);
    EXPECT_EQ(f.form.voices.Combo3.position, 20);  // not touched
    EXPECT_EQ(r.VsbVol.text, "100");
    // Rows 0 and 15 are the two ends of the filled part of the table; row 16 shows that the
    // filling stops there.
    for (int row : {0, 15}) {
        EXPECT_EQ(s.drumStepTable.at(row, 0).message, drumMessage(36, 100));
        EXPECT_EQ(s.drumStepTable.at(row, 1).message, drumMessage(42, 100));
        EXPECT_EQ(s.drumStepTable.at(row, 2).message, drumMessage(46, 100));
        EXPECT_EQ(s.drumStepTable.at(row, 2).note, 46);
    }
    EXPECT_EQ(s.drumStepTable.at(16, 0).message, 0);
}

TEST(Voices, ATypedVolumeSetsTheVelocityWithoutHandingTheKeyboardBack) {
    // The state keeps the typed number as it is, and the limit of 0 to 127 applies when the note
    // is sent: 200 stays 200 but sounds at 127. Text that is no number counts as 0.
    struct Case {
        const char* typed;
        int velocity;  // kept
        int sent;      // the note-on's velocity
    } cases[] = {{"120", 120, 120}, {" 99.5 ", 100, 100}, {"abc", 0, 0},
                 {"200", 200, 127}, {"-5", -5, 0},        {"", 0, 0}};
    for (const Case& c : cases) {
        LiveFixture f;
        // Disabled beforehand as a marker: a choice from the list enables it again, while typing
        // must leave it alone.
        f.form.live.SFYXYZ.enabled = false;
        f.form.voices.Zxlyl[0].type(c.typed);
        EXPECT_EQ(f.form.s.voiceVelocity[0], c.velocity) << c.typed;
        EXPECT_FALSE(f.form.live.SFYXYZ.enabled) << c.typed;  // typing is no choice: no YXYZ
        f.form.controls.setFocus(&f.form.live.SFYXYZ);
        f.takeSent();
        f.press(71);
        const std::vector<Hit> on = noteOns(f.takeTimed(), 0);
        if (c.sent == 0) {
            EXPECT_TRUE(on.empty()) << c.typed;  // a note-on of velocity 0 is silence
        } else {
            ASSERT_EQ(on.size(), 1u) << c.typed;
            EXPECT_EQ(on[0].velocity, c.sent) << c.typed;
        }
    }
    // Choosing from the list hands the keyboard back.
    LiveFixture f;
    f.form.live.SFYXYZ.enabled = false;
    f.form.voices.Zxlyl[1].choose(6);
    // The same entry 6 that gives 120 here proves that the choice was taken, so the enabled
    // control is its effect.
    EXPECT_EQ(f.form.s.voiceVelocity[1], 120);
    EXPECT_TRUE(f.form.live.SFYXYZ.enabled);
}

TEST(Voices, TheSilentEntryOfAChordVoiceSendsNoProgram) {
    LiveFixture f;
    for (ListBox* l : {&f.form.voices.Combo1, &f.form.voices.Combo2, &f.form.voices.Combo3})
        l->choose(0);
    EXPECT_EQ(f.takeSent(), std::vector<std::uint32_t>{});  // no program -1 (0xFF data bytes)
    // Entry 1 is the lowest that sends a program, 0, so the silent entry has not left the voice
    // blocked.
    f.form.voices.Combo3.choose(1);
    EXPECT_EQ(f.takeSent(), (std::vector<std::uint32_t>{msg(0xB5, 0, 0), msg(0xC5, 0, 0)}));
}

}  // namespace
}  // namespace lumor::test
