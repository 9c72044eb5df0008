// The live program's sound: one audio output stream (SDL2, or a null device when no
// sound card can be opened) that mixes the built-in FluidSynth synthesizer, the
// sound-effect voice and the media player (and records takes of that mix), plus the ALSA
// sequencer output ports as further MIDI devices. The synthesizer holds the SoundFont's
// samples on demand: those of a preset are read (PresetPins) before a message that needs them
// goes into the queue, on the thread that sends it.
#pragma once

#include <memory>
#include <string>

#include "core/ports.h"

namespace lumor {

class AudioEngine;
class MediaDevice;

struct SoundOptions {
    std::string soundFont;  // the file to load; empty: no SoundFont (silent)
    int periodFrames = 128;
    bool audioDevice = true;  // false: render to a null device (no sound card wanted)
    // false: no output at all; the caller runs engine().render() itself (tests, benches).
    bool runOutput = true;
    // false: chorus and reverb off, so a silenced synthesizer renders exact zeros (for
    // benches that look for a note's first sample).
    bool chorusAndReverb = true;
};

class SoundSystem {
  public:
    // Messages are stamped with `clock`, which the audio thread reads as well (the live
    // program passes a SteadyClock). The output starts at once, silent until loaded.
    SoundSystem(const Clock& clock, const SoundOptions& options);
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    // Devices: -1 the built-in synthesizer, 0..n-1 the ALSA sequencer ports.
    MidiBackend& midi();
    EffectsPlayer& effects();
    // The multimedia device on the mix: WAV, MP3 and MIDI files played into it, takes of it.
    MediaDevice& media();

    // Starts loading the SoundFont on a worker; messages sent meanwhile take effect
    // once it is loaded. Waits at most timeoutMs for it; true when loaded.
    void startLoading();
    bool waitLoaded(int timeoutMs);
    // Non-empty when the SoundFont could not be loaded: the text to show once.
    std::string loadProblem() const;

    int periodFrames() const;
    bool usingNullDevice() const;

    // The mix and its callback (the recorder taps it; tests and benches drive it).
    AudioEngine& engine();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace lumor
