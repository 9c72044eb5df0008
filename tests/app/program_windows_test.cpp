// The windows shown in place of the main window: the score entry form made and loaded when
// it opens, the music editor made, loaded and activated on the stores of the whole run, the
// main window activated again when either closes.
#include "app/program_windows.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/headless_program.h"
#include "support/form_fixture.h"
#include "support/temp_folder.h"

namespace lumor::test {
namespace {

struct WindowsFixture : FormFixture {
    WindowsFixture() { start(); }
    ProgramWindows windows{ports, form};
};

TEST(ProgramWindows, TheScoreEntryFormIsMadeLoadedAndReachableWhileItIsOpen) {
    WindowsFixture f;
    EXPECT_EQ(f.windows.registryOf("YYLR"), nullptr);
    ASSERT_TRUE(f.windows.open(WindowId::ScoreEntry));
    ScoreEntryForm* entry = f.windows.scoreEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->fileDialogFolder, f.folder.path() + "演奏记录/");
    EXPECT_EQ(entry->Text2.text, scoreEntryHelpText());
    EXPECT_EQ(f.windows.registryOf("YYLR"), &entry->controls);
    EXPECT_EQ(f.windows.shownControls(), &entry->controls);
    EXPECT_EQ(f.windows.registryOf("YYBJ"), nullptr);
    EXPECT_EQ(f.windows.registryOf("yylr"), nullptr);
    // Open already: the same form stays, with what was typed into it.
    entry->Text1.setText("KC8");
    EXPECT_FALSE(f.windows.open(WindowId::ScoreEntry));
    EXPECT_EQ(f.windows.scoreEntry(), entry);
    EXPECT_EQ(entry->Text1.text, "KC8");
    // One window at a time shows in place of the main one.
    EXPECT_FALSE(f.windows.open(WindowId::Editor));
    EXPECT_EQ(f.windows.editor(), nullptr);
    EXPECT_EQ(f.windows.editorStore(), nullptr);
}

TEST(ProgramWindows, ClosingActivatesTheMainWindowAndTheNextOpenStartsAfresh) {
    WindowsFixture f;
    f.form.scoreBackup = "KC8KD8TZ";
    f.form.performance.Text3.setText("typed since");
    f.form.controls.setFocus(&f.form.performance.Text3);
    f.windows.open(WindowId::ScoreEntry);
    f.windows.scoreEntry()->Text1.setText("KE8");
    ASSERT_TRUE(f.windows.close(WindowId::ScoreEntry));
    EXPECT_FALSE(f.windows.close(WindowId::ScoreEntry));
    EXPECT_EQ(f.windows.scoreEntry(), nullptr);
    EXPECT_EQ(f.windows.registryOf("YYLR"), nullptr);
    EXPECT_EQ(f.windows.shownControls(), nullptr);
    // The activation: the score box gets its backup, the keyboard the focus.
    EXPECT_EQ(f.form.performance.Text3.text, "KC8KD8TZ");
    EXPECT_EQ(f.form.controls.focused(), &f.form.live.SFYXYZ);
    f.windows.release();
    f.windows.open(WindowId::ScoreEntry);
    EXPECT_EQ(f.windows.scoreEntry()->Text1.text, "");
    EXPECT_EQ(f.windows.scoreEntry()->EnteredScore, "");
}

TEST(ProgramWindows, AHandlerThatClosesItsOwnWindowReturnsIntoALiveForm) {
    WindowsFixture f;
    // The test's app port records; here the port's close is the composition's, as a front
    // end wires it.
    f.windows.open(WindowId::ScoreEntry);
    ScoreEntryForm* entry = f.windows.scoreEntry();
    entry->FANHUI.onClick = [&f, entry] {
        f.windows.close(WindowId::ScoreEntry);
        // Still the form's own memory: nothing is freed before release().
        entry->WJMC.setText("after");
    };
    entry->FANHUI.userClick();
    EXPECT_EQ(f.windows.scoreEntry(), nullptr);
    f.windows.release();
}

TEST(ProgramWindows, TheEditorOpensActivatedOnTheStoresOfTheWholeRun) {
    WindowsFixture f;
    ASSERT_TRUE(f.windows.open(WindowId::Editor));
    EditorForm* editor = f.windows.editor();
    ASSERT_NE(editor, nullptr);
    EditorStore* store = f.windows.editorStore();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(&editor->store, store);
    // Loaded and activated: the dialogs' folder, the selectors, the grid.
    EXPECT_EQ(editor->fileDialogFolder, f.folder.path() + "演奏记录/");
    EXPECT_EQ(editor->SYYQ[0].position, 1);
    EXPECT_EQ(editor->gridCells, 15);
    EXPECT_EQ(f.windows.registryOf("YYBJ"), &editor->controls);
    EXPECT_EQ(f.windows.shownControls(), &editor->controls);
    EXPECT_EQ(f.windows.registryOf("YYLR"), nullptr);
    EXPECT_FALSE(f.windows.open(WindowId::Editor));
    EXPECT_FALSE(f.windows.open(WindowId::ScoreEntry));
    // It plays on the program's shared state and MIDI module.
    EXPECT_EQ(&editor->context.s, &f.form.s);
    EXPECT_EQ(&editor->context.midi, &f.form.midi);

    store->voiceProgram[3] = 70;
    editor->BarSettings[0] = "0000";
    ASSERT_TRUE(f.windows.close(WindowId::Editor));
    EXPECT_EQ(f.windows.editor(), nullptr);
    EXPECT_EQ(f.windows.registryOf("YYBJ"), nullptr);
    f.windows.release();
    // The next window is a new one (its bar settings start empty) on the same stores.
    ASSERT_TRUE(f.windows.open(WindowId::Editor));
    EXPECT_EQ(f.windows.editorStore(), store);
    EXPECT_EQ(store->voiceProgram[3], 70);
    EXPECT_EQ(f.windows.editor()->BarSettings[0], "");
    EXPECT_EQ(f.windows.editor()->gridCells, 15);
}

TEST(ProgramWindows, TheEditorsLinkReachesTheMainWindow) {
    WindowsFixture f;
    f.windows.open(WindowId::Editor);
    EditorLink& link = f.windows.editor()->link;
    f.form.rhythm.BZA[3].setValue(1);
    f.form.rhythm.BZC[16].setValue(1);
    f.form.rhythm.LblInst[1].choose(5);
    f.form.voices.Combo1.choose(7);
    f.form.voices.Combo2.choose(33);
    f.form.performance.SD.choose(3);
    const MainAccompaniment a = link.mainAccompaniment();
    for (int k = 0; k < 3; ++k) {
        const auto& row = k == 0   ? f.form.rhythm.BZA
                          : k == 1 ? f.form.rhythm.BZB
                                   : f.form.rhythm.BZC;
        for (int i = 0; i < 17; ++i)
            EXPECT_EQ(a.steps[size_t(k)][size_t(i)], row[i].value != 0) << k << " " << i;
        EXPECT_EQ(a.drums[size_t(k)], f.form.rhythm.LblInst[k].position);
    }
    EXPECT_TRUE(a.steps[0][3]);
    EXPECT_TRUE(a.steps[2][16]);
    EXPECT_EQ(a.drums[1], 5);
    EXPECT_EQ(a.chordInstrument1, 7);
    EXPECT_EQ(a.chordInstrument2, 33);
    EXPECT_EQ(a.tempoPosition, 3);
    link.setMainScoreText("KC8KD8TZ");
    EXPECT_EQ(f.form.performance.ScoreText, "KC8KD8TZ");
    f.form.voices.ComSounds[0].choose(3);
    f.takeSent();
    link.restoreMainVoices();
    EXPECT_EQ(f.form.voices.ComSounds[0].position, 52);
}

// The editor button and the editor's close, as the program runs them.
TEST(ProgramWindows, TheEditorButtonOpensTheEditorAndItsCloseRestoresTheMainWindow) {
    TempFolder folder;
    HeadlessProgram p(1u, nullptr);
    p.env().programFolder = folder.path();
    p.start();
    MainForm& main = p.form();
    main.voices.ComSounds[1].choose(40);
    main.shell.BJCK.userClick();
    EditorForm* editor = p.windows().editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(p.windows().shownControls(), &editor->controls);
    editor->controls.setFocus(&editor->YF1[0]);
    editor->YF1[0].setText("kc");
    const size_t mark = p.sent().size();
    editor->TUICHU.userClick();
    EXPECT_EQ(p.windows().editor(), nullptr);
    p.windows().release();
    std::vector<std::uint32_t> sent;
    for (size_t i = mark; i < p.sent().size(); ++i) sent.push_back(p.sent()[i].msg);
    // Leaving the row box entered it first; then the seven rows go silent.
    ASSERT_GE(sent.size(), size_t(7 * 65));
    for (int ch = 0; ch < 7; ++ch)
        for (int n = 0; n < 65; ++n)
            ASSERT_EQ(sent[size_t(ch * 65 + n)], msg(0x80 + ch, 36 + n, 0)) << ch << " " << n;
    // The main window's voices are back at the editor's reset: each list's choice sends its
    // program, and the reset sends all five again at its end.
    const std::vector<std::uint32_t> reset = {msg(0xC0, 51, 0), msg(0xC1, 14, 0), msg(0xC2, 78, 0),
                                              msg(0xC3, 3, 0), msg(0xC4, 34, 0)};
    std::vector<std::uint32_t> twice = reset;
    twice.insert(twice.end(), reset.begin(), reset.end());
    EXPECT_EQ(ofKind(sent, 0xC0), twice);
    EXPECT_EQ(main.voices.ComSounds[1].position, 15);
    // The main window is activated again: the keyboard has the focus.
    EXPECT_EQ(main.controls.focused(), &main.live.SFYXYZ);
    EXPECT_EQ(p.windows().shownControls(), nullptr);
    // The piece outlives the window in the stores, until the next activation clears it.
    EXPECT_EQ(p.windows().editorStore()->CellCodes[0][0], "KC");
    main.shell.BJCK.userClick();
    EXPECT_EQ(p.windows().editorStore()->CellCodes[0][0], "");
}

// The editor takes the shared counters and the drum step table over: what played on the main
// window's clocks stops before it opens.
TEST(ProgramWindows, TheEditorOpensWithTheMainWindowsClocksStopped) {
    TempFolder folder;
    HeadlessProgram p(1u, nullptr);
    p.env().programFolder = folder.path();
    p.start();
    MainForm& main = p.form();
    main.performance.Text3.setText("KC8KD8KE8KF8TZ");
    main.performance.Check10.userClick();
    main.rhythm.BzQd.userClick();
    main.chords.Check6.userClick();
    ASSERT_TRUE(main.performance.Timer3.enabled() && main.rhythm.BZDS.enabled() &&
                main.chords.HXYS.enabled());
    main.shell.BJCK.userClick();
    ASSERT_NE(p.windows().editor(), nullptr);
    EXPECT_FALSE(main.performance.Timer3.enabled());
    EXPECT_FALSE(main.rhythm.BZDS.enabled());
    EXPECT_FALSE(main.chords.HXYS.enabled());
    EXPECT_FALSE(main.live.Timer1.enabled());
    EXPECT_EQ(main.performance.Check10.caption, "试听");
    EXPECT_EQ(main.rhythm.BzQd.caption, "启动");
}

}  // namespace
}  // namespace lumor::test
