// A main form on the test ports, started or not, with key helpers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "support/midi_matchers.h"
#include "support/script_run.h"
#include "support/test_ports.h"

namespace lumor::test {

struct FormFixture : TestPorts {
    FormFixture();
    // Runs load and the first activation, as the program does at start.
    void start();
    // A key press and release on the focused control.
    void down(int vk, int shift = 0);
    void up(int vk, int shift = 0);

    MainForm form;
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

}  // namespace lumor::test
