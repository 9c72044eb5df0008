#include "app/main_form.h"

#include <exception>

namespace lumor {

MainForm::MainForm(Ports& p)
    : ports(p),
      midi(p, s.drumStepTable),
      voices(*this),
      live(*this),
      performance(*this),
      shortcuts(*this),
      mouse(*this),
      rhythm(*this),
      chords(*this),
      recorder(*this),
      shell(*this) {
    voices.registerControls(controls);
    live.registerControls(controls);
    performance.registerControls(controls);
    shortcuts.registerControls(controls);
    mouse.registerControls(controls);
    rhythm.registerControls(controls);
    chords.registerControls(controls);
    recorder.registerControls(controls);
    shell.registerControls(controls);
}

void MainForm::YXYZ() {
    live.SFYXYZ.enabled = true;
    shell.BJCK.enabled = true;
}

void MainForm::load() {
    activatedOnce = false;
    // The device list opens its first entry when it is selected.
    if (midi.ListMidiOutDevices(voices.ComDevies)) voices.ComDevies.choose(0);
    static constexpr int kPans[8] = {53, 63, 73, 43, 83, 93, 33, 103};
    for (int ch = 0; ch < 8; ++ch) midi.channelPan[size_t(ch)] = kPans[ch];
    shell.backgroundOffset = {580, 32};
    shell.MakeTransparent(performance.Text3);
    s.keys.YFSZDY();
    s.keys.YFDHDY();
    s.keys.YFXSDY();
    recorder.load();
}

void MainForm::activate() {
    // The whole activation runs under one error trap: a settings file that cannot be read,
    // or any other failure on the way, replaces the settings file by the default text and
    // ends the program.
    try {
        runActivation();
    } catch (const std::exception&) {
        ShortcutsPart::writeDefaultSettingsFile(ports.env.programFolder);
        ports.messageBox("提示", "读取设置文件出错，软件需重新启动!", BoxIcon::Information, 5000);
        ports.app.quit(0);
    }
}

void MainForm::runActivation() {
    shortcuts.readSettingsFile();
    performance.Text3.setText(scoreBackup);
    if (!activatedOnce) QDCSH();
    controls.setFocus(&performance.Text3);
    live.SFYXYZ.enabled = true;
    controls.setFocus(&live.SFYXYZ);
    activatedOnce = true;
    shell.Timer2.setInterval(1000);
    shell.Timer2.start();
    // Back to the normal size: the flag and the window agree again.
    if (shell.compactMode) shell.toggleCompactMode();
    chordSetUp();
    for (int v = 0; v < 3; ++v) s.octaveDown[size_t(v)] = 0;
    s.syncOn = false;
    recorder.activate();
}

void MainForm::QDCSH() {
    s.lastDrumStep = 15;
    rhythm.prepareStepBoxes();
    rhythm.BZXS();
    shell.XSWB.caption =
        "    当键盘演奏无声时请将输入法切换为英语(美国)输入方式，演奏当中可用空格键终止演奏！";
    mouse.prepareKeys();
    voices.fillLists();
    performance.fillTempoList();
    voices.setStartupValues();
    rhythm.prepareRhythmList();
    chordSetUp();
    scoreBackup.clear();
    live.writer.idleTicks = 0;
    fileDialogFolder = ports.env.programFolder + kRecordFolderName;
}

void MainForm::chordSetUp() { chords.Command3.userClick(); }

void MainForm::unload() {
    if (unloaded_) return;
    unloaded_ = true;
    midi.CloseMidiOut();
    closeMedia();
    // The window's timers go with it.
    for (Timer* t : {&live.Timer1, &shell.Timer2, &performance.Timer3, &rhythm.BZDS, &chords.HXYS,
                     &recorder.Timer4})
        t->stop();
    controls.setFocus(nullptr);
    ports.app.showGoodbye();
}

}  // namespace lumor
