// The music editor window on Qt's offscreen platform, over its form on test doubles: every
// control shown, the layout per time signature, typing, grid clicks and keys reaching the form.
#include "ui/editor_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "support/editor_fixture.h"
#include "support/qt_app.h"

namespace lumor::test {
namespace {

// Gives each test a fresh editor form and a real window over it, shown and active before the test
// body runs. Tests work from both sides: clicks and keys on widgets must change the form and its
// store, and changes made on the form must appear in the widgets after syncFromForm(). Widgets are
// found by object name, which matches the name of the form's control. MIDI messages sent during
// the setup are dropped, so a test sees only its own.
class EditorWindowTest : public ::testing::Test {
  protected:
    // Widgets cannot be created before the QApplication exists.
    static void SetUpTestSuite() { ensureQtApp(); }

    void SetUp() override {
        window = std::make_unique<EditorWindow>(fx.editor);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        fx.takeSent();
    }

    template <class W = QWidget>
    W* widget(const std::string& name) const {
        auto* w = window->findChild<W*>(QString::fromStdString(name));
        // A missing widget is recorded as a failure, yet null is still returned: gtest's fatal
        // ASSERT macros work only in functions that return void.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QAbstractButton* gridBox(int k, int p) const {
        // Rows count from 0 here but from 1 in the widget names: gridBox(4, 0) is "DJY5(0)".
        return widget<QAbstractButton>("DJY" + std::to_string(k + 1) + "(" + std::to_string(p) +
                                       ")");
    }
    // Where a widget's left edge lies in the window.
    int leftInWindow(const QWidget* w) const { return w->mapTo(window.get(), QPoint(0, 0)).x(); }

    // Declared before window, so the window is destroyed first, while the form it refers to still
    // exists.
    EditorFixture fx;
    std::unique_ptr<EditorWindow> window;
};

TEST_F(EditorWindowTest, EveryControlOfTheFormIsShown) {
    // Names are collected instead of checked one at a time, so a failure lists the missing
    // controls together.
    std::vector<std::string> unshown;
    for (const Control* c : fx.editor.controls.all())
        if (!window->shows(*c)) unshown.push_back(c->name);
    EXPECT_EQ(unshown, std::vector<std::string>{});
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("音乐编辑器"));
    for (const char* name : {"HScroll1", "XJZS", "XJXSS", "JPFL(0)", "DQSUDU", "DQYD", "ComDevies",
                             "SYYQ(11)", "YQYL(11)", "YF1(6)", "BCBXJ", "TUICHU", "ST1", "ST2",
                             "HScroll3", "HelpLabel", "Labcmd(0)", "HScroll2"})
        EXPECT_TRUE(widget(name)->isVisible()) << name;
    EXPECT_EQ(widget<QComboBox>("SYYQ(0)")->count(), 129);
    EXPECT_EQ(widget<QComboBox>("SYYQ(0)")->currentText(), QString::fromUtf8("1.明亮钢琴"));
    EXPECT_EQ(widget<QComboBox>("SYYQ(7)")->currentText(), QString::fromUtf8("低音鼓"));
    EXPECT_EQ(widget<QAbstractButton>("TUICHU")->text(), QString::fromUtf8("退出窗口"));
    // Syncing again sends nothing: setting a widget never runs a handler.
    window->syncFromForm();
    EXPECT_TRUE(fx.takeSent().empty());
}

TEST_F(EditorWindowTest, TheLayoutFollowsTheTimeSignature) {
    // The window opens 753 wide, which is also the width for position 0. That case comes last, so
    // each click has to change the width. maxLength is two characters a box, such as 64 for 32
    // boxes.
    struct Case {
        int position, width, rowWidth, boxes, maxLength;
    } cases[] = {{2, 940, 648, 32, 64}, {1, 778, 486, 24, 48}, {0, 753, 325, 16, 32}};
    EXPECT_EQ(window->width(), 753);
    for (const Case& c : cases) {
        QTest::mouseClick(widget<QAbstractButton>("JPFL(" + std::to_string(c.position) + ")"),
                          Qt::LeftButton);
        // barLastCell is an index, not a count: 32 boxes give 31.
        EXPECT_EQ(fx.editor.barLastCell, c.boxes - 1);
        EXPECT_EQ(window->width(), c.width);
        auto* row = widget<QLineEdit>("YF1(3)");
        EXPECT_EQ(row->width(), c.rowWidth);
        EXPECT_EQ(row->maxLength(), c.maxLength);
        // Runs over the whole grid, so boxes left visible from a wider layout are caught too.
        for (int p = 0; p < kGridBoxes; ++p)
            EXPECT_EQ(gridBox(4, p)->isVisible(), p < c.boxes) << p;
        // Every box lies inside the window, the last one under the row's end.
        const QWidget* last = gridBox(4, c.boxes - 1);
        EXPECT_LE(leftInWindow(last) + last->width(), window->width());
        EXPECT_LE(leftInWindow(last) + last->width(), leftInWindow(row) + row->width());
    }
}

TEST_F(EditorWindowTest, EachCodeOfANoteRowStandsOverItsGridBox) {
    QTest::mouseClick(widget<QAbstractButton>("JPFL(2)"), Qt::LeftButton);
    auto* row = widget<QLineEdit>("YF1(0)");
    const QFontMetricsF metrics(row->font());
    // Two characters a cell, 20 pixels, as a grid box.
    EXPECT_NEAR(metrics.horizontalAdvance(QStringLiteral("KCKD")), 40.0, 0.5);
    for (int i : {0, 7, 16, 31}) {
        // The code of cell i starts after 2 * i characters. At 10 pixels a character, cell 7
        // begins 140 pixels into the text.
        const QString before(2 * i, QChar('-'));
        const double codeLeft = leftInWindow(row) + 3 + metrics.horizontalAdvance(before);
        const QWidget* box = gridBox(0, i);
        // The boxes leave a pixel after each beat; the codes do not.
        EXPECT_NEAR(codeLeft, leftInWindow(box), 8.0) << i;
        EXPECT_LT(codeLeft, leftInWindow(box) + box->width()) << i;
    }
}

TEST_F(EditorWindowTest, ARowTypedAndLeftIsEnteredAndShownInUpperCase) {
    auto* row = widget<QLineEdit>("YF1(0)");
    row->setFocus();
    QTest::keyClicks(row, QStringLiteral("kc"));
    // Typing reaches the form's text at once, still in lower case; the store is checked only after
    // the row is left.
    EXPECT_EQ(fx.editor.YF1[0].text, "kc");
    // Leaving the box by the keyboard enters the row.
    QTest::keyClick(row, Qt::Key_Tab);
    // The two letters are padded with 30 dashes to 32 characters, the full length for 16 cells.
    EXPECT_EQ(fx.store.BarRows[0][0], "KC" + std::string(30, '-'));
    EXPECT_EQ(row->text(), QString::fromStdString("KC" + std::string(30, '-')));
    // A row holds two characters a cell and no more.
    row->setFocus();
    // The row is already full, so without the selection no typed key would be taken. Replacing the
    // text makes the limit do the work: 40 keys, 32 kept.
    row->selectAll();
    QTest::keyClicks(row, QString(40, QChar('A')));
    EXPECT_EQ(row->text().size(), 32);
}

TEST_F(EditorWindowTest, GridBoxesTakeClicksAndTheSpaceKey) {
    QTest::mouseClick(gridBox(0, 3), Qt::LeftButton);
    // The store is indexed by cell first, then by grid row plus 7: row 0, cell 3 is [3][7], and
    // row 2, cell 5 below is [5][9].
    EXPECT_EQ(fx.store.CellCodes[3][7], "O");
    EXPECT_TRUE(gridBox(0, 3)->isChecked());
    auto* box = gridBox(2, 5);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(fx.store.CellCodes[5][9], "O");
    EXPECT_TRUE(box->isChecked());
}

TEST_F(EditorWindowTest, TheBarScrollBarShowsTheBar) {
    // Fills bar 4 through the form and goes back to bar 0, so that the scroll bar has something to
    // bring back.
    fx.editor.showBar(4);
    fx.editor.gridBox(1, 2).userClick();
    fx.editor.controls.setFocus(&fx.editor.YF1[1]);
    fx.editor.YF1[1].setText("kd");
    // Moving the focus away is what enters the row; the text then comes back as "KD" with its
    // padding.
    fx.editor.controls.setFocus(&fx.editor.XJZS);
    fx.editor.showBar(0);
    // Brings the widgets in line with bar 0 first, since a slider's setValue() signals only when
    // the value changes.
    window->syncFromForm();
    // The user moves the scroll bar to bar 4.
    widget<QAbstractSlider>("HScroll1")->setValue(4);
    EXPECT_EQ(fx.editor.currentBar, 4);
    EXPECT_EQ(widget<QLineEdit>("XJZS")->text(), QStringLiteral("4"));
    EXPECT_EQ(widget<QLineEdit>("YF1(1)")->text(),
              QString::fromStdString("KD" + std::string(30, '-')));
    EXPECT_TRUE(gridBox(1, 2)->isChecked());
}

TEST_F(EditorWindowTest, TheCloseButtonLeadsBackToTheMainWindow) {
    int restored = 0;
    // Stands in for the main window's side of the link and counts the calls, so a second restore
    // would fail the test as well.
    fx.editor.link.restoreMainVoices = [&restored] { ++restored; };
    QTest::mouseClick(widget<QAbstractButton>("TUICHU"), Qt::LeftButton);
    EXPECT_EQ(restored, 1);
    // Compares the whole list, so the click must close the editor once and open or close nothing
    // else.
    EXPECT_EQ(fx.app.windows, (std::vector<std::pair<WindowId, bool>>{{WindowId::Editor, false}}));
}

}  // namespace
}  // namespace lumor::test
