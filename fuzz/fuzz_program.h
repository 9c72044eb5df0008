// The program on stand-ins for its ports, for the fuzz targets that read a file the way a user
// opens one: through the program's own buttons and file dialogs, on virtual time. The MIDI
// device keeps what it is sent, the dialogs take their answers from a queue, the windows that
// show in place of the main one are the program's own (ProgramWindows).
#pragma once

#include <optional>
#include <string>

#include "app/main_form.h"
#include "app/program_windows.h"
#include "core/app_ports.h"
#include "core/timers.h"
#include "platform/recording_midi.h"
#include "platform/scripted.h"
#include "platform/virtual_clock.h"

namespace lumor::fuzz {

class FuzzApp : public AppControl {
  public:
    void quit(int status) override {
        if (!exitStatus) exitStatus = status;
    }
    void doEvents() override {}
    void showGoodbye() override {}
    void openWindow(WindowId window) override {
        if (windows) windows->open(window);
    }
    void closeWindow(WindowId window) override {
        if (windows) windows->close(window);
    }
    std::optional<int> exitStatus;
    ProgramWindows* windows = nullptr;
};

class FuzzProgram {
  public:
    // Loads and activates the main form on the program folder `programFolder` (ending with
    // '/'), whose files start-up has prepared; `midiIn`, when given, is its MIDI input.
    explicit FuzzProgram(const std::string& programFolder, MidiInput* midiIn = nullptr);
    FuzzProgram(const FuzzProgram&) = delete;
    FuzzProgram& operator=(const FuzzProgram&) = delete;

    // Clicks the button `name` of the window whose controls are `controls`, with `path` as the
    // answer of the file dialog it opens.
    void clickWithFile(ControlRegistry& controls, const std::string& name, const std::string& path);
    // Moves virtual time on by `ms`, running every timer that falls due.
    void wait(int ms);
    TimeUs now() const { return clock.now(); }

    VirtualClock clock;
    TimerQueue timers{clock};
    RecordingMidiBackend midi{clock};
    ScriptedDialogs dialogs;
    SilentEffects effects;
    SeededRandom random{1u};
    FuzzApp app;
    Ports ports;
    MainForm form;
    ProgramWindows windows;
};

}  // namespace lumor::fuzz
