// Runs the engine's render callback: from an SDL2 output stream when a sound device
// opens, otherwise from a null device, a thread that renders one period at a time on
// absolute deadlines of the steady clock (so the mix keeps real time with no sound card).
#pragma once

#include <atomic>
#include <thread>

#include "platform/audio_engine.h"

namespace lumor {

class AudioOutput {
  public:
    // tryDevice false: go straight to the null device.
    AudioOutput(AudioEngine& engine, bool tryDevice);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    bool usingNullDevice() const { return device_ == 0; }

  private:
    bool openDevice();
    void runNullDevice();

    AudioEngine& engine_;
    unsigned device_ = 0;  // SDL_AudioDeviceID
    bool sdlStarted_ = false;
    std::atomic<bool> stop_{false};
    std::thread nullThread_;
};

}  // namespace lumor
