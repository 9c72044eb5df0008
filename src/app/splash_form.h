// The splash window DZQQD, the start-up object: it refuses a second running copy,
// creates the settings file and the splash picture when they are missing, and after
// 3000 ms hands over to the main window.
#pragma once

#include <functional>

#include "app/splash_picture.h"
#include "core/app_ports.h"
#include "core/timers.h"

namespace lumor {

class SplashForm {
  public:
    // anotherCopyRunning: the single-instance lock of the program folder is held by
    // another copy (SingleInstanceLock::acquire returned false).
    SplashForm(Ports& ports, bool anotherCopyRunning);

    // Load: false when the program ends here (a second copy: the box is shown and
    // quit(0) asked for; nothing in the program folder is touched). Otherwise creates
    // lumor.ini when missing, starts the timer and returns true.
    bool load();
    // Activation: saves the splash picture in the program folder when missing.
    void activate();
    // The picture the window shows (360 × 360).
    const RgbImage& picture() const { return splashPicture(); }

    // One shot, 3000 ms, started by load (the window is shown right after): it stops
    // and calls onFinished, where the front end shows the main window and closes this one.
    Timer timer;
    std::function<void()> onFinished;

    // The window's client area (5400 × 5400 twips) and its rounded shape: a rounded
    // rectangle from (2, 2) to (width − 4, height − 4) with 35 × 35 corner ellipses.
    static constexpr int kClientWidth = 360, kClientHeight = 360;
    static constexpr int kShapeInset = 2, kShapeShrink = 4, kCornerDiameter = 35;

  private:
    Ports& ports_;
    bool anotherCopyRunning_;
};

}  // namespace lumor
