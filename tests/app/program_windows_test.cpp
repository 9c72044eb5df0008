// The windows shown in place of the main window: the score entry form made and loaded when
// it opens, the main window activated again when it closes.
#include "app/program_windows.h"

#include <gtest/gtest.h>

#include "support/form_fixture.h"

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
    // The music editor is none of these windows.
    EXPECT_FALSE(f.windows.open(WindowId::Editor));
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

}  // namespace
}  // namespace lumor::test
