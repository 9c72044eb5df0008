// The ports on test doubles: virtual time, a recording MIDI device, scripted dialogs,
// silent effects, a fixed random seed and a fresh program folder on disk.
#pragma once

#include <cstdint>
#include <vector>

#include "core/app_ports.h"
#include "core/timers.h"
#include "platform/recording_midi.h"
#include "platform/scripted.h"
#include "platform/virtual_clock.h"
#include "support/temp_folder.h"

namespace lumor::test {

class TestApp : public AppControl {
  public:
    void quit(int status) override {
        if (exitStatus < 0) exitStatus = status;
        quits.push_back(status);
    }
    void doEvents() override {}
    void showGoodbye() override { goodbyeShown = true; }
    void openWindow(WindowId w) override { windows.push_back({w, true}); }
    void closeWindow(WindowId w) override { windows.push_back({w, false}); }
    int exitStatus = -1;
    // Every window opened (true) or closed (false), in order.
    std::vector<std::pair<WindowId, bool>> windows;
    std::vector<int> quits;  // every request to end, in order
    bool goodbyeShown = false;
};

// The program folder has its two sub-folders.
struct TestPorts {
    TestPorts();
    // Advances virtual time, running due timers.
    void wait(int ms);
    // The messages sent since the last call of takeSent() or takeTimed(), as [status, d1,
    // d2] words, or with the virtual times they were sent at.
    std::vector<std::uint32_t> takeSent();
    std::vector<TimedMidi> takeTimed();

    TempFolder folder;
    VirtualClock clock;
    TimerQueue timers{clock};
    RecordingMidiBackend midiBackend{clock};
    ScriptedDialogs dialogs;
    SilentEffects effects;
    SeededRandom random{1u};
    TestApp app;
    Ports ports;
    size_t sentMark = 0;
};

}  // namespace lumor::test
