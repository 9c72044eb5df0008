#include "fuzz_program.h"

#include <stdexcept>

namespace lumor::fuzz {

FuzzProgram::FuzzProgram(const std::string& programFolder, MidiInput* midiIn)
    : ports{clock, timers, midi, dialogs, effects, random, app, nullptr, Environment{}},
      form((ports.env.programFolder = programFolder, ports)),
      windows(ports, form) {
    // Set before load, since openWindow does nothing while this is null.
    app.windows = &windows;
    ports.midiIn = midiIn;
    form.load();
    if (!app.exitStatus) form.activate();
}

void FuzzProgram::clickWithFile(ControlRegistry& controls, const std::string& name,
                                const std::string& path) {
    Control* button = controls.find(name);
    if (!button) throw std::logic_error("no control " + name);
    // Drops answers an earlier click left unused, so this path comes first.
    dialogs.answers.clear();
    dialogs.queueAnswer(path);
    button->userClick();
}

void FuzzProgram::wait(int ms) {
    // Microseconds: 3 ms adds 3000.
    advanceVirtualTime(clock, timers, clock.now() + TimeUs(ms) * 1000);
}

}  // namespace lumor::fuzz
