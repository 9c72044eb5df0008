#include "ui/piano_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "perform/mouse_play.h"
#include "ui/pictures.h"

namespace lumor {

namespace {

constexpr int kWhiteKeys = 38;

// Number of white keys below key j.
int whitesBefore(int j) {
    int n = 0;
    for (int k = 0; k < j; ++k)
        if (!PianoWidget::isBlack(k)) ++n;
    return n;
}

// Black keys sit a little off the middle of their gap, as on a real keyboard.
double blackShift(int j) {
    switch (j % 12) {
        case 1:
            return -0.15;
        case 3:
            return 0.15;
        case 6:
            return -0.2;
        case 10:
            return 0.2;
        default:
            return 0.0;
    }
}

}  // namespace

PianoWidget::PianoWidget(ControlArray<Picture>& keys, QWidget* parent)
    : QWidget(parent), keys_(keys) {
    setObjectName(QStringLiteral("Picture1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setCursor(pianoCursor());
}

bool PianoWidget::isBlack(int j) {
    const int m = j % 12;
    return m == 1 || m == 3 || m == 6 || m == 8 || m == 10;
}

QRectF PianoWidget::keyRect(int j) const {
    const qreal w = qreal(width()) / kWhiteKeys;
    const int n = whitesBefore(j);
    if (!isBlack(j)) {
        const qreal left = std::round(n * w), right = std::round((n + 1) * w);
        return QRectF(left, 0, right - left, height());
    }
    const qreal bw = w * kBlackKeyWidth / kWhiteKeyWidth;
    const qreal bh = qreal(height()) * kBlackKeyHeight / kWhiteKeyHeight;
    const qreal centre = n * w + blackShift(j) * bw;
    return QRectF(std::round(centre - bw / 2), 0, std::round(bw), std::round(bh));
}

int PianoWidget::keyAt(const QPointF& pos) const {
    if (!rect().contains(pos.toPoint())) return -1;
    for (int j = 0; j < kKeys; ++j)
        if (isBlack(j) && keyRect(j).contains(pos)) return j;
    for (int j = 0; j < kKeys; ++j)
        if (!isBlack(j) && keyRect(j).contains(pos)) return j;
    return -1;
}

void PianoWidget::sync() {
    for (int j = 0; j < kKeys; ++j) {
        const Picture& k = keys_[j];
        const Shown now{k.image, k.enabled, k.visible};
        if (now == shown_[size_t(j)]) continue;
        shown_[size_t(j)] = now;
        update(keyRect(j).toAlignedRect().adjusted(-1, 0, 1, 0));
    }
}

void PianoWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x05, 0x07, 0x0c));
    auto paintKey = [&](int j) {
        const Picture& k = keys_[j];
        if (!k.visible) return;
        const bool pressed = k.image == kWhiteDown || k.image == kBlackDown;
        paintPianoKey(p, keyRect(j), !isBlack(j), pressed, k.enabled);
    };
    for (int j = 0; j < kKeys; ++j)
        if (!isBlack(j)) paintKey(j);
    // A soft shadow of the rail over the top of the keys.
    QLinearGradient shade(0, 0, 0, 8);
    shade.setColorAt(0, QColor(0, 0, 0, 150));
    shade.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(QRect(0, 0, width(), 8), shade);
    for (int j = 0; j < kKeys; ++j)
        if (isBlack(j)) paintKey(j);
}

void PianoWidget::report(const QMouseEvent* e) {
    const int j = keyAt(e->position());
    if (j < 0) {
        if (onReportOutside) onReportOutside(e->globalPosition().toPoint());
        return;
    }
    // A key that is disabled takes no mouse input.
    if (keys_[j].enabled && keys_[j].visible && onKeyReport) onKeyReport(j);
}

void PianoWidget::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) report(e);
}

void PianoWidget::mouseMoveEvent(QMouseEvent* e) {
    // The press that started the sweep was on the piano: Qt keeps sending it the moves.
    if (e->buttons() & Qt::LeftButton) report(e);
}

// Releasing the button ends the sweep and nothing else: the note sounds on.
void PianoWidget::mouseReleaseEvent(QMouseEvent* e) { e->accept(); }

}  // namespace lumor
