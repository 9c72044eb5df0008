// The splash window: the splash picture in a frameless window with rounded corners.
#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>

#include "app/splash_form.h"

namespace lumor {

class SplashWindow : public QWidget {
  public:
    explicit SplashWindow(const SplashForm& form, QWidget* parent = nullptr);

    // The window's shape for a client area of width × height: a rounded rectangle from
    // (2, 2) to (width − 4, height − 4), right and bottom edges excluded, with 35 × 35
    // corner ellipses.
    static QRegion shape(int width, int height);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage picture_;
};

// The picture of an RGB image, deep-copied.
QImage toQImage(const RgbImage& image);

}  // namespace lumor
