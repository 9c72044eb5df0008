#include "perform/live_player.h"

#include "app/main_form.h"

namespace lumor {

LivePlayer::LivePlayer(MainForm& form) : Timer1(form.ports.timers, 107), f_(form) {
    SFYXYZ.tooltip = "当键盘演奏无声时用此键恢复键盘演奏功能！";
    SFYXYZ.onKeyDown = [this](int vk, int shift) { keyDown(vk, shift); };
    SFYXYZ.onKeyUp = [this](int vk, int shift) { keyUp(vk, shift); };
    Check1.tooltip = "设置演奏习惯是否手指离开键盘电子琴即停止发声，勾选后为抬手停止！";
}

void LivePlayer::registerControls(ControlRegistry& reg) {
    reg.addTimer("Timer1", Timer1);
    reg.add(SFYXYZ);
    reg.add(Text9);
    reg.add(Check1);
}

void LivePlayer::keyDown(int, int) {}
void LivePlayer::keyUp(int, int) {}
void LivePlayer::stopAll() {}

}  // namespace lumor
