// The 65-key on-screen piano played with the mouse, the mute board and the layout picture.
// Mouse play writes nothing to the score and does not start the live clock.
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

    // One-time preparation: every key shows its released image. (The front end makes
    // pressing a key start a drag and gives the keys the cursor kKeyCursor.)
    void prepareKeys();
    // Shows key j pressed or released with the image of its colour.
    void setKeyImage(int j, bool pressed);
    // Enables the keys and shows the mute board, or the reverse.
    void setPlayable(bool on);

    // A drag passes over key j (on entering, moving within and leaving it): the note
    // sounding so far ends and key j sounds. A disabled key takes no such event.
    void dragOver(int j);
    // The mouse moves over the mute board: the mouse-played note ends.
    void muteBoard();
    // A click on the layout picture: enlarged and back.
    void clickLayout();

    static constexpr int kKeyCursor = 501;

    ControlArray<Picture> Picture1{"Picture1", 65};
    std::array<bool, 66> keyIsWhite{};
    Label Label1{"Label1"};  // mute board
    Picture Picture2{"Picture2"};
    Picture Image3{"Image3"};
    Label Label3{"Label3", "点击图片查看键盘分布"};
    bool layoutEnlarged = false;

  private:
    void releaseSoundingNote();
    MainForm& f_;
};

}  // namespace lumor
