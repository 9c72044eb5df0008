// The live instrument: key-down and key-up of the keyboard button SFYXYZ, the live
// clock Timer1 with its tick display, and YXYZ.
#pragma once

#include <array>

#include "core/controls.h"
#include "core/timers.h"

namespace lumor {

class MainForm;

class LivePlayer {
public:
    explicit LivePlayer(MainForm& form);
    void registerControls(ControlRegistry& reg);

    void keyDown(int vk, int shift);
    void keyUp(int vk, int shift);
    // Space: stops everything.
    void stopAll();

    Button SFYXYZ{"SFYXYZ", "键"};
    TextBox Text9{"Text9", "0"};  // tick display of the live clock
    Timer Timer1;
    CheckBox Check1{"Check1", "抬手静音"};  // release-mutes

    std::array<bool, 256> keyIsDown{};
    int lastNoteKey = 0;
    std::array<int, 256> noteOfKey{};

private:
    MainForm& f_;
};

}  // namespace lumor
