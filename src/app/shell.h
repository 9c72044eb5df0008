// The main window's own controls: tabs and panels, help, the labels every part writes
// to, the clock line and the scrolling credit line, the exit and web buttons, compact
// mode, the transparent text boxes and the recorder's play-list toggle.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "core/controls.h"
#include "core/timers.h"

namespace lumor {

class MainForm;

// Where a transparent text box takes its piece of the window's background picture:
// at the box's position shifted by this offset, in pixels.
struct BackgroundOffset {
    int x = 0;
    int y = 0;
    bool operator==(const BackgroundOffset&) const = default;
};

// The window sizes of compact mode, in twips (15 twips a pixel).
inline constexpr int kTwipsPerPixel = 15;
inline constexpr int kCompactWidthTwips = 6210, kCompactHeightTwips = 3600;
inline constexpr int kNormalWidthTwips = 14790, kNormalHeightTwips = 5550;

class ShellPart {
  public:
    explicit ShellPart(MainForm& form);
    void registerControls(ControlRegistry& reg);

    // Click on tab Xxk(i), i = 0, 1, 2, 4, 5.
    void clickTab(int i);
    // Choosing help topic Option2(t).
    void chooseHelpTopic(int t);
    // Click on the window's free area: compact size and back.
    void toggleCompactMode();
    // Click on Command2(i): opens the demonstration page (0) or the sound-font page (1).
    void openWebPage(int i);
    // The clock line, the keyboard and editor buttons, the credit line (Timer2).
    void clockTick();
    // Marks a text box to be painted over the window's background picture at the
    // current backgroundOffset; preparing a box again replaces its earlier offset.
    void MakeTransparent(TextBox& box);

    ControlArray<Button> Xxk{"Xxk", {0, 1, 2, 4, 5}};
    ControlArray<Picture> Jiezhou{"Jiezhou", 6};
    ControlArray<OptionButton> Option2{"Option2", 7};
    TextBox Text1{"Text1"};  // help text
    Label XSWB{"XSWB"};      // information label
    Label FJWZ{"FJWZ"};      // status label
    Label SjXs{"SjXs"};      // date and time
    Label Label8{"Label8"};  // scrolling credit line
    Timer Timer2;
    Button Command1{"Command1", "退出"};
    ControlArray<Button> Command2{"Command2", 2};
    Button BJCK{"BJCK", "编辑"};
    bool compactMode = false;

    // Read by the front end: the offset in force and the prepared boxes by control name.
    BackgroundOffset backgroundOffset{580, 32};
    std::map<std::string, BackgroundOffset> transparentBoxes;

  private:
    void showSettingsTab();
    MainForm& f_;
};

// Turns a UTF-8 text one character to the left: its first code point moves to the end.
std::string rotateLeftOneCharacter(const std::string& text);
// True for an http or https address that holds nothing a command line could act on
// (no blanks, control characters, quotes or backslashes).
bool isSafeWebAddress(const std::string& url);

}  // namespace lumor
