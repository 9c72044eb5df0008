// The built-in synthesizer: one FluidSynth instance with a SoundFont loaded. It is made
// with FluidSynth's own locking off, so once rendering runs only the audio thread (or
// the offline renderer) may touch it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct _fluid_hashtable_t;  // FluidSynth's settings
struct _fluid_synth_t;

namespace lumor {

struct SynthConfig {
    std::string soundFont;
    int sampleRate = 44100;
    bool chorus = true;
    bool reverb = true;
};

class BuiltinSynth {
  public:
    // Creates the synthesizer and loads the SoundFont (slow: ~130 ms for FluidR3_GM).
    // Null with `problem` set to one sentence for the user when the file cannot be used
    // (unusableSoundFontMessage for the SoundFont's faults).
    static std::unique_ptr<BuiltinSynth> create(const SynthConfig& config, std::string& problem);
    ~BuiltinSynth();
    BuiltinSynth(const BuiltinSynth&) = delete;
    BuiltinSynth& operator=(const BuiltinSynth&) = delete;

    // Applies a packed short message (status | data1 << 8 | data2 << 16). Data bytes are
    // taken as 7 bits; words without a channel status are ignored.
    void send(std::uint32_t msg);
    // Writes `frames` interleaved stereo float frames.
    void render(float* interleaved, int frames);
    // Voices still sounding (a released note counts until its release has ended).
    int activeVoices() const;
    // The FluidSynth instance, for its MIDI file player (which the same rule binds).
    _fluid_synth_t* fluid() const { return synth_; }

    // Channels 0..15 are the keyboard's; a MIDI file plays on 16..31 (its channel n on 16 + n),
    // so its programs, controllers and silencing never touch the keyboard's voices.
    static constexpr int kFileChannelBase = 16;
    static constexpr int kChannels = 32;

  private:
    BuiltinSynth() = default;
    _fluid_hashtable_t* settings_ = nullptr;
    _fluid_synth_t* synth_ = nullptr;
};

// FluidSynth and the libraries it loads SoundFonts with print their diagnostics to
// stderr; the program reports problems itself, in its own words.
void silenceSynthLibraries();

}  // namespace lumor
