#include "platform/builtin_synth.h"

#include <dlfcn.h>
#include <fluidsynth.h>
#include <glib.h>

#include <mutex>

#include "platform/sample_pages.h"
#include "platform/soundfont.h"

namespace lumor {

namespace {

void ignoreGLibMessage(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

}  // namespace

void silenceSynthLibraries() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
            fluid_set_log_function(level, nullptr, nullptr);
        // libinstpatch, FluidSynth's loader of last resort, logs through GLib without a
        // domain of its own, with CRITICAL lines for a damaged file.
        g_log_set_handler(
            nullptr, GLogLevelFlags(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
            ignoreGLibMessage, nullptr);
    });
}

void prepareSamplesOnThisThread() {
    using SetThreads = void (*)(int);
    static const auto set =
        reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"));
    if (set) set(1);
}

std::unique_ptr<BuiltinSynth> BuiltinSynth::create(const SynthConfig& config,
                                                   std::string& problem) {
    silenceSynthLibraries();
    // Checked before FluidSynth sees the file: its loaders of last resort are the ones
    // that print on anything that is not a SoundFont.
    if (const SoundFontFault fault = checkSoundFont(config.soundFont);
        fault != SoundFontFault::None) {
        problem = unusableSoundFontMessage(config.soundFont, fault);
        return nullptr;
    }
    std::unique_ptr<BuiltinSynth> s(new BuiltinSynth);
    s->settings_ = new_fluid_settings();
    if (!s->settings_) {
        problem = "内置合成器无法启动，将没有声音。";
        return nullptr;
    }
    fluid_settings_setint(s->settings_, "synth.threadsafe-api", 0);
    fluid_settings_setint(s->settings_, "synth.midi-channels", kChannels);
    fluid_settings_setnum(s->settings_, "synth.sample-rate", config.sampleRate);
    fluid_settings_setint(s->settings_, "synth.chorus.active", config.chorus ? 1 : 0);
    fluid_settings_setint(s->settings_, "synth.reverb.active", config.reverb ? 1 : 0);
    // The synthesizer's stage of the gain. FluidSynth's default (0.2) leaves a single
    // melody about 20 dB below full scale; at 0.5 it peaks about 13 dB below, and the
    // master limiter after the mix holds what dense sessions at full volume add beyond it.
    fluid_settings_setnum(s->settings_, "synth.gain", 0.5);
    // Every sample is read while loading (or, with samples on demand, into pages of memory as
    // presets are pinned), so rendering never touches the file.
    fluid_settings_setint(s->settings_, "synth.dynamic-sample-loading", 0);
    if (config.samplesOnDemand)
        s->pages_ = config.sharedPages ? config.sharedPages : SamplePages::open(config.soundFont);
    // Locked memory would be read in whole: the pages hold only what is pinned.
    if (s->pages_) fluid_settings_setint(s->settings_, "synth.lock-memory", 0);
    // A MIDI file that ends leaves the keyboard's voices as they are.
    fluid_settings_setint(s->settings_, "player.reset-synth", 0);
    s->synth_ = new_fluid_synth(s->settings_);
    if (!s->synth_) {
        problem = "内置合成器无法启动，将没有声音。";
        return nullptr;
    }
    if (s->pages_) {
        if (s->pages_->load(s->synth_, s->settings_, config.sharedPages != nullptr) ==
            FLUID_FAILED) {
            // The file as FluidSynth reads it whole decides whether it can be used.
            SynthConfig whole = config;
            whole.samplesOnDemand = false;
            whole.sharedPages = nullptr;
            return create(whole, problem);
        }
        for (int c = 0; c < 16; ++c) s->publishPreset(c);
        s->voices_.resize(size_t(fluid_synth_get_polyphony(s->synth_)));
    } else if (fluid_synth_sfload(s->synth_, config.soundFont.c_str(), 1) == FLUID_FAILED) {
        problem = unusableSoundFontMessage(config.soundFont, SoundFontFault::Damaged);
        return nullptr;
    }
    return s;
}

BuiltinSynth::~BuiltinSynth() {
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
}

void BuiltinSynth::send(std::uint32_t msg) {
    const int status = int(msg & 0xFF);
    const int ch = status & 0x0F;
    const int d1 = int(msg >> 8) & 0x7F;
    const int d2 = int(msg >> 16) & 0x7F;
    switch (status & 0xF0) {
        case 0x80:
            fluid_synth_noteoff(synth_, ch, d1);
            break;
        case 0x90:
            if (d2 == 0)
                fluid_synth_noteoff(synth_, ch, d1);
            else
                fluid_synth_noteon(synth_, ch, d1, d2);
            break;
        case 0xA0:
            fluid_synth_key_pressure(synth_, ch, d1, d2);
            break;
        case 0xB0:
            fluid_synth_cc(synth_, ch, d1, d2);
            break;
        case 0xC0:
            fluid_synth_program_change(synth_, ch, d1);
            if (pages_) publishPreset(ch);
            break;
        case 0xD0:
            fluid_synth_channel_pressure(synth_, ch, d1);
            break;
        case 0xE0:
            fluid_synth_pitch_bend(synth_, ch, d1 | d2 << 7);
            break;
        default:
            break;
    }
}

void BuiltinSynth::render(float* interleaved, int frames) {
    fluid_synth_write_float(synth_, frames, interleaved, 0, 2, interleaved, 1, 2);
    if (pages_ && (framesToLook_ -= frames) <= 0) {
        framesToLook_ = kVoiceLookFrames;
        lookAtVoices();
    }
}

void BuiltinSynth::publishPreset(int channel) {
    fluid_preset_t* p = fluid_synth_get_channel_preset(synth_, channel);
    channelPresets_[channel].store(
        p ? fluid_preset_get_banknum(p) * 128 + fluid_preset_get_num(p) : -1,
        std::memory_order_release);
}

void BuiltinSynth::lookAtVoices() {
    fluid_synth_get_voicelist(synth_, voices_.data(), int(voices_.size()), -1);
    std::uint32_t sounding = 0;
    for (fluid_voice_t* v : voices_) {
        if (!v) break;
        sounding |= std::uint32_t(1) << (fluid_voice_get_channel(v) & 31);
    }
    soundingChannels_.store(sounding, std::memory_order_relaxed);
    voiceLooks_.fetch_add(1, std::memory_order_release);
}

int BuiltinSynth::activeVoices() const { return fluid_synth_get_active_voice_count(synth_); }

}  // namespace lumor
