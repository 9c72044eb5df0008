// A MIDI backend that keeps every message with the time it was sent. The headless
// session uses it as the built-in synthesizer's stand-in (its messages are rendered
// afterwards); tests use it to check what went out and to simulate failing devices.
#pragma once

#include <string>
#include <vector>

#include "core/ports.h"

namespace lumor {

struct TimedMidi {
    TimeUs t;
    std::uint32_t msg;
    // Sent as an event a person made (a prompt message). A render on virtual time plays
    // both kinds alike, at their times.
    bool prompt = false;
};

class RecordingMidiBackend : public MidiBackend {
  public:
    explicit RecordingMidiBackend(const Clock& clock) : clock_(clock) {}

    int deviceCount() override { return int(devices.size()); }
    int deviceName(int id, std::string& name) override;
    int open(int id, std::uint32_t& handle) override;
    int close(std::uint32_t handle) override;
    int shortMessage(std::uint32_t handle, std::uint32_t msg) override;
    int promptMessage(std::uint32_t handle, std::uint32_t msg) override;
    std::string errorText(int code) override;

    // The default device's name; empty means there is none.
    std::string mapperName = "内置合成器 (FluidSynth)";
    // Further devices, ids 0..n-1.
    std::vector<std::string> devices;
    // Non-zero: every send fails with this code (a device that vanished).
    int failSends = 0;
    int failOpen = 0;

    std::vector<TimedMidi> sent;  // messages the open device took
    std::vector<int> opened;      // device ids opened, in order
    int openId = -2;              // the device now open (-2 none)

  private:
    int record(std::uint32_t handle, std::uint32_t msg, bool prompt);
    const Clock& clock_;
};

}  // namespace lumor
