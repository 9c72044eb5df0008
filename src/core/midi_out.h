// The one MIDI output device and the short messages sent to it. Every failure of the
// device is reported in a message box and the operation goes on.
#pragma once

#include <array>
#include <cstdint>

#include "core/controls.h"
#include "core/ports.h"
#include "core/shared_state.h"

namespace lumor {

struct Ports;

class MidiOut {
  public:
    MidiOut(Ports& ports, DrumStepTable& drums) : ports_(ports), drums_(drums) {}

    // Fills the list with the output devices (the default device first, item data -1).
    bool ListMidiOutDevices(ListBox& list);
    bool OpenMidiOut(int deviceId);
    void CloseMidiOut();
    // Returns the system result, 0 on success (a failure is reported and 0 returned).
    int SendShortMessage(int status, int data1, int data2);
    void NoteOn(int channel, int note, int velocity);
    void NoteOff(int channel, int note);
    void ProgramChange(int channel, int bank, int program);
    void ControlChange(int channel, int controller, int value);
    void ReportMidiError(int code);
    void PlayKeypadDrum(int digit);
    // Sends an already packed word; a failure is reported unless `report` is false.
    int sendPacked(std::uint32_t msg, bool report = true);

    std::uint32_t midiOutHandle = 0;
    std::array<int, 16> channelPan{};

  private:
    Ports& ports_;
    DrumStepTable& drums_;
};

constexpr std::uint32_t packShortMessage(int status, int data1, int data2) {
    return std::uint32_t(status & 0xFFFF) + std::uint32_t(data1 & 0xFFFF) * 256u +
           std::uint32_t(data2 & 0xFFFF) * 65536u;
}

}  // namespace lumor
