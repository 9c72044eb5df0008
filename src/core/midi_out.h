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

    // While a PromptScope lives, what this module sends is an event a person makes (the
    // handlers of keys, of the mouse on the piano and of a MIDI keyboard make one) and goes
    // out promptly; everything else goes out on the device's clock, so timed music keeps its
    // exact distances. A timer that fires inside the scope (a handler that lets window
    // messages run) sends on the clock again, and so does what a ClockScope inside it covers
    // (the accompaniment a first note starts, whose later steps come from a timer). Scopes
    // nest; the innermost one counts.
    class PromptScope;
    class ClockScope;
    // True when a message sent now goes out promptly.
    bool prompt() const;

    std::uint32_t midiOutHandle = 0;
    std::array<int, 16> channelPan{};

  private:
    class Scope {
      public:
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope() { midi_.promptDepth_ = saved_; }

      protected:
        Scope(MidiOut& midi, int promptDepth) : midi_(midi), saved_(midi.promptDepth_) {
            midi.promptDepth_ = promptDepth;
        }

      private:
        MidiOut& midi_;
        int saved_;
    };
    int firingTimers() const;

    Ports& ports_;
    DrumStepTable& drums_;
    // How many timers were firing when the innermost PromptScope began; -1: none (or a
    // ClockScope) is in force.
    int promptDepth_ = -1;
};

class MidiOut::PromptScope : Scope {
  public:
    explicit PromptScope(MidiOut& midi) : Scope(midi, midi.firingTimers()) {}
};

class MidiOut::ClockScope : Scope {
  public:
    explicit ClockScope(MidiOut& midi) : Scope(midi, -1) {}
};

constexpr std::uint32_t packShortMessage(int status, int data1, int data2) {
    return std::uint32_t(status & 0xFFFF) + std::uint32_t(data1 & 0xFFFF) * 256u +
           std::uint32_t(data2 & 0xFFFF) * 65536u;
}

}  // namespace lumor
