/*
 * Qt widgets that keep their own input from reaching the window behind them. The label and the
 * picture box accept presses and moves, and emit clicked when the left button is released inside
 * them. The step box draws its ticked state as a lit colour, and the keyboard button consumes key
 * events before QPushButton can act on them.
 */
#include "ui/bound_widgets.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStyleOption>

#include "ui/style.h"

namespace lumor {

BoundLabel::BoundLabel(QWidget* parent) : QLabel(parent) {
    // Without this Qt guesses the format, and a caption that looks like markup would be rendered
    // as rich text.
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::NoFocus);
}

void BoundLabel::paintEvent(QPaintEvent* e) {
    // Eight or more spaces split a caption: "A", ten spaces, "B" draws A at the left edge and B at
    // the right. Only the first such gap counts; a later one stays in the right-hand part.
    static const QRegularExpression gap(QStringLiteral(" {8,}"));
    const QRegularExpressionMatch m = gap.match(text());
    if (!splitCaption || !m.hasMatch()) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(font());
    const QRect r = contentsRect().adjusted(8, 0, -8, 0);
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text().left(m.capturedStart()));
    p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, text().mid(m.capturedEnd()));
}

// A label takes its own clicks: they are not clicks on the window's free area.
void BoundLabel::mousePressEvent(QMouseEvent* e) { e->accept(); }

void BoundLabel::mouseReleaseEvent(QMouseEvent* e) {
    // The accepted press makes Qt send the release here even when the pointer has left the label,
    // so the position test lets a user drag off to cancel.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}

// Pointer moves over a label are its own too (the binder reports them to the form).
void BoundLabel::mouseMoveEvent(QMouseEvent* e) { e->accept(); }

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

void PictureBox::paintEvent(QPaintEvent*) {
    if (!painter) return;
    QPainter p(this);
    painter(p, rect());
}

void PictureBox::mousePressEvent(QMouseEvent* e) { e->accept(); }

void PictureBox::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}

void PictureBox::mouseMoveEvent(QMouseEvent* e) { e->accept(); }

StepBox::StepBox(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
}

void StepBox::setBackColor(const QColor& c) {
    if (c == back_) return;
    back_ = c;
    update();
}

void StepBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by one pixel so that the outline is not cut off at the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    const QColor base = back_.isValid() ? back_ : QColor(0x6a, 0x7c, 0x9a);
    // Unticked steps show their colour dimly; a ticked one lights up.
    QColor fill = isChecked() ? base : base.darker(330);
    if (!isEnabled()) fill = fill.darker(150);
    p.setPen(QPen(isChecked() ? base.lighter(150) : base.darker(150), 1));
    p.setBrush(fill);
    p.drawRoundedRect(r, 2.5, 2.5);
    if (isChecked()) {
        // The gradient reaches 0.45 of the width but the ellipse only 0.3, so on a square box the
        // glow ends at about a third of its central alpha, near 77 of 230.
        QRadialGradient glow(r.center(), r.width() * 0.45);
        glow.setColorAt(0, QColor(255, 255, 255, 230));
        glow.setColorAt(1, QColor(255, 255, 255, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(r.center(), r.width() * 0.3, r.height() * 0.3);
    }
    if (underMouse() || hasFocus()) {
        p.setPen(QPen(QColor(255, 255, 255, 120), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r, 2.5, 2.5);
    }
}

KeyboardButton::KeyboardButton(QWidget* parent) : QPushButton(parent) {
    // Input methods stay off so that letter keys arrive as plain key events instead of being
    // composed into text.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setInputMethodHints(Qt::ImhNone);
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(false);
}

bool KeyboardButton::event(QEvent* e) {
    switch (e->type()) {
        // Accepting the override makes Qt deliver the key as an ordinary press instead of firing a
        // matching shortcut.
        case QEvent::ShortcutOverride:
            e->accept();
            return true;
        // Stopping here keeps Space from clicking the button and Tab from moving the focus. Event
        // filters run before event(), so a filter on this button still sees the keys.
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            e->accept();
            return true;
        default:
            return QPushButton::event(e);
    }
}

QVariant KeyboardButton::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (query == Qt::ImEnabled) return false;
    return QPushButton::inputMethodQuery(query);
}

}  // namespace lumor
