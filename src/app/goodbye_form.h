// The goodbye window Form3: the two large characters "再 见" on grey; the program ends
// 4000 ms after it is shown or at a click on it, whichever comes first.
#pragma once

#include "core/app_ports.h"
#include "core/timers.h"

namespace lumor {

class GoodbyeForm {
  public:
    explicit GoodbyeForm(Ports& ports);

    // Load: starts the timer (the window is shown right after).
    void load();
    // A click on the window ends the program at once.
    void click();

    Timer timer;  // 4000 ms, ends the program

    // How the window looks: a grey window shaped like its text.
    static constexpr const char* kText = "再 见";
    static constexpr const char* kFontName = "楷体";
    static constexpr int kFontPoints = 150;
    static constexpr int kBackColor = 0x808080;                    // RGB 128, 128, 128
    static constexpr int kClientWidth = 499, kClientHeight = 253;  // 7485 × 3795 twips

  private:
    void end();
    Ports& ports_;
    bool ended_ = false;
};

}  // namespace lumor
