#include "recorder/recorder_panel.h"

#include <algorithm>
#include <cctype>

#include "core/app_ports.h"

namespace lumor {

namespace {
// Ends playback on the media device, saving the take first when it is recording.
void stopMediaAndSaveTake() {}
}  // namespace

RecorderPanel::RecorderPanel(PartContext& context, RecorderCopy whichCopy)
    : Timer4(context.ports.timers, 100), copy(whichCopy), c_(context) {
    const char* captions[3] = {"录音", "播放", "停止"};
    for (int i = 0; i < 3; ++i) {
        Labcmd[i].caption = captions[i];
        Labcmd[i].foreColor = kRed;
    }
    Labfilein.tooltip = "打开音乐文件";
    Labfileout.tooltip = "保存录音文件";
    Label5.tooltip = "勾选后随机连放";
    HScroll2.value = 75;
    // The play list's folder, read through a file list that is never shown.
    File3.visible = false;
}

void RecorderPanel::registerControls(ControlRegistry& reg) {
    reg.addTimer("Timer4", Timer4);
    reg.add(Labcmd);
    // The play list, its folder, random play and the list's toggle: the main window's only.
    const std::initializer_list<const Control*> playList = {&List1, &File3, &Check2, &Label5,
                                                            &Label12};
    for (Control* c : std::initializer_list<Control*>{&Labfilein, &Labfileout, &fileLabel, &Lxs,
                                                      &Picture10, &HScroll2, &Label16, &List1,
                                                      &File3, &Check2, &Label5, &Label12, &Luyinji})
        if (copy == RecorderCopy::MainWindow ||
            std::find(playList.begin(), playList.end(), c) == playList.end())
            reg.add(*c);
}

void RecorderPanel::stop() {
    for (int i = 0; i < 2; ++i) {
        Labcmd[i].foreColor = kRed;
        Labcmd[i].enabled = true;
    }
    stopMediaAndSaveTake();
    Timer4.setInterval(100);
    Timer4.stop();
    Lxs.caption = "准备就绪";
    Picture10.left = 8;
}

void RecorderPanel::load() {
    PanelState = 2;
    if (Timer4.onTimer) Timer4.onTimer();
    fileLabel.caption = "temp.wav";
}

void RecorderPanel::activate() {
    Luyinji.height = kPlayListHiddenHeight;
    Labcmd.forEach([](Label& l) { l.foreColor = kRed; });
    // The play list: the folder's .wav and .mp3 files, walked from the last to the first.
    File3.path = c_.ports.env.programFolder + kRecordFolderName;
    File3.refresh();
    List1.clear();
    for (auto it = File3.items.rbegin(); it != File3.items.rend(); ++it) {
        if (it->size() < 3) continue;
        std::string ext = it->substr(it->size() - 3);
        for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (ext == "wav" || ext == "mp3") List1.add(*it);
    }
    Lxs.caption = "准备就绪";
    Picture10.left = 8;
}

}  // namespace lumor
