#include "ui/score_entry_window.h"

#include <QCloseEvent>
#include <QPainter>
#include <stdexcept>
#include <string>

#include "score/score_entry.h"
#include "ui/control_binding.h"
#include "ui/pictures.h"
#include "ui/style.h"

namespace lumor {

namespace {

constexpr QSize kWindowSize(720, 440);
constexpr QRect kHint(16, 6, 688, 30);
constexpr QRect kScoreBox(16, 40, 430, 340);
constexpr QRect kHelpBox(458, 40, 246, 340);
constexpr int kRowTop = 392, kRowHeight = 30;
constexpr int kRailDepth = 8;  // how far above its top the key rail is drawn

}  // namespace

ScoreEntryWindow::ScoreEntryWindow(ScoreEntryForm& form, QWidget* parent)
    : QWidget(parent),
      form_(form),
      binder_(std::make_unique<ControlBinder>(*this, form.controls, [this] { syncFromForm(); })) {
    setWindowTitle(QString::fromUtf8(kScoreEntryCaption));
    setWindowIcon(lumor::windowIcon());
    setPalette(style::palette());
    setFont(style::uiFont(12));
    setStyleSheet(style::styleSheet());
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(kWindowSize);
    // No tab strip and no keys: the rule and the key rail lie outside the picture.
    background_ =
        style::backgroundPicture({kWindowSize, -1, kScoreBox, kWindowSize.height() + kRailDepth});

    // The boxes the form made transparent are drawn as glass over the picture.
    const auto box = [this](const char* name, bool mono) {
        const bool glass = form_.transparentBoxes.count(name) > 0;
        return Look{.styleName = glass ? "glass" : nullptr, .glass = glass, .mono = mono};
    };
    place("Label3", kHint,
          Look{.wrap = true, .align = Qt::AlignLeft | Qt::AlignVCenter, .text = style::brass()});
    place("Text1", kScoreBox, box("Text1", true));
    place("Text2", kHelpBox, box("Text2", false));
    place("Label2", QRect(16, kRowTop, 50, kRowHeight), {});
    place("WJMC", QRect(68, kRowTop + 2, 240, kRowHeight - 4), {});
    place("DKYP", QRect(400, kRowTop, 90, kRowHeight), {});
    place("Command1", QRect(498, kRowTop, 90, kRowHeight), {});
    place("FANHUI", QRect(596, kRowTop, 108, kRowHeight), {});
    // Never shown before it agrees with the form.
    syncFromForm();
}

ScoreEntryWindow::~ScoreEntryWindow() = default;

QWidget* ScoreEntryWindow::place(const char* name, const QRect& rect, const Look& look) {
    Control* c = form_.controls.find(name);
    if (!c)
        throw std::logic_error(
            std::string("the score entry window lays out a control the form does not have: ") +
            name);
    return binder_->bind(*c, this, rect, look);
}

bool ScoreEntryWindow::shows(const Control& c) const { return binder_->widgetOf(&c) != nullptr; }

void ScoreEntryWindow::syncFromForm() { binder_->sync(size()); }

void ScoreEntryWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, background_);
}

void ScoreEntryWindow::closeEvent(QCloseEvent* e) {
    // The user's close goes to the form, which leads back to the main window; a close from
    // code (the program's own) goes through.
    if (!e->spontaneous()) return;
    e->ignore();
    emit closeRequested();
}

}  // namespace lumor
