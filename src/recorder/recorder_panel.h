// The recorder and player panel "Mp3录放机".
#pragma once

#include "core/controls.h"
#include "core/part_context.h"
#include "core/timers.h"

namespace lumor {

// The panel's height with the play list hidden and shown, in pixels.
inline constexpr int kPlayListHiddenHeight = 78, kPlayListShownHeight = 217;

// Which window's copy of the panel: the music editor's has no play list, no hidden file
// list and no random continuous play.
enum class RecorderCopy { MainWindow, Editor };

class RecorderPanel {
  public:
    explicit RecorderPanel(PartContext& context, RecorderCopy copy = RecorderCopy::MainWindow);
    // Registers the controls this copy has.
    void registerControls(ControlRegistry& reg);

    // What the stop label does (also run by the Space key).
    void stop();
    // The start values when the main window loads.
    void load();
    // Every activation of the main window: the play list hidden and rebuilt, the panel idle.
    void activate();

    ControlArray<Label> Labcmd{"Labcmd", 3};
    Label Labfilein{"Labfilein", "打开"};
    Label Labfileout{"Labfileout", "保存"};
    Label fileLabel{"Label4(0)", "temp.wav"};
    Label Lxs{"Lxs", "00:00 ★ 00:00"};
    Picture Picture10{"Picture10"};
    Slider HScroll2{"HScroll2"};
    Label Label16{"Label16", "音量75%"};
    ListBox List1{"List1"};
    FileList File3{"File3"};
    CheckBox Check2{"Check2"};
    Label Label5{"Label5", "连放"};
    Label Label12{"Label12", "列表"};
    Picture Luyinji{"Luyinji"};
    Timer Timer4;
    int PanelState = 0;
    const RecorderCopy copy;

  private:
    PartContext& c_;
};

}  // namespace lumor
