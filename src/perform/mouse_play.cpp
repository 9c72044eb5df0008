#include "perform/mouse_play.h"

#include "app/main_form.h"

namespace lumor {

MousePlay::MousePlay(MainForm& form) : f_(form) {
    for (int j = 0; j < 65; ++j) {
        const int m = j % 12;
        keyIsWhite[size_t(j)] = !(m == 1 || m == 3 || m == 6 || m == 8 || m == 10);
    }
}

void MousePlay::registerControls(ControlRegistry& reg) {
    reg.add(Picture1);
    reg.add(Label1);
    reg.add(Picture2);
    reg.add(Image3);
    reg.add(Label3);
}

void MousePlay::setKeyImage(int j, bool pressed) {
    if (j < 0 || j > 64) return;
    const bool white = keyIsWhite[size_t(j)];
    Picture1[j].image = white ? (pressed ? kWhiteDown : kWhiteUp) : (pressed ? kBlackDown : kBlackUp);
}

void MousePlay::setPlayable(bool on) {
    Picture1.forEach([on](Picture& p) { p.enabled = on; });
    Label1.visible = on;
}

}  // namespace lumor
