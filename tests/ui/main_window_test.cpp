// The main window on Qt's offscreen platform, over a main form on test doubles: the user's
// events on the widgets reach the form, and the widgets show the form.
#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTest>
#include <QTextDocument>
#include <algorithm>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

#include "support/form_fixture.h"
#include "support/qt_app.h"
#include "ui/piano_widget.h"

namespace lumor::test {
namespace {

// The note-ons (status 0x90 + channel) sent, as notes.
std::vector<int> noteOns(const std::vector<std::uint32_t>& sent, int channel) {
    std::vector<int> notes;
    for (std::uint32_t m : sent)
        if ((m & 0xFF) == std::uint32_t(0x90 + channel)) notes.push_back(int((m >> 8) & 0xFF));
    return notes;
}

class MainWindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ensureQtApp(); }

    // The program's start: load, show, the first activation, then the first sync.
    void SetUp() override {
        window = std::make_unique<MainWindow>(fx.form);
        fx.form.load();
        window->show();
        fx.form.activate();
        window->syncFromForm();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // The keyboard plays at once: the keyboard button holds the focus.
        ASSERT_EQ(QApplication::focusWidget(), window->findChild<QWidget*>("SFYXYZ"));
        fx.takeSent();
    }

    template <class W = QWidget>
    W* widget(const char* name) const {
        auto* w = window->findChild<W*>(QString::fromUtf8(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // A key event as the window system delivers it: to the widget with the keyboard focus.
    static void key(QEvent::Type type, int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier,
                    bool autoRepeat = false) {
        QKeyEvent e(type, qtKey, mods, QString(), autoRepeat);
        QApplication::sendEvent(QApplication::focusWidget(), &e);
    }

    static void mouse(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButtons held) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, pos, w->mapToGlobal(pos), button, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

    FormFixture fx;
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowTest, EveryControlOfTheFormIsShown) {
    std::vector<std::string> unshown;
    for (const Control* c : fx.form.controls.all())
        if (!window->shows(*c)) unshown.push_back(c->name);
    EXPECT_EQ(unshown, std::vector<std::string>{});
}

TEST_F(MainWindowTest, OpensWithItsCaptionAndShowsTheForm) {
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Lumor电子琴201801"));
    EXPECT_EQ(window->size(), QSize(986, 370));
    auto* voice = widget<QComboBox>("ComSounds(0)");
    EXPECT_EQ(voice->count(), 129);
    EXPECT_EQ(voice->currentText(), QString::fromUtf8("50.弦乐合奏2"));
    EXPECT_EQ(widget<QAbstractButton>("Check10")->text(), QString::fromUtf8("试听"));
    EXPECT_EQ(widget<QAbstractButton>("Xxk(1)")->text(), QString::fromUtf8("和 弦"));
    EXPECT_TRUE(widget("Jiezhou(0)")->isVisible());
    EXPECT_FALSE(widget("Jiezhou(1)")->isVisible());
    // Syncing again sends nothing: setting a widget never runs a handler.
    window->syncFromForm();
    EXPECT_TRUE(fx.takeSent().empty());
}

TEST_F(MainWindowTest, ChoosingAnInstrumentSendsItsProgramChange) {
    auto* voice = widget<QComboBox>("ComSounds(0)");
    voice->setFocus();
    EXPECT_EQ(fx.form.controls.focused(), &fx.form.voices.ComSounds[0]);
    fx.takeSent();
    QTest::keyClick(voice, Qt::Key_Down);  // the next entry, "51.合成弦乐1"
    EXPECT_EQ(fx.takeSent(), (std::vector<std::uint32_t>{msg(0xB0, 0, 0), msg(0xC0, 50, 0)}));
    EXPECT_EQ(fx.form.voices.ComSounds[0].position, 51);
    EXPECT_EQ(voice->currentIndex(), 51);
    // A position set from code shows without sending anything.
    fx.form.voices.ComSounds[0].position = 7;
    window->syncFromForm();
    EXPECT_EQ(voice->currentIndex(), 7);
    EXPECT_TRUE(fx.takeSent().empty());
}

TEST_F(MainWindowTest, KeysReachTheFocusedControlAsVirtualKeyCodes) {
    std::vector<std::pair<int, int>> downs, ups;
    Button& button = fx.form.live.SFYXYZ;
    button.onKeyDown = [&downs](int vk, int shift) { downs.push_back({vk, shift}); };
    button.onKeyUp = [&ups](int vk, int shift) { ups.push_back({vk, shift}); };
    int clicks = 0;
    button.onClick = [&clicks] { ++clicks; };
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        int vk, shiftDown, shiftUp;
    };
    const Case cases[] = {
        {Qt::Key_G, Qt::NoModifier, 71, 0, 0},
        {Qt::Key_Exclam, Qt::ShiftModifier, 49, 1, 1},  // Shift+1
        {Qt::Key_Shift, Qt::ShiftModifier, 16, 1, 0},   // the Shift key itself
        {Qt::Key_Tab, Qt::NoModifier, 9, 0, 0},         // not Qt's focus chain
        {Qt::Key_Space, Qt::NoModifier, 32, 0, 0},      // not the button's own click
        {Qt::Key_F5, Qt::NoModifier, 116, 0, 0},
        {Qt::Key_Plus, Qt::KeypadModifier, 107, 0, 0},
        {Qt::Key_Comma, Qt::ControlModifier | Qt::AltModifier, 188, 6, 6},
    };
    for (const Case& c : cases) {
        downs.clear();
        ups.clear();
        key(QEvent::KeyPress, c.key, c.mods);
        key(QEvent::KeyRelease, c.key, c.mods);
        EXPECT_EQ(downs, (std::vector<std::pair<int, int>>{{c.vk, c.shiftDown}})) << c.vk;
        EXPECT_EQ(ups, (std::vector<std::pair<int, int>>{{c.vk, c.shiftUp}})) << c.vk;
    }
    EXPECT_EQ(QApplication::focusWidget(), widget("SFYXYZ"));
    EXPECT_EQ(clicks, 0);
    // A held key: the repeated presses go on, the window system's repeated releases do not.
    downs.clear();
    ups.clear();
    key(QEvent::KeyPress, Qt::Key_H);
    key(QEvent::KeyRelease, Qt::Key_H, Qt::NoModifier, true);
    key(QEvent::KeyPress, Qt::Key_H, Qt::NoModifier, true);
    key(QEvent::KeyRelease, Qt::Key_H);
    EXPECT_EQ(downs.size(), 2u);
    EXPECT_EQ(ups, (std::vector<std::pair<int, int>>{{72, 0}}));
}

TEST_F(MainWindowTest, KeyGOnTheKeyboardButtonPlaysMiddleDo) {
    key(QEvent::KeyPress, Qt::Key_G);
    key(QEvent::KeyRelease, Qt::Key_G);
    EXPECT_EQ(noteOns(fx.takeSent(), 0), std::vector<int>{60});
}

TEST_F(MainWindowTest, TheScoreBoxGrowsAtItsEndAsNotesAreWritten) {
    auto* score = widget<QPlainTextEdit>("Text3");
    int removed = 0;
    QObject::connect(score->document(), &QTextDocument::contentsChange,
                     [&removed](int, int charsRemoved, int) { removed += charsRemoved; });
    const int notes[] = {Qt::Key_G, Qt::Key_H, Qt::Key_J, Qt::Key_K, Qt::Key_L};
    for (int round = 0; round < 4; ++round)
        for (int k : notes) {
            key(QEvent::KeyPress, k);
            key(QEvent::KeyRelease, k);
            fx.wait(107);
            window->syncFromForm();
        }
    // Every note was appended; nothing shown was taken away and written again.
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(score->toPlainText().toStdString(), fx.form.performance.Text3.text);
    EXPECT_EQ(fx.form.performance.Text3.text.substr(0, 9), "KC2KD2KE2");
    EXPECT_TRUE(score->textCursor().atEnd());
    // A new text from the form replaces what is shown.
    fx.form.performance.Text3.setText("KC8TZ");
    window->syncFromForm();
    EXPECT_EQ(score->toPlainText(), QStringLiteral("KC8TZ"));
}

TEST_F(MainWindowTest, ClickingATabShowsItsPanelOnTop) {
    QTest::mouseClick(widget("Xxk(5)"), Qt::LeftButton);
    EXPECT_TRUE(widget("Jiezhou(5)")->isVisible());
    EXPECT_FALSE(widget("Jiezhou(0)")->isVisible());
    // The tab hands the keyboard back to playing.
    EXPECT_EQ(QApplication::focusWidget(), widget("SFYXYZ"));
    // Tab 0 leaves the settings panel shown, but the melody panel lies over it.
    QTest::mouseClick(widget("Xxk(0)"), Qt::LeftButton);
    EXPECT_TRUE(fx.form.shell.Jiezhou[5].visible);
    QWidget* panel = widget("Jiezhou(0)");
    ASSERT_TRUE(panel->isVisible());
    const QPoint inside =
        panel->mapTo(window.get(), QPoint(panel->width() / 2, panel->height() - 6));
    QWidget* top = window->childAt(inside);
    EXPECT_TRUE(top == panel || panel->isAncestorOf(top));
}

TEST_F(MainWindowTest, ClickOnTheFreeAreaTogglesTheCompactSize) {
    const QPoint free(406, 100);  // between the panels and the information column
    ASSERT_EQ(window->childAt(free), nullptr);
    QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, free);
    EXPECT_EQ(window->size(), QSize(414, 240));
    EXPECT_FALSE(widget("Label1")->isVisible());
    // Playing goes on in the compact window.
    EXPECT_TRUE(widget("SFYXYZ")->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), widget("SFYXYZ"));
    QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, free);
    EXPECT_EQ(window->size(), QSize(986, 370));
    EXPECT_TRUE(widget("Label1")->isVisible());
}

TEST_F(MainWindowTest, SweepingTheMouseOverTheKeysStrikesEveryReport) {
    auto* piano = widget<PianoWidget>("Picture1");
    const QPointF white = piano->keyRect(24).center() + QPointF(0, 40);  // below the black keys
    const QPointF black = piano->keyRect(25).center();
    mouse(piano, QEvent::MouseButtonPress, white, Qt::LeftButton);
    mouse(piano, QEvent::MouseMove, white + QPointF(3, 5), Qt::LeftButton);  // within the key
    mouse(piano, QEvent::MouseMove, black, Qt::LeftButton);
    mouse(piano, QEvent::MouseButtonRelease, black, Qt::NoButton);
    EXPECT_EQ(noteOns(fx.takeSent(), 0), (std::vector<int>{60, 60, 61}));
    EXPECT_EQ(fx.form.mouse.Picture1[25].image, kBlackDown);
    EXPECT_EQ(fx.form.mouse.Picture1[24].image, kWhiteUp);
    // Letting go over the keys is no click on the window's free area.
    EXPECT_EQ(window->size(), QSize(986, 370));
    // Moving on without the button strikes nothing.
    mouse(piano, QEvent::MouseMove, white, Qt::NoButton);
    EXPECT_TRUE(noteOns(fx.takeSent(), 0).empty());
}

TEST_F(MainWindowTest, TheMuteBoardStopsTheNoteAndDisabledKeysTakeNoMouse) {
    auto* piano = widget<PianoWidget>("Picture1");
    QWidget* board = widget("Label1");
    const QPointF key = piano->keyRect(31).center() + QPointF(0, 40);
    mouse(piano, QEvent::MouseButtonPress, key, Qt::LeftButton);
    // The sweep goes on from the keys onto the board below them.
    const QPointF onBoard =
        piano->mapFromGlobal(board->mapToGlobal(QPointF(board->width() / 2.0, 8)));
    mouse(piano, QEvent::MouseMove, onBoard, Qt::LeftButton);
    mouse(piano, QEvent::MouseButtonRelease, onBoard, Qt::NoButton);
    const auto sent = fx.takeSent();
    EXPECT_EQ(noteOns(sent, 0), std::vector<int>{67});
    EXPECT_NE(std::find(sent.begin(), sent.end(), msg(0x80, 67, 0)), sent.end());
    EXPECT_EQ(fx.form.mouse.Picture1[31].image, kWhiteUp);
    // Hovering the board without a button stops the note as well.
    mouse(piano, QEvent::MouseButtonPress, key, Qt::LeftButton);
    mouse(piano, QEvent::MouseButtonRelease, key, Qt::NoButton);
    fx.takeSent();
    mouse(board, QEvent::MouseMove, QPointF(30, 8), Qt::NoButton);
    const auto hovered = fx.takeSent();
    EXPECT_NE(std::find(hovered.begin(), hovered.end(), msg(0x80, 67, 0)), hovered.end());
    // Once the keyboard button has lost the focus the keys are disabled.
    widget("ComSounds(1)")->setFocus();
    EXPECT_FALSE(fx.form.mouse.Picture1[31].enabled);
    EXPECT_FALSE(board->isVisible());
    mouse(piano, QEvent::MouseButtonPress, key, Qt::LeftButton);
    mouse(piano, QEvent::MouseButtonRelease, key, Qt::NoButton);
    EXPECT_TRUE(noteOns(fx.takeSent(), 0).empty());
}

TEST_F(MainWindowTest, TextAndFocusTravelBetweenWidgetsAndForm) {
    // Typing into the score box writes the form's text; the form's selection shows.
    auto* score = widget<QPlainTextEdit>("Text3");
    score->setFocus();
    EXPECT_EQ(fx.form.controls.focused(), &fx.form.performance.Text3);
    QTest::keyClicks(score, "KC8KD4");
    EXPECT_EQ(fx.form.performance.Text3.text, "KC8KD4");
    fx.form.performance.Text3.selStart = 4;
    fx.form.performance.Text3.selLength = 1;
    window->syncFromForm();
    EXPECT_EQ(score->textCursor().selectedText(), QStringLiteral("D"));
    // Past a line break the form's positions (CR LF counting two) still find their character.
    fx.form.performance.Text3.setText("KC8\r\nKD4");
    fx.form.performance.Text3.selStart = 6;
    fx.form.performance.Text3.selLength = 1;
    window->syncFromForm();
    EXPECT_EQ(score->textCursor().selectedText(), QStringLiteral("D"));
    // Leaving the tempo list runs its lost-focus handler: a tempo out of range is put back.
    auto* tempo = widget<QComboBox>("SD");
    tempo->setFocus();
    EXPECT_EQ(fx.form.controls.focused(), &fx.form.performance.SD);
    tempo->lineEdit()->selectAll();
    QTest::keyClicks(tempo->lineEdit(), "300");
    EXPECT_EQ(fx.form.performance.SD.text, "300");
    QTest::mouseClick(widget("SFYXYZ"), Qt::LeftButton);
    EXPECT_EQ(fx.form.controls.focused(), &fx.form.live.SFYXYZ);
    EXPECT_EQ(fx.form.performance.SD.text, "70");
    EXPECT_EQ(tempo->currentText(), QStringLiteral("70"));
}

TEST_F(MainWindowTest, TheExportButtonSitsBesideTheScoreButtonsAndShowsItsProgress) {
    auto* button = widget<QAbstractButton>("DAOCHU");
    EXPECT_EQ(button->text(), QString::fromUtf8("导出"));
    EXPECT_EQ(button->parentWidget(), widget("Yuepu(1)")->parentWidget());
    EXPECT_GT(button->geometry().left(), widget("Yuepu(1)")->geometry().right());
    auto* bar = widget<QProgressBar>("DCJD");
    EXPECT_FALSE(bar->isVisible());

    // A click asks where to and exports (the test's ports run the job at once).
    fx.form.performance.Text3.setText("KC8KE8TZ");
    window->syncFromForm();
    const std::string path = fx.folder.path() + "take.mid";
    fx.dialogs.queueAnswer(path);
    QTest::mouseClick(button, Qt::LeftButton);
    char head[4] = {};
    std::ifstream(path, std::ios::binary).read(head, 4);
    EXPECT_EQ(std::string(head, 4), "MThd");
    EXPECT_FALSE(bar->isVisible());

    // While an export runs, the bar shows how far it has come.
    fx.form.scoreExport.DCJD.visible = true;
    fx.form.scoreExport.DCJD.value = 40;
    window->syncFromForm();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->value(), 40);
}

}  // namespace
}  // namespace lumor::test
