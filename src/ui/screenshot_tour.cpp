#include "ui/screenshot_tour.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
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
};
constexpr Step kSteps[] = {
    {"Xxk(0)", "main-melody"}, {"Xxk(1)", "main-chords"},   {"Xxk(2)", "main-rhythm"},
    {"Xxk(4)", "main-help"},   {"Xxk(5)", "main-settings"}, {"XINJIAN", "score-entry", "FANHUI"},
    {nullptr, "main-compact"},
};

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
    save(*shown, QString::fromUtf8(s.picture));
    // The way back is the user's: a click on the window's own button.
    if (s.back && shown != window_)
        if (auto* back = shown->findChild<QAbstractButton*>(QString::fromUtf8(s.back)))
            back->click();
    ++step_;
    clickStep();
}

}  // namespace lumor
