#include "platform/builtin_synth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <mutex>

namespace lumor {

namespace {

// True when the file is laid out as a SoundFont: a RIFF "sfbk" form whose chunks fit
// in the file and include the INFO, sdta and pdta lists. Checked before FluidSynth
// sees the file, because its fallback loaders print to stderr on anything else.
bool laidOutAsSoundFont(std::ifstream& in) {
    in.seekg(0, std::ios::end);
    const std::int64_t size = in.tellg();
    in.seekg(0);
    auto readId = [&](char(&id)[4]) { return bool(in.read(id, 4)); };
    auto readSize = [&](std::uint32_t& v) {
        unsigned char b[4];
        if (!in.read(reinterpret_cast<char*>(b), 4)) return false;
        v = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
            std::uint32_t(b[3]) << 24;
        return true;
    };
    char id[4];
    std::uint32_t formSize = 0;
    if (!readId(id) || std::memcmp(id, "RIFF", 4) != 0 || !readSize(formSize) || !readId(id) ||
        std::memcmp(id, "sfbk", 4) != 0)
        return false;
    const std::int64_t end = std::min<std::int64_t>(size, 8 + std::int64_t(formSize));
    bool info = false, sdta = false, pdta = false;
    std::int64_t pos = 12;
    while (pos + 8 <= end) {
        std::uint32_t chunk = 0;
        in.seekg(pos);
        if (!readId(id) || !readSize(chunk)) return false;
        if (pos + 8 + std::int64_t(chunk) > size) return false;
        char type[4];
        if (std::memcmp(id, "LIST", 4) == 0 && chunk >= 4 && readId(type)) {
            info |= std::memcmp(type, "INFO", 4) == 0;
            sdta |= std::memcmp(type, "sdta", 4) == 0;
            pdta |= std::memcmp(type, "pdta", 4) == 0;
        }
        pos += 8 + std::int64_t(chunk) + (chunk & 1);
    }
    return info && sdta && pdta;
}

}  // namespace

void silenceFluidSynthLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
            fluid_set_log_function(level, nullptr, nullptr);
    });
}

std::unique_ptr<BuiltinSynth> BuiltinSynth::create(const SynthConfig& config,
                                                   std::string& problem) {
    silenceFluidSynthLog();
    const std::string notUsable =
        "文件“" + config.soundFont + "”不是可用的 SoundFont 音源，内置合成器将没有声音。";
    {
        std::ifstream in(config.soundFont, std::ios::binary);
        if (!in) {
            problem = "无法读取音源文件“" + config.soundFont + "”，内置合成器将没有声音。";
            return nullptr;
        }
        if (!laidOutAsSoundFont(in)) {
            problem = notUsable;
            return nullptr;
        }
    }
    std::unique_ptr<BuiltinSynth> s(new BuiltinSynth);
    s->settings_ = new_fluid_settings();
    if (!s->settings_) {
        problem = "内置合成器无法启动，将没有声音。";
        return nullptr;
    }
    fluid_settings_setint(s->settings_, "synth.threadsafe-api", 0);
    fluid_settings_setnum(s->settings_, "synth.sample-rate", config.sampleRate);
    fluid_settings_setint(s->settings_, "synth.chorus.active", config.chorus ? 1 : 0);
    fluid_settings_setint(s->settings_, "synth.reverb.active", config.reverb ? 1 : 0);
    // FluidSynth's default gain (0.2) leaves a single melody about 20 dB below full scale;
    // 0.5 keeps three voices, chords and drums clear of clipping while sounding full.
    fluid_settings_setnum(s->settings_, "synth.gain", 0.5);
    // Every sample is read while loading, so rendering never touches the file.
    fluid_settings_setint(s->settings_, "synth.dynamic-sample-loading", 0);
    s->synth_ = new_fluid_synth(s->settings_);
    if (!s->synth_) {
        problem = "内置合成器无法启动，将没有声音。";
        return nullptr;
    }
    if (fluid_synth_sfload(s->synth_, config.soundFont.c_str(), 1) == FLUID_FAILED) {
        problem = notUsable;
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
}

int BuiltinSynth::activeVoices() const { return fluid_synth_get_active_voice_count(synth_); }

}  // namespace lumor
