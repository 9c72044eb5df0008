// What a part of a window is built from: the shared state, the MIDI module, the ports and
// the few things it may ask of the window it sits in. Parts built from this alone can be
// driven by more than one window.
#pragma once

#include <functional>
#include <string>

#include "core/app_ports.h"
#include "core/midi_out.h"
#include "core/shared_state.h"

namespace lumor {

struct PartContext {
    SharedState& s;
    MidiOut& midi;
    Ports& ports;
    // Enables the window's keyboard and editor buttons again (YXYZ).
    std::function<void()> YXYZ = [] {};
    // Shows a text in the window's information label (XSWB) and status label (FJWZ).
    std::function<void(const std::string&)> showInfo = [](const std::string&) {};
    std::function<void(const std::string&)> showStatus = [](const std::string&) {};
};

}  // namespace lumor
