// The score entry window on Qt's offscreen platform, over its form on test doubles: the
// widgets show the form, and typing and clicks reach it.
#include "ui/score_entry_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "score/score_entry.h"
#include "support/qt_app.h"
#include "support/test_ports.h"

namespace lumor::test {
namespace {

class ScoreEntryWindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ensureQtApp(); }

    // The form is loaded before the window is built on it. No sync follows, so the texts the tests
    // read come from building and showing the window.
    void SetUp() override {
        form.load();
        window = std::make_unique<ScoreEntryWindow>(form);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    template <class W = QWidget>
    W* widget(const char* name) const {
        auto* w = window->findChild<W*>(QString::fromUtf8(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    TestPorts ports;
    // Initialised from ports, so it must be declared after it; the window comes last and is
    // destroyed before the form.
    ScoreEntryForm form{ports.ports};
    std::unique_ptr<ScoreEntryWindow> window;
};

TEST_F(ScoreEntryWindowTest, OpensWithItsCaptionAndShowsEveryControlOfTheForm) {
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("乐谱录入201801"));
    std::vector<std::string> unshown;
    // Collects names instead of stopping at the first, so a failure lists every control the window
    // does not show.
    for (const Control* c : form.controls.all())
        if (!window->shows(*c)) unshown.push_back(c->name);
    EXPECT_EQ(unshown, std::vector<std::string>{});
    for (const char* name :
         {"Label3", "Text1", "Text2", "Label2", "WJMC", "DKYP", "Command1", "FANHUI"})
        EXPECT_TRUE(widget(name)->isVisible()) << name;
    EXPECT_EQ(widget<QAbstractButton>("FANHUI")->text(), QString::fromUtf8("返回主窗口"));
    EXPECT_EQ(widget<QLineEdit>("WJMC")->text(), QString::fromUtf8("歌名"));
    auto* help = widget<QPlainTextEdit>("Text2");
    EXPECT_TRUE(help->isReadOnly());
    EXPECT_TRUE(help->toPlainText().contains(QStringLiteral("KC8KDKEKFKGKAKB")));
    // toPlainText() parts lines with a single LF, so a CR here would be left over from a CR LF in
    // the form's text.
    EXPECT_FALSE(help->toPlainText().contains(QChar('\r')));
    // Both boxes are drawn over the window's picture.
    EXPECT_EQ(widget("Text1")->property("look").toString(), QStringLiteral("glass"));
    EXPECT_EQ(help->property("look").toString(), QStringLiteral("glass"));
    // A viewport that filled its own background would cover the picture behind the box.
    EXPECT_FALSE(widget<QPlainTextEdit>("Text1")->viewport()->autoFillBackground());
    EXPECT_FALSE(help->viewport()->autoFillBackground());
}

TEST_F(ScoreEntryWindowTest, ATypedScoreIsSavedInUpperCaseAndShownSo) {
    auto* box = widget<QPlainTextEdit>("Text1");
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("kc8"));
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, QStringLiteral("kdtz"));
    // The Return key is one line break in the widget but CR LF in the form. The text stays in
    // lower case until it is saved.
    EXPECT_EQ(form.Text1.text, "kc8\r\nkdtz");
    const std::string path = ports.folder.path() + "演奏记录/窗.txt";
    ports.dialogs.queueAnswer(path);
    QTest::mouseClick(widget<QAbstractButton>("Command1"), Qt::LeftButton);
    // Binary mode keeps the CR LF bytes as they were written, so the comparison covers the line
    // ends too.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream saved;
    saved << in.rdbuf();
    // The file ends with one more CR LF than the form's text; the box below shows the capitals but
    // not that extra line end.
    EXPECT_EQ(saved.str(), "KC8\r\nKDTZ\r\n");
    EXPECT_EQ(box->toPlainText(), QStringLiteral("KC8\nKDTZ"));
}

TEST_F(ScoreEntryWindowTest, BackLeadsToTheMainWindow) {
    QTest::mouseClick(widget<QAbstractButton>("FANHUI"), Qt::LeftButton);
    // Comparing the whole list means that one click makes exactly one request, for the score entry
    // window with false.
    EXPECT_EQ(ports.app.windows,
              (std::vector<std::pair<WindowId, bool>>{{WindowId::ScoreEntry, false}}));
}

}  // namespace
}  // namespace lumor::test
