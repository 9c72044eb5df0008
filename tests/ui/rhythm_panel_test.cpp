// The rhythm tab on Qt's offscreen platform, over a main form on test doubles with the
// program's own rhythm patterns installed.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>
#include <memory>

#include "accomp/default_rhythms.h"
#include "support/form_fixture.h"
#include "support/qt_app.h"
#include "ui/main_window.h"

namespace lumor::test {
namespace {

class RhythmPanelTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ensureQtApp(); }

    void SetUp() override {
        installDefaultRhythms(fx.folder.path());
        window = std::make_unique<MainWindow>(fx.form);
        fx.form.load();
        window->show();
        fx.form.activate();
        window->syncFromForm();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::mouseClick(widget("Xxk(2)"), Qt::LeftButton);
        ASSERT_TRUE(widget("Jiezhou(2)")->isVisible());
        fx.takeSent();
    }

    template <class W = QWidget>
    W* widget(const char* name) const {
        auto* w = window->findChild<W*>(QString::fromUtf8(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // The pointer moves over a widget, no button held.
    static void hover(QWidget* w) {
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

    // The drum note-ons sent since the last take.
    std::vector<int> drumNotes() {
        std::vector<int> out;
        for (const Hit& h : noteOns(fx.takeTimed(), 9)) out.push_back(h.note);
        return out;
    }

    FormFixture fx;
    std::unique_ptr<MainWindow> window;
};

TEST_F(RhythmPanelTest, ShowsTheFirstPatternWithItsBeatColours) {
    auto& r = fx.form.rhythm;
    EXPECT_EQ(widget<QLineEdit>("Text2")->text(), QString::fromUtf8("1★01流行.bin"));
    auto* box = widget<QAbstractButton>("BZA(0)");
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(box->isChecked(), r.BZA[0].value == 1);
    for (int i = 0; i <= 16; ++i) {
        const std::string name = "BZC(" + std::to_string(i) + ")";
        EXPECT_TRUE(widget(name.c_str())->isVisible()) << name;
    }
    EXPECT_FALSE(widget("File1")->isVisible());
}

TEST_F(RhythmPanelTest, AStepBoxClickedWhileTheRhythmRunsIsHeardOnTheNextPass) {
    QTest::mouseClick(widget("BzQd"), Qt::LeftButton);
    ASSERT_TRUE(fx.form.rhythm.BZDS.enabled());
    EXPECT_EQ(widget<QAbstractButton>("BzQd")->text(), QString::fromUtf8("停止"));
    fx.wait(107 + 4 * 428);  // rows 0..4 of the pop beat played
    drumNotes();
    // Track B (hand clap, 39) is off on row 3 of the pop beat.
    ASSERT_EQ(fx.form.rhythm.BZB[3].value, 0);
    QTest::mouseClick(widget("BZB(3)"), Qt::LeftButton);
    EXPECT_EQ(fx.form.rhythm.BZB[3].value, 1);
    EXPECT_TRUE(widget<QAbstractButton>("BZB(3)")->isChecked());
    fx.wait(14 * 428);  // up to row 2 of the next pass
    drumNotes();
    fx.wait(428);  // row 3
    const auto heard = drumNotes();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), 39), 1);
}

TEST_F(RhythmPanelTest, TheRhythmListOpensOverText2AndClosesOverThePanel) {
    QWidget* text2 = widget("Text2");
    hover(text2);
    auto* list = widget<QListWidget>("File1");
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->count(), 8);
    // The list lies over the name box.
    const QPoint centre = text2->mapTo(window.get(), text2->rect().center());
    QWidget* top = window->childAt(centre);
    EXPECT_TRUE(top == list || list->isAncestorOf(top));

    QListWidgetItem* waltz = list->item(3);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(waltz).center());
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(widget<QLineEdit>("Text2")->text(), QString::fromUtf8("4★04华尔兹.bin"));
    EXPECT_TRUE(fx.form.rhythm.Option1[1].value);
    EXPECT_FALSE(widget("BZA(12)")->isVisible());

    hover(text2);
    ASSERT_TRUE(list->isVisible());
    hover(widget("Jiezhou(2)"));
    EXPECT_FALSE(list->isVisible());
    // A step box lets the move through to the panel as well.
    hover(text2);
    ASSERT_TRUE(list->isVisible());
    hover(widget("BZA(0)"));
    EXPECT_FALSE(list->isVisible());
}

}  // namespace
}  // namespace lumor::test
