// The 65-key on-screen piano played with the mouse, the mute board and the layout picture.
#pragma once

#include <array>

#include "core/controls.h"

namespace lumor {

class MainForm;

// Key images: released and pressed, white and black.
enum KeyImage { kWhiteUp = 102, kWhiteDown = 103, kBlackUp = 104, kBlackDown = 105 };

class MousePlay {
public:
    explicit MousePlay(MainForm& form);
    void registerControls(ControlRegistry& reg);

    // Shows key j pressed or released with the image of its colour.
    void setKeyImage(int j, bool pressed);
    // Enables the keys and shows the mute board, or the reverse.
    void setPlayable(bool on);

    ControlArray<Picture> Picture1{"Picture1", 65};
    std::array<bool, 66> keyIsWhite{};
    Label Label1{"Label1"};  // mute board
    Picture Picture2{"Picture2"};
    Picture Image3{"Image3"};
    Label Label3{"Label3", "点击图片查看键盘分布"};
    bool layoutEnlarged = false;

private:
    MainForm& f_;
};

}  // namespace lumor
