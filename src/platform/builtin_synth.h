// The built-in synthesizer: one FluidSynth instance with a SoundFont loaded. It is made
// with FluidSynth's own locking off, so once rendering runs only the audio thread (or
// the offline renderer) may touch it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct _fluid_hashtable_t;  // FluidSynth's settings
struct _fluid_synth_t;
struct _fluid_voice_t;

namespace lumor {

class SamplePages;

struct SynthConfig {
    std::string soundFont;
    int sampleRate = 44100;
    bool chorus = true;
    bool reverb = true;
    // The samples held in memory only for the presets pinned through samplePages() (the live
    // program); otherwise every sample is read while loading.
    bool samplesOnDemand = false;
    // With samples on demand: pages other synthesizers load through as well, which then share
    // FluidSynth's one copy of the sample data (the first made alone, the others after it,
    // each before any preset is pinned; for renders: see SamplePages::load).
    std::shared_ptr<SamplePages> sharedPages;
};

class BuiltinSynth {
  public:
    // Creates the synthesizer and loads the SoundFont (slow: ~130 ms for FluidR3_GM, ~75 ms
    // with samples on demand).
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

    // With samples on demand: the pages to pin presets' samples into (any one thread besides
    // the audio thread); null when every sample was read while loading (samples on demand not
    // asked for, or a SoundFont they cannot be had for, such as a compressed one).
    SamplePages* samplePages() const { return pages_.get(); }
    // With samples on demand, the audio thread tells other threads what it plays: the preset
    // each keyboard channel (0..15) has, bank * 128 + program (-1: none), and now and then which
    // channels have voices sounding (bit n: channel n), each look counted. Read
    // voiceLooks() first: the channels read after it are those of that look or a later one.
    int channelPreset(int channel) const {
        return channelPresets_[channel & 15].load(std::memory_order_acquire);
    }
    std::uint64_t voiceLooks() const { return voiceLooks_.load(std::memory_order_acquire); }
    std::uint32_t soundingChannels() const {
        return soundingChannels_.load(std::memory_order_relaxed);
    }

    // Channels 0..15 are the keyboard's; a MIDI file plays on 16..31 (its channel n on 16 + n),
    // so its programs, controllers and silencing never touch the keyboard's voices.
    static constexpr int kFileChannelBase = 16;
    static constexpr int kChannels = 32;

    // How often the audio thread looks at the voices, in frames rendered.
    static constexpr int kVoiceLookFrames = 2048;

  private:
    BuiltinSynth() = default;
    void publishPreset(int channel);
    void lookAtVoices();

    _fluid_hashtable_t* settings_ = nullptr;
    _fluid_synth_t* synth_ = nullptr;
    std::shared_ptr<SamplePages> pages_;
    std::atomic<int> channelPresets_[16] = {};
    std::atomic<std::uint64_t> voiceLooks_{0};
    std::atomic<std::uint32_t> soundingChannels_{0};
    // Audio thread.
    int framesToLook_ = 0;
    std::vector<_fluid_voice_t*> voices_;
};

// FluidSynth and the libraries it loads SoundFonts with print their diagnostics to
// stderr; the program reports problems itself, in its own words.
void silenceSynthLibraries();

// FluidSynth prepares a SoundFont's samples in an OpenMP team as large as the machine, whose
// threads spin on for a while once it is done, each keeping a core from the render. A
// synthesizer made after this prepares them on the calling thread alone.
void prepareSamplesOnThisThread();

}  // namespace lumor
