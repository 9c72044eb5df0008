// The recorder panel "Mp3录放机" in the main window and in the music editor, on Qt's offscreen
// platform over a scripted multimedia device: the command labels' colours and states, the
// position line and marker, the volume slider and its caption, the play list and its toggle.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QSlider>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/editor_fixture.h"
#include "support/form_fixture.h"
#include "support/media_doubles.h"
#include "support/qt_app.h"
#include "ui/editor_window.h"
#include "ui/main_window.h"

namespace lumor::test {
namespace {

using Commands = std::vector<std::string>;

// Matches only the start of a command, so a caller can name a verb and its target, such as "open "
// plus a path, and ignore the arguments after it. An empty list gives false.
bool has(const Commands& commands, const std::string& prefix) {
    return std::any_of(commands.begin(), commands.end(), [&](const std::string& c) {
        return c.compare(0, prefix.size(), prefix) == 0;
    });
}

// QWidget::palette() picks the colour group by the widget's present state, so the same call gives
// the disabled colour once a label is disabled.
QColor textColour(const QWidget* w) { return w->palette().color(QPalette::WindowText); }

class RecorderViewTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ensureQtApp(); }

    // The device and encoders go into the ports, and the two files into the folder, before load(),
    // so the form finds them when it starts.
    void SetUp() override {
        fx.ports.media = &device;
        fx.ports.mp3 = &encoders;
        // One byte is enough content: the scripted device stands in for playback, so the tests
        // depend on the names alone.
        for (const char* name : {"a.wav", "b.mp3"})
            std::ofstream(fx.folder.path() + "演奏记录/" + name) << "x";
        window = std::make_unique<MainWindow>(fx.form);
        fx.form.load();
        window->show();
        fx.form.activate();
        window->syncFromForm();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Drops the commands of the start, so that a test comparing the whole list sees just what
        // its own actions sent.
        device.takeCommands();
    }

    template <class W = QWidget>
    W* widget(const char* name) const {
        auto* w = window->findChild<W*>(QString::fromUtf8(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The recorder's timer ticks as the window's timers do, and the window shows the form.
    void tick() {
        // The form has to take its tick before the sync, or the widgets would still show the state
        // of the tick before.
        fx.wait(100);
        window->syncFromForm();
    }
    RecorderPanel& panel() { return fx.form.recorder; }

    FormFixture fx;
    ScriptedMediaDevice device;
    ScriptedMp3Encoders encoders;
    // Declared last and so destroyed first, while the form it was built on still exists.
    std::unique_ptr<MainWindow> window;
};

TEST_F(RecorderViewTest, CommandLabelsAreRedWhenEnabledAndWhiteWhenDisabled) {
    QWidget* record = widget("Labcmd(0)");
    QWidget* play = widget("Labcmd(1)");
    QWidget* stop = widget("Labcmd(2)");
    const QColor red = textColour(stop);
    // The bounds are loose so that a clearly red shade passes; the other labels must then match
    // this exact colour.
    EXPECT_GT(red.red(), 200);
    EXPECT_LT(red.green(), 120);
    for (QWidget* w : {record, play}) {
        EXPECT_TRUE(w->isEnabled());
        EXPECT_EQ(textColour(w), red);
    }
    // Recording disables both record and play, while stop stays usable and is what brings them
    // back.
    QTest::mouseClick(record, Qt::LeftButton);
    EXPECT_TRUE(has(device.takeCommands(), "record NOWMUSIC"));
    for (QWidget* w : {record, play}) {
        EXPECT_FALSE(w->isEnabled());
        EXPECT_EQ(textColour(w), QColor(Qt::white));
    }
    // A disabled label takes no click.
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_FALSE(has(device.takeCommands(), "play NOWMUSIC"));
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_TRUE(has(device.takeCommands(), "stop NOWMUSIC"));
    for (QWidget* w : {record, play}) {
        EXPECT_TRUE(w->isEnabled());
        EXPECT_EQ(textColour(w), red);
    }
    EXPECT_EQ(widget<QLabel>("Lxs")->text(), QString::fromUtf8("准备就绪"));
}

TEST_F(RecorderViewTest, ThePositionLineAndMarkerFollowThePlayingFile) {
    QWidget* marker = widget("Picture10");
    EXPECT_EQ(marker->x(), 8);
    // The answer is queued before the click, because the click itself opens the file dialog.
    fx.dialogs.queueAnswer(fx.folder.path() + "演奏记录/b.mp3");
    QTest::mouseClick(widget("Labfilein"), Qt::LeftButton);
    // The length is in milliseconds: 222000 is 222 seconds, shown as 03:42.
    device.answer("status NOWMUSIC length", {0, "222000"});
    // The expected x fits 8 + 244 * position / length. For 65400 that is 8 + 71.9, rounded to 80,
    // and for 111000, half the length, 8 + 122 = 130. The time drops the fraction of a second:
    // 65.4 seconds shows as 01:05.
    const struct {
        const char* position;
        const char* line;
        int x;
    } steps[] = {{"0", " 00:00 ◆ 03:42 ", 8},
                 {"65400", " 01:05 ◆ 03:42 ", 80},
                 {"111000", " 01:51 ◆ 03:42 ", 130}};
    for (const auto& s : steps) {
        device.answer("status NOWMUSIC position", {0, s.position});
        tick();
        EXPECT_EQ(widget<QLabel>("Lxs")->text(), QString::fromUtf8(s.line));
        EXPECT_EQ(marker->x(), s.x) << s.position;
    }
    // The end: the marker stays at the end of its track.
    device.answer("status NOWMUSIC position", {0, "222000"});
    // With position equal to length this tick ends playback: the marker stands at 8 + 244 = 252,
    // the line returns to its idle text and record is enabled again.
    tick();
    EXPECT_EQ(marker->x(), 252);
    EXPECT_EQ(widget<QLabel>("Lxs")->text(), QString::fromUtf8("准备就绪"));
    EXPECT_TRUE(widget("Labcmd(0)")->isEnabled());
}

TEST_F(RecorderViewTest, TheSliderSetsTheVolumeAndItsCaption) {
    auto* slider = widget<QSlider>("HScroll2");
    EXPECT_EQ(slider->maximum(), 100);
    EXPECT_EQ(slider->value(), 100);
    EXPECT_EQ(widget<QLabel>("Label16")->text(), QString::fromUtf8("音量100%"));
    // setValue() emits valueChanged as a drag would. The device's scale is ten times the
    // percentage, so 50 becomes 500, and comparing the whole list shows that one change sends one
    // command.
    slider->setValue(50);
    EXPECT_EQ(device.takeCommands(), Commands{"setaudio NOWMUSIC volume to 500"});
    EXPECT_EQ(widget<QLabel>("Label16")->text(), QString::fromUtf8("音量50%"));
}

TEST_F(RecorderViewTest, TheListLabelShowsThePlayListAndAClickPlaysAnEntry) {
    QWidget* frame = widget("Luyinji");
    auto* list = widget<QListWidget>("List1");
    // The frame's height tells whether the list is open. At 78 the list's rectangle does not fit
    // inside the frame, at 217 it does, so the test compares geometry instead of asking
    // isVisible().
    EXPECT_EQ(frame->height(), 78);
    EXPECT_FALSE(frame->rect().contains(list->geometry()));
    // An assertion that stops the test, since item() returns null for a missing row and the next
    // lines dereference it.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("b.mp3"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("a.wav"));
    EXPECT_FALSE(widget("File3")->isVisible());

    QTest::mouseClick(widget("Label12"), Qt::LeftButton);
    EXPECT_EQ(frame->height(), 217);
    EXPECT_TRUE(frame->rect().contains(list->geometry()));
    // visualItemRect() is in the viewport's coordinates, which is why the click goes to the
    // viewport and not to the list.
    const QRect row = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    EXPECT_TRUE(has(device.takeCommands(), "open " + fx.folder.path() + "演奏记录/a.wav"));
    EXPECT_EQ(widget<QLabel>("Label4(0)")->text(), QStringLiteral("a.wav"));
    EXPECT_FALSE(widget("Labcmd(0)")->isEnabled());

    QTest::mouseClick(widget("Label12"), Qt::LeftButton);
    EXPECT_EQ(frame->height(), 78);
    // Moving over an enabled command label shows the list again.
    QWidget* stop = widget("Labcmd(2)");
    // The event is sent straight to the label with no button held. Stop is used because record is
    // disabled while the entry plays.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), stop->mapToGlobal(QPointF(5, 5)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(stop, &move);
    EXPECT_EQ(frame->height(), 217);
}

TEST(RecorderEditorView, TheEditorsPanelHasNoPlayListAndPlaysFromTheProgramFolder) {
    ensureQtApp();
    EditorFixture fx;
    ScriptedMediaDevice device;
    fx.ports.media = &device;
    EditorWindow window(fx.editor);
    window.show();
    window.syncFromForm();
    // Calls findChild() directly because null is the expected result here.
    for (const char* name : {"List1", "File3", "Check2", "Label12"})
        EXPECT_EQ(window.findChild<QWidget*>(QString::fromUtf8(name)), nullptr) << name;
    // The file must exist before play is clicked; no dialog answer is queued, so the path comes
    // from the program folder alone.
    std::ofstream(fx.folder.path() + "temp.wav") << "x";
    QTest::mouseClick(window.findChild<QWidget*>("Labcmd(1)"), Qt::LeftButton);
    EXPECT_TRUE(has(device.takeCommands(), "open " + fx.folder.path() + "temp.wav"));
    EXPECT_FALSE(window.findChild<QWidget*>("Labcmd(0)")->isEnabled());
    auto* slider = window.findChild<QSlider*>("HScroll2");
    ASSERT_NE(slider, nullptr);
    slider->setValue(30);
    // The open command was taken above, so the volume command stands alone: 30 percent gives 300.
    EXPECT_EQ(device.takeCommands(), Commands{"setaudio NOWMUSIC volume to 300"});
    EXPECT_EQ(window.findChild<QLabel*>("Label16")->text(), QString::fromUtf8("音量30%"));
}

}  // namespace
}  // namespace lumor::test
