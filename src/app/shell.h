// The main window's own controls: tabs and panels, help, the labels every part writes
// to, the clock line, the exit and web buttons, compact mode.
#pragma once

#include <string>

#include "core/controls.h"
#include "core/timers.h"

namespace lumor {

class MainForm;

class ShellPart {
public:
    explicit ShellPart(MainForm& form);
    void registerControls(ControlRegistry& reg);

    ControlArray<Button> Xxk{"Xxk", {0, 1, 2, 4, 5}};
    ControlArray<Picture> Jiezhou{"Jiezhou", 6};
    ControlArray<OptionButton> Option2{"Option2", 7};
    TextBox Text1{"Text1"};
    Label XSWB{"XSWB"};
    Label FJWZ{"FJWZ"};
    Label SjXs{"SjXs"};
    Label Label8{"Label8"};
    Timer Timer2;
    Button Command1{"Command1", "退出"};
    ControlArray<Button> Command2{"Command2", 2};
    Button BJCK{"BJCK", "编辑"};
    bool compactMode = false;

private:
    MainForm& f_;
};

}  // namespace lumor
