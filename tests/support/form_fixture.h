// A main form on test doubles: virtual time, a recording MIDI device, scripted dialogs,
// silent effects, a fixed random seed and a fresh program folder on disk.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "platform/recording_midi.h"
#include "platform/scripted.h"
#include "platform/virtual_clock.h"

namespace lumor::test {

// A fresh, empty folder under the system's temporary folder, removed afterwards.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    // The folder's path, ending with '/'.
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

class TestApp : public AppControl {
  public:
    void quit(int status) override {
        if (exitStatus < 0) exitStatus = status;
        quits.push_back(status);
    }
    void doEvents() override {}
    void showGoodbye() override { goodbyeShown = true; }
    int exitStatus = -1;
    std::vector<int> quits;  // every request to end, in order
    bool goodbyeShown = false;
};

// The ports on test doubles, with a fresh program folder that has its two sub-folders.
struct TestPorts {
    TestPorts();
    // Advances virtual time, running due timers.
    void wait(int ms);

    TempFolder folder;
    VirtualClock clock;
    TimerQueue timers{clock};
    RecordingMidiBackend midiBackend{clock};
    ScriptedDialogs dialogs;
    SilentEffects effects;
    SeededRandom random{1u};
    TestApp app;
    Ports ports;
};

struct FormFixture : TestPorts {
    FormFixture();
    // Runs load and the first activation, as the program does at start.
    void start();
    // A key press and release on the focused control.
    void down(int vk, int shift = 0);
    void up(int vk, int shift = 0);
    // The messages sent since the last call of takeSent(), as [status, d1, d2] words.
    std::vector<std::uint32_t> takeSent();

    MainForm form;
    size_t sentMark = 0;
};

// A started form, its start-up messages taken, with a key press helper.
struct LiveFixture : FormFixture {
    LiveFixture() {
        start();
        takeSent();
    }
    void press(int vkCode, int shift = 0) {
        down(vkCode, shift);
        up(vkCode, shift);
    }
    LivePlayer& live() { return form.live; }
    std::string& score() { return form.performance.Text3.text; }
};

// The one box of the settings-file recovery: the file could not be read, the program ends.
void expectSettingsRecoveryBox(const ScriptedDialogs& dialogs);

// Packs status, data1, data2 the way the device receives them.
constexpr std::uint32_t msg(int status, int d1, int d2) {
    return std::uint32_t(status) | std::uint32_t(d1) << 8 | std::uint32_t(d2) << 16;
}

// Runs `lumor script` on the given text with a fresh program folder; returns the JSON lines.
struct ScriptRun {
    int status = 0;
    std::vector<std::string> lines;  // standard output, one JSON object each
    std::string err;
    // The [s,d1,d2] of every "midi" line, in order.
    std::vector<std::uint32_t> midi() const;
    // The first line that contains `needle`, or "".
    std::string find(const std::string& needle) const;
};
ScriptRun runScriptText(const std::string& script, const std::vector<std::string>& extraArgs = {},
                        const std::string& home = {});

}  // namespace lumor::test
