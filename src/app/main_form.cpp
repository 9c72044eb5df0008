#include "app/main_form.h"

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
    s.keys.YFSZDY();
    s.keys.YFDHDY();
    s.keys.YFXSDY();
}

void MainForm::activate() {
    // The whole activation runs under one error trap: a settings file that cannot be read
    // is replaced by the default text and the program ends.
    try {
        shortcuts.readSettingsFile();
    } catch (const SettingsReadError&) {
        ShortcutsPart::writeDefaultSettingsFile(ports.env.programFolder);
        ports.messageBox("提示", "读取设置文件出错，软件需重新启动!", BoxIcon::Information, 5000);
        ports.app.quit(0);
        return;
    }
    performance.Text3.setText(scoreBackup);
    if (!activatedOnce) QDCSH();
    controls.setFocus(&performance.Text3);
    live.SFYXYZ.enabled = true;
    controls.setFocus(&live.SFYXYZ);
    activatedOnce = true;
    shell.Timer2.setInterval(1000);
    shell.Timer2.start();
    shell.compactMode = false;
    s.syncOn = false;
}

void MainForm::QDCSH() {
    voices.fillLists();
    performance.fillTempoList();
    voices.setStartupValues();
    scoreBackup.clear();
}

void MainForm::unload() { midi.CloseMidiOut(); }

}  // namespace lumor
