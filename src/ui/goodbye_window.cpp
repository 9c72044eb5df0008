#include "ui/goodbye_window.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace lumor {

QFont GoodbyeWindow::textFont() {
    QFont font;
    // A Kai face first; when none is installed, any face that has the two characters.
    font.setFamilies({QStringLiteral("AR PL UKai CN"), QString::fromUtf8(GoodbyeForm::kFontName),
                      QStringLiteral("KaiTi"), QStringLiteral("AR PL UKai TW"),
                      QStringLiteral("Noto Serif CJK SC"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("Droid Sans Fallback")});
    // Points at the 96 dots an inch the window sizes are measured in, whatever the screen.
    font.setPixelSize(GoodbyeForm::kFontPoints * 96 / 72);
    return font;
}

QBitmap GoodbyeWindow::shape(const QSize& size) {
    const QFont font = textFont();
    QPainterPath path;
    // The text's cell starts at (0, 0): its baseline lies one ascent below.
    path.addText(QPointF(0, QFontMetricsF(font).ascent()), font,
                 QString::fromUtf8(GoodbyeForm::kText));
    QBitmap bits(size);
    bits.fill(Qt::color0);
    QPainter p(&bits);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillPath(path, Qt::color1);
    p.end();
    return bits;
}

GoodbyeWindow::GoodbyeWindow(GoodbyeForm& form, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), form_(form) {
    setWindowTitle(QStringLiteral("再见"));
    setFixedSize(GoodbyeForm::kClientWidth, GoodbyeForm::kClientHeight);
    QPalette pal = palette();
    // Colours are stored as 0x00BBGGRR.
    const int c = GoodbyeForm::kBackColor;
    pal.setColor(QPalette::Window, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    setPalette(pal);
    setAutoFillBackground(true);
    setMask(shape(size()));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void GoodbyeWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) form_.click();
}

}  // namespace lumor
