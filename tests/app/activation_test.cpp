/*
 * Tests what the main form does at each activation, what it does only at the first one, what its
 * clock tick changes and what closing it shuts down. Each test prepares a temporary program
 * folder, calls start(), works the controls, and then calls activate() or lets wait() run the
 * timers. The settings file decides much of the outcome, so it must be in place before start():
 * ShellFixture writes the default one, while tests on the plain FormFixture write their own or go
 * without. Controls are first moved away from the expected result, so that a check cannot pass
 * because nothing happened.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "perform/settings_file.h"
#include "support/form_fixture.h"

namespace lumor::test {
namespace {

// Binary mode keeps "\r\n" as it is, which the byte comparison with the default settings file
// needs. A file that cannot be opened gives an empty string.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The temporary stream is closed at the end of the statement, so the file is on disk when this
// returns. The folder must exist already.
void touch(const std::string& path) { std::ofstream(path) << "x"; }

// A main form whose program folder holds the default settings file.
struct ShellFixture : FormFixture {
    ShellFixture() { ShortcutsPart::createDefaultSettingsFileIfMissing(folder.path()); }
};

TEST(Activation, EveryActivationPutsBackTheBackupAndTheSavedSettings) {
    ShellFixture f;
    f.start();
    MainForm& m = f.form;
    // Changes made since: an unsaved F1 assignment, synchronisation, octave-down,
    // compact mode, the play list shown, a typed score.
    m.shortcuts.Option3[0].select();
    m.shortcuts.YQSZ[0].choose(100);
    // Proves that the choice really reached the presets; without it, the 3 expected after
    // activation could be a value that never changed.
    ASSERT_EQ(m.shortcuts.instrumentPresets[1][1], 100);
    m.rhythm.Check5.userClick();
    ASSERT_TRUE(m.s.syncOn);
    m.voices.Check8[1].userClick();
    ASSERT_EQ(m.s.octaveDown[1], 12);
    m.clickFreeArea();
    m.recorder.Label12.userClick();
    // Deliberately shorter than the text typed next, so the check after activation tells which of
    // the two won.
    m.scoreBackup = "KC8KD8";
    m.performance.Text3.setText("KC8KD8KE8 typed since");
    m.controls.setFocus(&m.performance.Text3);
    // Stopped here so that finding it enabled later shows that activation started it.
    m.shell.Timer2.stop();

    m.activate();
    EXPECT_EQ(m.performance.Text3.text, "KC8KD8");
    EXPECT_EQ(m.shortcuts.instrumentPresets[1][1], 3);  // the file's value
    EXPECT_FALSE(m.s.syncOn);
    EXPECT_EQ(m.s.octaveDown[1], 0);
    EXPECT_EQ(m.voices.Check8[1].value, 1);  // the box is left as it is
    EXPECT_FALSE(m.shell.compactMode);
    EXPECT_EQ(m.geometry.width, 986);
    EXPECT_EQ(m.geometry.height, 370);
    EXPECT_EQ(m.recorder.Luyinji.height, 78);
    EXPECT_EQ(m.controls.focused(), &m.live.SFYXYZ);
    EXPECT_TRUE(m.live.SFYXYZ.enabled);
    EXPECT_TRUE(m.shell.Timer2.enabled());
    EXPECT_EQ(m.shell.Timer2.interval(), 1000);
    EXPECT_TRUE(f.dialogs.boxes.empty());
    // -1 stays while nobody has asked the program to end; the unreadable settings file below gives
    // 0.
    EXPECT_EQ(f.app.exitStatus, -1);
}

TEST(Activation, TheOneTimeInitialisationRunsAtTheFirstActivationOnly) {
    ShellFixture f;
    // Created in reverse order and with a .txt among them: the list must come out sorted and hold
    // the .bin files only.
    touch(f.folder.path() + "演奏记录/b.bin");
    touch(f.folder.path() + "演奏记录/a.bin");
    touch(f.folder.path() + "演奏记录/score.txt");
    f.start();
    MainForm& m = f.form;
    EXPECT_EQ(
        m.shell.XSWB.caption,
        "    当键盘演奏无声时请将输入法切换为英语(美国)输入方式，演奏当中可用空格键终止演奏！");
    EXPECT_EQ(m.s.lastDrumStep, 15);
    for (auto* row : {&m.rhythm.BZA, &m.rhythm.BZB, &m.rhythm.BZC}) {
        for (int i = 1; i <= 16; ++i) {
            EXPECT_EQ((*row)[i].left, 13 * i);
            EXPECT_TRUE((*row)[i].visible);
        }
        // Pairs of steps, one beat each; boxes 0 and 16 keep their own colour.
        const std::int32_t expected[17] = {-1,      kRed,    kYellow, kYellow, kRed,    kRed,
                                           kYellow, kYellow, kRed,    kRed,    kYellow, kYellow,
                                           kRed,    kRed,    kYellow, kYellow, -1};
        // Half the box number, rounded down, gives the colour: even is red, odd yellow. Box 5
        // gives 2, red; box 7 gives 3, yellow.
        for (int i = 0; i <= 16; ++i) EXPECT_EQ((*row)[i].backColor, expected[i]) << (*row)[i].name;
    }
    EXPECT_EQ(m.rhythm.File1.path, f.folder.path() + "演奏记录/");
    EXPECT_EQ(m.rhythm.File1.items, (std::vector<std::string>{"a.bin", "b.bin"}));
    EXPECT_EQ(m.fileDialogFolder, f.folder.path() + "演奏记录/");
    EXPECT_EQ(m.scoreBackup, "");
    EXPECT_EQ(m.live.writer.idleTicks, 0);
    EXPECT_EQ(m.voices.ComSounds[0].count(), 129);

    // A later activation keeps what the user chose since.
    m.voices.ComSounds[0].choose(41);
    m.shell.XSWB.caption = "something else";
    m.activate();
    EXPECT_EQ(m.voices.ComSounds[0].position, 41);
    // Still 129 entries: a second filling would have lengthened the list or lost the chosen
    // position.
    EXPECT_EQ(m.voices.ComSounds[0].count(), 129);
    EXPECT_EQ(m.shell.XSWB.caption, "something else");
}

TEST(Activation, ThePlayListHoldsTheRecordingsNewestNameFirstAndEachOnce) {
    ShellFixture f;
    for (const char* name : {"a.wav", "b.mp3", "c.txt", "D.WAV", "e.Mp3", "f.bin", "wav"})
        touch(f.folder.path() + "演奏记录/" + name);
    f.start();
    RecorderPanel& r = f.form.recorder;
    r.Labcmd[0].foreColor = kWhite;
    r.Lxs.caption = "01:00";
    r.Picture10.left = 100;
    // Activated twice, since a list that was not emptied first would show each name again.
    f.form.activate();
    f.form.activate();
    // Descending order that ignores case: by plain byte values "D.WAV" would come last. The
    // endings are matched in either case too, and a file called just "wav", without a dot, is
    // listed.
    EXPECT_EQ(r.List1.items, (std::vector<std::string>{"wav", "e.Mp3", "D.WAV", "b.mp3", "a.wav"}));
    EXPECT_EQ(r.File3.path, f.folder.path() + "演奏记录/");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.Labcmd[i].foreColor, kRed);
    EXPECT_EQ(r.Lxs.caption, "准备就绪");
    EXPECT_EQ(r.Picture10.left, 8);
    EXPECT_EQ(r.Luyinji.height, 78);
}

TEST(Activation, AnUnreadableSettingsFileIsReplacedAndTheProgramEnds) {
    FormFixture f;
    const std::string ini = f.folder.path() + "lumor.ini";
    // Written before start(), so that the first reading of the settings already meets the two-line
    // file.
    std::ofstream(ini, std::ios::binary) << " 3 \r\n 89 \r\n";
    f.start();
    expectSettingsRecoveryBox(f.dialogs);
    EXPECT_EQ(f.app.exitStatus, 0);
    EXPECT_EQ(readAll(ini), defaultSettingsFileBytes());
}

TEST(Activation, AMissingSettingsFileKeepsTheSettingsInMemory) {
    FormFixture f;
    f.start();
    // No file holds another value, so activation has nothing to put in place of the 77.
    f.form.shortcuts.instrumentPresets[2][1] = 77;
    f.form.activate();
    EXPECT_EQ(f.form.shortcuts.instrumentPresets[2][1], 77);
    EXPECT_TRUE(f.dialogs.boxes.empty());
    EXPECT_EQ(f.app.exitStatus, -1);
}

TEST(ClockLine, ShowsTheDateAndTimeAndScrollsTheCreditLine) {
    ShellFixture f;
    WallTime now{2026, 3, 7, 9, 5, 2};
    // Captures `now` by reference: assigning to it later changes the time the next tick shows.
    f.ports.env.wallClock = [&now] { return now; };
    f.start();
    ShellPart& sh = f.form.shell;
    const std::string credit = sh.Label8.caption;
    f.form.live.SFYXYZ.enabled = false;
    f.form.shell.BJCK.enabled = false;
    f.wait(1000);
    EXPECT_EQ(sh.SjXs.caption, "2026-03-07 09:05:02");
    EXPECT_TRUE(f.form.live.SFYXYZ.enabled);
    EXPECT_TRUE(f.form.shell.BJCK.enabled);
    EXPECT_EQ(sh.Label8.caption, rotateLeftOneCharacter(credit));
    EXPECT_NE(sh.Label8.caption, credit);
    now = {2027, 12, 31, 23, 59, 59};
    f.wait(1000);
    EXPECT_EQ(sh.SjXs.caption, "2027-12-31 23:59:59");

    // One character a tick: after as many ticks as the line has characters it is back.
    size_t characters = 0;
    // Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx and are
    // skipped, so "电子琴" with its nine bytes counts as 3.
    for (unsigned char c : credit) characters += (c & 0xC0) != 0x80;
    // Two ticks have passed already, so a line of 10 characters needs 8 more. The line must have
    // at least two characters, or the unsigned subtraction wraps.
    f.wait(int(characters - 2) * 1000);
    EXPECT_EQ(sh.Label8.caption, credit);
}

TEST(ClockLine, TurningATextMovesOneWholeCharacter) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"a", "a"},
        {"ab", "ba"},
        {"电子琴", "子琴电"},
        {"é1", "1é"},
        {"\xF0\x9F\x8E\xB9x", "x\xF0\x9F\x8E\xB9"},  // a four-byte character
        {"\x80zz", "zz\x80"},                        // a stray byte moves alone
        {"\xE7\x94", "\x94\xE7"},                    // a cut-off character, byte by byte
    };
    for (const auto& c : cases) EXPECT_EQ(rotateLeftOneCharacter(c.in), c.out) << c.in;
}

TEST(Shutdown, TheExitButtonClosesEverythingOnceAndShowsTheGoodbye) {
    ShellFixture f;
    f.start();
    MainForm& m = f.form;
    // -2 marks a closed device, so the port has to be open before the exit button can be shown to
    // close it.
    ASSERT_NE(f.midiBackend.openId, -2);
    m.live.Timer1.start();
    m.shell.Command1.userClick();
    EXPECT_EQ(f.midiBackend.openId, -2);
    EXPECT_TRUE(f.app.goodbyeShown);
    EXPECT_TRUE(m.unloaded());
    EXPECT_FALSE(m.shell.Timer2.enabled());
    EXPECT_FALSE(m.live.Timer1.enabled());
    EXPECT_EQ(m.controls.focused(), nullptr);
    EXPECT_TRUE(f.dialogs.boxes.empty());

    // The window closing after the button: nothing runs twice.
    f.app.goodbyeShown = false;
    const size_t opened = f.midiBackend.opened.size();
    m.unload();
    EXPECT_FALSE(f.app.goodbyeShown);
    EXPECT_EQ(f.midiBackend.opened.size(), opened);
    // The window's timers are gone with it.
    f.takeSent();
    f.wait(5000);
    EXPECT_TRUE(f.takeSent().empty());
    // No second passed before the exit, so the caption would be filled only if one of the five
    // ticks since had still run.
    EXPECT_EQ(m.shell.SjXs.caption, "");
}

}  // namespace
}  // namespace lumor::test
