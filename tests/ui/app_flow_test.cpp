// The Qt side of the program's flow, on Qt's offscreen platform: dialogs, the timer
// driver on real time, and the splash and goodbye windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/goodbye_form.h"
#include "app/splash_form.h"
#include "support/test_ports.h"
#include "support/qt_app.h"
#include "ui/goodbye_window.h"
#include "ui/qt_app.h"
#include "ui/qt_dialogs.h"
#include "ui/splash_window.h"
#include "ui/timer_driver.h"

namespace lumor::test {
namespace {

TEST(QtDialogsTest, FilterTextBecomesQtNameFilters) {
    const std::vector<std::pair<std::string, QStringList>> cases = {
        {"乐谱记录txt|*.txt", {"乐谱记录txt (*.txt)"}},
        {"MP3文件（*.mp3）|*.mp3|磁带文件(*.wav)|*.wav",
         {"MP3文件（*.mp3） (*.mp3)", "磁带文件(*.wav) (*.wav)"}},
        // Several patterns, a stray ';' and a trailing '|'.
        {"所有支持的文件|*.wav;*.mp3;|磁带文件（*.wav）|*.wav|mp3文件|*.mp3|",
         {"所有支持的文件 (*.wav *.mp3)", "磁带文件（*.wav） (*.wav)", "mp3文件 (*.mp3)"}},
        // A description without patterns, and one left without a pair.
        {"空|;|编辑记录|*.lnk|孤", {"编辑记录 (*.lnk)"}},
        {"|*.bin", {"*.bin (*.bin)"}},
        {"", {}},
    };
    for (const auto& [filter, expected] : cases)
        EXPECT_EQ(qtNameFilters(filter), expected) << filter;
}

// Answers the next modal dialog as a user would: `act` gets it while it is showing, again
// every 10 ms until it closes (a file dialog may still be reading its folder when first
// asked to accept). After 5 s the dialog is rejected, so a broken answer fails the test
// instead of hanging it.
void answerNextDialog(std::function<void(QWidget*)> act) {
    auto* poll = new QTimer;
    auto target = std::make_shared<QPointer<QWidget>>();
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, act, target, tries] {
        // The first dialog seen is this answer's; the next call's dialog is not.
        if (!*tries) *target = QApplication::activeModalWidget();
        QWidget* dialog = *target;
        if (!dialog || (*tries && !dialog->isVisible())) {
            if (*tries) {
                poll->stop();
                poll->deleteLater();
            }
            return;
        }
        if (++*tries > 500) {
            static_cast<QDialog*>(dialog)->reject();
            ADD_FAILURE() << "the dialog did not take its answer";
            return;
        }
        act(dialog);
    });
    poll->start(10);
}

// Types a name into the dialog's file name box, as a user does. (selectFile() leaves the
// box alone while it has the focus, which made the answer depend on timing.)
void typeFileName(QFileDialog* d, const QString& name) {
    auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
}

TEST(QtDialogsTest, FileDialogsShowTheFiltersAndReturnTheChosenPath) {
    ensureQtApp();
    TempFolder folder;
    QtDialogs dialogs;
    FileDialogRequest save{"保存乐谱", "乐谱记录txt|*.txt|节奏bin|*.bin", folder.path(), "", true};
    QStringList shownFilters;
    answerNextDialog([&shownFilters](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(d, nullptr);
        shownFilters = d->nameFilters();
        EXPECT_TRUE(d->testOption(QFileDialog::HideNameFilterDetails));
        typeFileName(d, QString::fromUtf8("小星星"));
        static_cast<QDialog*>(d)->accept();
    });
    // A name typed without an extension gets the chosen filter's.
    EXPECT_EQ(dialogs.fileDialog(save), folder.path() + "小星星.txt");
    EXPECT_EQ(shownFilters, QStringList({"乐谱记录txt (*.txt)", "节奏bin (*.bin)"}));

    answerNextDialog([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    EXPECT_EQ(dialogs.fileDialog(save), std::nullopt);

    const std::string existing = folder.path() + "节奏1.bin";
    std::ofstream(existing) << "x";
    FileDialogRequest open{"打开", "节奏bin|*.bin", folder.path(), "", false};
    answerNextDialog([&existing](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(d, nullptr);
        typeFileName(d, QString::fromStdString(existing));
        static_cast<QDialog*>(d)->accept();
    });
    EXPECT_EQ(dialogs.fileDialog(open), existing);
}

TEST(QtDialogsTest, InputBoxReturnsTheTypedTextOrNothingWhenCancelled) {
    ensureQtApp();
    QtDialogs dialogs;
    answerNextDialog([](QWidget* w) {
        auto* d = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->textValue(), QString::fromUtf8("默认"));
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8("标题"));
        d->setTextValue(QString::fromUtf8("新的名字"));
        d->accept();
    });
    EXPECT_EQ(dialogs.inputBox("请输入", "标题", "默认"), "新的名字");
    answerNextDialog([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    EXPECT_EQ(dialogs.inputBox("请输入", "标题", "默认"), std::nullopt);
}

TEST(QtDialogsTest, MessageBoxClosesItselfAfterItsTimeout) {
    ensureQtApp();
    bool forced = false;
    // Should the box stay, close it so the test fails instead of hanging.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&forced] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            forced = true;
            box->close();
        }
    });
    guard.start(5000);
    QtDialogs dialogs;
    QElapsedTimer elapsed;
    elapsed.start();
    dialogs.messageBox("提示", "你已经运行这个应用程序了！", BoxIcon::Information, 150);
    EXPECT_FALSE(forced) << "the box did not close by itself";
    EXPECT_GE(elapsed.elapsed(), 150);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The steady clock, remembering when it was last read: inside a timer's handler that is
// the time the driver ran the queue with.
class ReadClock : public Clock {
  public:
    TimeUs now() const override { return last = real.now(); }
    SteadyClock real;
    mutable TimeUs last = 0;
};

TEST(TimerDriverTest, FiresCoreTimersInDeadlineOrderOnRealTime) {
    ensureQtApp();
    ReadClock clock;
    TimerQueue queue(clock);
    int syncs = 0;
    TimerDriver driver(queue, clock, [&syncs] { ++syncs; });

    constexpr int kA = 20, kB = 47, kTicks = 20;
    Timer a(queue, kA), b(queue, kB);
    // Each timer's next deadline, kept the way the queue keeps it: one period on from the
    // deadline just fired, or (after a wake-up later than a whole period, as a loaded
    // machine may cause) the first period boundary after that wake-up.
    struct Track {
        char name;
        TimeUs period;
        TimeUs next = 0;
        int count = 0;
    };
    Track ta{'A', kA * 1000}, tb{'B', kB * 1000};
    struct Fired {
        char name;
        TimeUs due, ranAt;
    };
    std::vector<Fired> fired;
    QEventLoop loop;
    auto onFire = [&](Track& t) {
        const TimeUs ranAt = clock.last;
        fired.push_back({t.name, t.next, ranAt});
        ++t.count;
        t.next += t.period;
        if (t.next <= ranAt) t.next += ((ranAt - t.next) / t.period + 1) * t.period;
    };
    a.onTimer = [&] {
        if (ta.count == kTicks) return;
        onFire(ta);
        if (ta.count == kTicks) loop.quit();
    };
    b.onTimer = [&] {
        if (ta.count < kTicks) onFire(tb);
    };
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    // Started outside any handler: the driver must notice by itself.
    b.start();
    tb.next = queue.nextDeadline();
    a.start();
    ta.next = queue.nextDeadline();
    loop.exec();

    ASSERT_EQ(ta.count, kTicks) << "the loop ended before the ticks were done";
    EXPECT_GE(tb.count, 2);
    for (size_t i = 0; i < fired.size(); ++i) {
        EXPECT_LE(fired[i].due, fired[i].ranAt) << fired[i].name << " fired before its deadline";
        if (i > 0) {
            EXPECT_LE(fired[i - 1].due, fired[i].due) << "firing " << i << " out of order";
        }
    }
    EXPECT_GE(syncs, 1);
}

TEST(TimerDriverTest, StaysIdleWithNothingArmedAndWakesForATimerStartedLater) {
    ensureQtApp();
    SteadyClock clock;
    TimerQueue queue(clock);
    int syncs = 0;
    TimerDriver driver(queue, clock, [&syncs] { ++syncs; });
    QTest::qWait(30);
    EXPECT_EQ(syncs, 0);

    Timer oneShot(queue, 10);
    int fired = 0;
    oneShot.onTimer = [&] {
        ++fired;
        oneShot.stop();
    };
    // Started from an event handler, as a key press or a click would start it.
    QTimer::singleShot(0, [&oneShot] { oneShot.start(); });
    QTest::qWait(150);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(queue.nextDeadline(), -1);
}

TEST(SplashWindowTest, IsTheSizeOfThePictureWithRoundedCorners) {
    ensureQtApp();
    TestPorts p;
    SplashForm form(p.ports, false);
    SplashWindow window(form);
    EXPECT_EQ(window.size(), QSize(360, 360));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    const QRegion mask = window.mask();
    EXPECT_EQ(mask.boundingRect(), QRect(2, 2, 354, 354));
    const std::vector<std::pair<QPoint, bool>> points = {
        {{180, 180}, true},
        {{2, 180}, true},
        {{355, 180}, true},
        {{180, 355}, true},
        {{1, 180}, false},
        {{356, 180}, false},
        {{180, 1}, false},
        {{180, 356}, false},
        // The corners are cut off by the 35 × 35 ellipses.
        {{3, 3}, false},
        {{353, 353}, false},
        {{8, 8}, true},
        {{349, 349}, true},
    };
    for (const auto& [pt, inside] : points)
        EXPECT_EQ(mask.contains(pt), inside) << pt.x() << "," << pt.y();
}

TEST(GoodbyeWindowTest, IsShapedLikeItsTextAndEndsTheProgramOnAClick) {
    ensureQtApp();
    TestPorts p;
    GoodbyeForm form(p.ports);
    form.load();
    GoodbyeWindow window(form);
    EXPECT_EQ(window.size(), QSize(499, 253));
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(128, 128, 128));
    const QRegion mask = window.mask();
    ASSERT_FALSE(mask.isEmpty());
    EXPECT_TRUE(QRect(0, 0, 499, 253).contains(mask.boundingRect()));
    // Two characters' strokes cover part of the window, far from all of it.
    long long area = 0;
    for (const QRect& r : mask) area += (long long)r.width() * r.height();
    EXPECT_GT(area, 499 * 253 / 20);
    EXPECT_LT(area, 499 * 253 * 2 / 3);
    // The characters start at the left edge; the gap between them is open.
    EXPECT_LT(mask.boundingRect().left(), 40);

    window.show();
    ASSERT_EQ(p.app.exitStatus, -1);
    QTest::mouseClick(&window, Qt::LeftButton, {}, (*mask.begin()).center());
    EXPECT_EQ(p.app.exitStatus, 0);
}

TEST(GuiArgsTest, AcceptsTheProgramsOptionsAndRejectsOthers) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{}, true, ""},
        {{"--home", "/tmp/x", "--soundfont", "a.sf2", "--log", "l.jsonl"}, true, ""},
        {{"--home"}, false, "--home needs a value"},
        {{"--log", ""}, false, "--log needs a value"},
        {{"--volume", "3"}, false, "unknown option --volume"},
        {{"extra"}, false, "unexpected argument extra"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        GuiOptions o;
        std::string error;
        EXPECT_EQ(parseGuiArgs(int(argv.size()), argv.data(), o, error), c.ok) << c.error;
        EXPECT_EQ(error, c.error);
        if (c.ok && !c.args.empty()) {
            EXPECT_EQ(o.home.value_or(""), "/tmp/x");
            EXPECT_EQ(o.soundFont, "a.sf2");
            EXPECT_EQ(o.logPath, "l.jsonl");
        }
    }
}

}  // namespace
}  // namespace lumor::test
