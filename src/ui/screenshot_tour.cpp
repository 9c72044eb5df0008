#include "ui/screenshot_tour.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <iostream>
#include <iterator>

#include "app/main_form.h"

namespace lumor {

namespace {
// Long enough for the window system to settle a resize between two pictures.
constexpr int kStepMs = 300;
}  // namespace

bool ScreenshotTour::save(QWidget& window, const QString& name) const {
    const QPixmap shot = window.grab();
    QImage out(shot.size(), QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    QPainter p(&out);
    if (!window.mask().isEmpty()) p.setClipRegion(window.mask());
    p.drawPixmap(0, 0, shot);
    p.end();
    const QString path = QString::fromStdString(folder_) + "/" + name + ".png";
    if (out.save(path, "PNG")) return true;
    std::cerr << "lumor: cannot save " << path.toStdString() << "\n";
    return false;
}

namespace {
struct Step {
    const char* control;  // clicked first; nullptr: the window's free area
    const char* picture;
    // A click that opens another window in place of the main one: the picture is of that
    // window, and then its button `back` is clicked to return.
    const char* back = nullptr;
    // In that window, before `back`: this button clicked for a second picture.
    const char* then = nullptr;
    const char* thenPicture = nullptr;
};
constexpr Step kSteps[] = {
    {"Xxk(0)", "main-melody"},
    {"Xxk(1)", "main-chords"},
    {"Xxk(2)", "main-rhythm"},
    {"Xxk(4)", "main-help"},
    {"Xxk(5)", "main-settings"},
    {"XINJIAN", "score-entry", "FANHUI"},
    {"BJCK", "editor-2-4", "TUICHU", "JPFL(2)", "editor-4-4"},
    {nullptr, "main-compact"},
};

// A bar of a short piece for the music editor's pictures, per cells a bar: the melody, the
// chords and the bass, and the cells the kick, snare and wood block strike.
struct SampleBar {
    int cells;
    const char* rows[3];     // rows 1, 2 and 5
    const char* strikes[3];  // rows 8, 9 and 11: "O" strikes
};
constexpr SampleBar kSampleBars[] = {
    {16,
     {"KE--KD--KC--KD--KE--KE--KE------", "CC--------------GC--------------",
      "LC------LG------LG------LC------"},
     {"O-------O-------", "----O-------O---", "--O---O---O---O-"}},
    {32,
     {"KE--KD--KC--KD--KE--KE--KE------KD--KD--KD------KE--KG--KG------",
      "CC------------------------------GC--------------CC--------------",
      "LC--------------LG--------------LG--------------LC--------------"},
     {"O-------O-------O-------O-------", "----O-------O-------O-------O---",
      "--O---O---O---O---O---O---O---O-"}},
};

// Types `text` into a line edit as a user does, key by key.
void typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
}

// A short piece typed into the editor window shown: the rows and the grid of its bar.
void typeSamplePiece(QWidget& editor) {
    auto* first = editor.findChild<QLineEdit*>(QStringLiteral("YF1(0)"));
    if (!first) return;
    const int cells = first->maxLength() / 2;
    for (const SampleBar& bar : kSampleBars) {
        if (bar.cells != cells) continue;
        const int rows[3] = {0, 1, 4};
        for (int i = 0; i < 3; ++i)
            if (auto* row = editor.findChild<QLineEdit*>(QStringLiteral("YF1(%1)").arg(rows[i])))
                typeInto(row, QString::fromLatin1(bar.rows[i]));
        const int grids[3] = {1, 2, 4};
        for (int i = 0; i < 3; ++i)
            for (int p = 0; p < cells; ++p)
                if (auto* box = editor.findChild<QAbstractButton*>(
                        QStringLiteral("DJY%1(%2)").arg(grids[i]).arg(p));
                    box && box->isChecked() != (bar.strikes[i][p] == 'O'))
                    box->click();
    }
}

// The window shown in place of the main one, or nothing.
QWidget* windowShownInsteadOf(const QWidget& main) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &main && w->isVisible() && !w->windowTitle().isEmpty()) return w;
    return nullptr;
}
}  // namespace

void ScreenshotTour::runMain(MainForm& form, QWidget& window, std::function<void()> sync) {
    form_ = &form;
    window_ = &window;
    sync_ = std::move(sync);
    step_ = 0;
    QTimer::singleShot(kStepMs, window_, [this] { clickStep(); });
}

void ScreenshotTour::clickStep() {
    if (step_ == std::size(kSteps)) {
        if (Control* exit = form_->controls.find("Command1")) exit->userClick();
        sync_();
        return;
    }
    const Step& s = kSteps[step_];
    if (!s.control)
        form_->clickFreeArea();
    else if (Control* c = form_->controls.find(s.control))
        c->userClick();
    sync_();
    QTimer::singleShot(kStepMs, window_, [this] { pictureStep(); });
}

void ScreenshotTour::pictureStep() {
    const Step& s = kSteps[step_];
    QWidget* shown = s.back ? windowShownInsteadOf(*window_) : window_;
    if (!shown) {
        std::cerr << "lumor: no window opened for " << s.picture << "\n";
        shown = window_;
    }
    if (shown != window_) typeSamplePiece(*shown);
    save(*shown, QString::fromUtf8(s.picture));
    if (s.then && shown != window_) {
        if (auto* then = shown->findChild<QAbstractButton*>(QString::fromUtf8(s.then)))
            then->click();
        typeSamplePiece(*shown);
        QTimer::singleShot(kStepMs, window_, [this, shown] { thenStep(shown); });
        return;
    }
    thenStep(shown);
}

void ScreenshotTour::thenStep(QWidget* shown) {
    const Step& s = kSteps[step_];
    if (s.thenPicture && shown != window_) save(*shown, QString::fromUtf8(s.thenPicture));
    // The way back is the user's: a click on the window's own button.
    if (s.back && shown != window_)
        if (auto* back = shown->findChild<QAbstractButton*>(QString::fromUtf8(s.back)))
            back->click();
    ++step_;
    clickStep();
}

}  // namespace lumor
