/*
 * Turns the splash form's RGB picture into a frameless window cut to a rounded rectangle. The
 * constructor copies the picture and fixes the size first, because both the mask and the centring
 * on the screen are worked out from that size. Each paint then just draws the stored picture.
 */
#include "ui/splash_window.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace lumor {

QImage toQImage(const RgbImage& image) {
    // The stride of width * 3 declares packed rows; by default QImage expects rows padded to four
    // bytes, 16 rather than 15 for a width of 5. The wrapped buffer is only borrowed, so the copy
    // is what may outlive the image.
    return QImage(image.rgb.data(), image.width, image.height, image.width * 3,
                  QImage::Format_RGB888)
        .copy();
}

QRegion SplashWindow::shape(int width, int height) {
    const int inset = SplashForm::kShapeInset;
    // QRect's two-point form includes its second corner, hence the extra - 1.
    const QRect box(QPoint(inset, inset), QPoint(width - SplashForm::kShapeShrink - 1,
                                                 height - SplashForm::kShapeShrink - 1));
    QPainterPath path;
    const qreal radius = SplashForm::kCornerDiameter / 2.0;
    path.addRoundedRect(QRectF(box), radius, radius);
    // Painted without smoothing into a one-bit picture, so each pixel is in or out.
    QBitmap bits(width, height);
    bits.fill(Qt::color0);
    QPainter p(&bits);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillPath(path, Qt::color1);
    p.end();
    return QRegion(bits);
}

SplashWindow::SplashWindow(const SplashForm& form, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      picture_(toQImage(form.picture())) {
    setWindowTitle(QStringLiteral("Lumor"));
    setFixedSize(SplashForm::kClientWidth, SplashForm::kClientHeight);
    setMask(shape(width(), height()));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void SplashWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(rect(), picture_);
}

}  // namespace lumor
