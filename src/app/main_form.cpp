#include "app/main_form.h"

#include <exception>

#include "core/instruments.h"
#include "recorder/media_commands.h"

namespace lumor {

MainForm::MainForm(Ports& p)
    : ports(p),
      midi(p, s.drumStepTable),
      context{s,
              midi,
              p,
              [this] { YXYZ(); },
              [this](const std::string& t) { showInfo(t); },
              [this](const std::string& t) { shell.FJWZ.caption = t; }},
      voices(context),
      mouse(*this),
      chords(context, voices),
      rhythm(context, chords),
      performance(context, voices, chords, rhythm),
      scoreFiles(context, performance, rhythm),
      recorder(context),
      live(*this),
      midiKeyboard(*this),
      shortcuts(*this),
      shell(*this),
      scoreExport(*this) {
    performance.link.onTickLength = [this] { live.Timer1.setInterval(s.TickMs); };
    performance.link.showKey = [this](int semitone, bool pressed) {
        mouse.setKeyImage(semitone, pressed);
    };
    performance.link.applyPreset = [this](int row) { live.applyPresetInstruments(row); };
    performance.link.focusScoreBox = [this] { controls.setFocus(&performance.Text3); };
    performance.link.zeroLiveTick = [this] { live.Text9.setText("0"); };
    scoreFiles.link.stopLiveClock = [this] { live.Timer1.stop(); };
    scoreFiles.link.focusKeyboard = [this] { controls.setFocus(&live.SFYXYZ); };
    scoreFiles.link.keepScore = [this](const std::string& text) { scoreBackup = text; };
    // The rhythm list, shown over Text2, goes when the pointer moves on over the panel.
    shell.Jiezhou[2].onMouseMove = [this] { rhythm.hideRhythmList(); };
    voices.registerControls(controls);
    live.registerControls(controls);
    midiKeyboard.registerControls(controls);
    performance.registerControls(controls);
    scoreFiles.registerControls(controls);
    scoreExport.registerControls(controls);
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
    midiKeyboard.attach();
}

void MainForm::activate() {
    // The whole activation runs under one error trap: a settings file that cannot be read,
    // or any other failure on the way, replaces the settings file by the default text and
    // ends the program. The user's file is kept beside it as lumor.ini.bad.
    try {
        runActivation();
    } catch (const std::exception&) {
        ShortcutsPart::replaceBrokenSettingsFile(ports.env.programFolder);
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
    fillLists();
    performance.fillTempoList();
    voices.setStartupValues();
    performance.SD.choose(6);
    rhythm.VsbVol.choose(5);
    rhythm.prepareRhythmList();
    chordSetUp();
    scoreBackup.clear();
    live.writer.restartCounts(0);
    fileDialogFolder = ports.env.programFolder + kRecordFolderName;
}

void MainForm::fillLists() {
    voices.fillLists();
    for (int k = 0; k < 3; ++k) addInstrumentNames(shortcuts.YQSZ[k]);
    for (int k = 0; k < 3; ++k) addPercussionNames(rhythm.LblInst[k]);
    addPercussionNames(shortcuts.YQSZ[3]);
}

void MainForm::chordSetUp() { chords.Command3.userClick(); }

void MainForm::RestoreMainVoices() {
    voices.restoreEditorDefaults();
    performance.SD.choose(6);
    rhythm.VsbVol.choose(5);
    s.KeyBase = kKeyBaseC + voices.YD.position;
    // The editor used the drum step table: rows 0..15 of the three tracks get the panel's
    // drums at the rhythm volume again.
    for (int k = 0; k < 3; ++k) rhythm.setTrackInstrument(k);
    s.TickMs = tickMsForTempo(numberInText(performance.SD.text));
    voices.resendPrograms();
}

void MainForm::stopClocks() {
    performance.Check10.setValue(0);
    performance.Check10.caption = "试听";
    rhythm.BzQd.setValue(0);
    chords.Check6.setValue(0);
    live.Timer1.stop();
}

void MainForm::closeMedia() {
    SendMci(ports, std::string("stop ") + kMediaAlias);
    CloseMedia(ports);
    CloseMediaWithoutAnswer(ports);
}

void MainForm::unload() {
    if (unloaded_) return;
    unloaded_ = true;
    midiKeyboard.detach();
    midi.CloseMidiOut();
    closeMedia();
    // The window's timers go with it.
    controls.stopTimers();
    controls.setFocus(nullptr);
    ports.app.showGoodbye();
}

}  // namespace lumor
