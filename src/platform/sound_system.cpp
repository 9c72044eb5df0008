#include "platform/sound_system.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/alsa_midi.h"
#include "platform/audio_engine.h"
#include "platform/audio_output.h"
#include "platform/builtin_synth.h"
#include "platform/effect_voice.h"
#include "platform/live_media.h"
#include "platform/media_device.h"
#include "platform/preset_pins.h"

namespace lumor {

namespace {

inline constexpr const char* kBuiltinName = "内置合成器 (FluidSynth)";

// Error codes, numbered like the system MIDI errors the MidiOut module was written for.
enum MidiError : int {
    kGeneralError = 1,
    kBadDeviceId = 2,
    kInvalidHandle = 5,
    kNoDriver = 6,
    kReadError = 16,
    kDeviceGone = 68,
};

// Device -1 is the built-in synthesizer; 0..n-1 are the ALSA ports of the last listing.
class SoundMidiBackend : public MidiBackend {
  public:
    SoundMidiBackend(AudioEngine& engine, AlsaMidiPorts& alsa, PresetPins& pins)
        : engine_(engine), alsa_(alsa), pins_(pins) {}

    int deviceCount() override {
        alsa_.refresh();
        return alsa_.count();
    }

    int deviceName(int id, std::string& name) override {
        if (id == -1) {
            name = kBuiltinName;
            return 0;
        }
        if (id < 0 || id >= alsa_.count()) return kBadDeviceId;
        name = alsa_.name(id);
        return 0;
    }

    int open(int id, std::uint32_t& handle) override {
        if (id != -1) {
            if (id < 0 || id >= alsa_.count()) return alsa_.available() ? kBadDeviceId : kNoDriver;
            if (const int r = alsa_.check(id); r < 0) return codeFor(r);
        }
        handle = nextHandle_++;
        open_[handle] = id;
        return 0;
    }

    int close(std::uint32_t handle) override { return open_.erase(handle) ? 0 : kInvalidHandle; }

    int shortMessage(std::uint32_t handle, std::uint32_t msg) override {
        return send(handle, msg, false);
    }
    // The sequencer ports play every message at once: only the built-in synthesizer tells
    // the two apart.
    int promptMessage(std::uint32_t handle, std::uint32_t msg) override {
        return send(handle, msg, true);
    }

    std::string errorText(int code) override {
        switch (code) {
            case 0:
                return "没有错误。";
            case kGeneralError:
                return "MIDI 设备出错，消息没有送出。";
            case kBadDeviceId:
                return "指定的 MIDI 设备不存在。";
            case kInvalidHandle:
                return "MIDI 设备没有打开，或者已经关闭。";
            case kNoDriver:
                return "没有 MIDI 音序器（ALSA），外部 MIDI 设备不可用。";
            case kDeviceGone:
                return "MIDI 设备已经断开，消息没有送出。请重新选择 MIDI 输出设备。";
            case kReadError:
                return pins_.problem();
            default:
                return "MIDI 设备出错（错误 " + std::to_string(code) + "）。";
        }
    }

  private:
    int send(std::uint32_t handle, std::uint32_t msg, bool prompt) {
        const auto it = open_.find(handle);
        if (it == open_.end()) return kInvalidHandle;
        // A full queue (thousands of messages within one period) drops the message
        // rather than block the program; the send itself has not failed.
        if (it->second == -1) {
            // The samples of the preset it selects or sounds are read first. Samples that
            // could not be read are told once, as this message's error.
            if (pins_.prepare(msg))
                pins_.sent(msg, prompt ? engine_.sendMidiPrompt(msg) : engine_.sendMidi(msg));
            return pins_.takeProblem().empty() ? 0 : kReadError;
        }
        const int r = alsa_.send(it->second, msg);
        return r < 0 ? codeFor(r) : 0;
    }

    static int codeFor(int negativeErrno) {
        switch (-negativeErrno) {
            case ENOENT:
            case ENXIO:
            case ENODEV:
            case EPIPE:
                return kDeviceGone;
            default:
                return kGeneralError;
        }
    }

    AudioEngine& engine_;
    AlsaMidiPorts& alsa_;
    PresetPins& pins_;
    std::map<std::uint32_t, int> open_;  // handle -> device id
    std::uint32_t nextHandle_ = 1;
};

class EngineEffects : public EffectsPlayer {
  public:
    explicit EngineEffects(AudioEngine& engine) : engine_(engine) {}
    void play(const std::string& path) override {
        if (auto buffer = loadEffect(path, AudioEngine::kSampleRate))
            engine_.playEffect(std::move(buffer));
    }
    void stop() override { engine_.stopEffect(); }

  private:
    AudioEngine& engine_;
};

}  // namespace

struct SoundSystem::Impl {
    Impl(const Clock& clock, const SoundOptions& o)
        : options(o),
          engine(clock, o.periodFrames),
          midi(engine, alsa, pins),
          effects(engine),
          media(engine),
          mediaDevice(media) {
        media.pinPresetsWith(&pins);
        // The media player's voices are in the mix by now: the output may start.
        if (o.runOutput) output.emplace(engine, o.audioDevice);
    }
    ~Impl() {
        output.reset();  // the callback has stopped from here on
        if (loader.joinable()) loader.join();
        // The media device closes its file after the synthesizer has gone: nothing to let go.
        media.pinPresetsWith(nullptr);
    }

    SoundOptions options;
    AudioEngine engine;
    AlsaMidiPorts alsa;
    PresetPins pins;
    SoundMidiBackend midi;
    EngineEffects effects;
    LiveMedia media;
    MediaCommandDevice mediaDevice;
    std::optional<AudioOutput> output;

    std::thread loader;
    mutable std::mutex mutex;
    std::condition_variable loadedCv;
    bool started = false;
    bool done = false;
    std::unique_ptr<BuiltinSynth> synth;
    std::string problem;
};

SoundSystem::SoundSystem(const Clock& clock, const SoundOptions& options)
    : impl_(std::make_unique<Impl>(clock, options)) {}

SoundSystem::~SoundSystem() {
    // Stop the output before the synthesizer it renders goes away.
    impl_.reset();
}

MidiBackend& SoundSystem::midi() { return impl_->midi; }
EffectsPlayer& SoundSystem::effects() { return impl_->effects; }
MediaDevice& SoundSystem::media() { return impl_->mediaDevice; }
AudioEngine& SoundSystem::engine() { return impl_->engine; }
int SoundSystem::periodFrames() const { return impl_->engine.periodFrames(); }
bool SoundSystem::usingNullDevice() const {
    return !impl_->output || impl_->output->usingNullDevice();
}

void SoundSystem::startLoading() {
    Impl& m = *impl_;
    if (m.started) return;
    m.started = true;
    if (m.options.soundFont.empty()) {
        m.engine.publishNoSynth();
        std::lock_guard lock(m.mutex);
        m.done = true;
        return;
    }
    m.loader = std::thread([&m] {
        SynthConfig config;
        config.soundFont = m.options.soundFont;
        config.sampleRate = AudioEngine::kSampleRate;
        config.chorus = config.reverb = m.options.chorusAndReverb;
        config.samplesOnDemand = true;
        prepareSamplesOnThisThread();
        std::string problem;
        std::unique_ptr<BuiltinSynth> synth = BuiltinSynth::create(config, problem);
        if (synth) {
            // What was asked for meanwhile is read before the audio thread can play it.
            m.pins.attach(*synth);
            m.engine.publishSynth(synth.get());
        } else {
            m.engine.publishNoSynth();
        }
        std::lock_guard lock(m.mutex);
        m.synth = std::move(synth);
        m.problem = problem;
        m.done = true;
        m.loadedCv.notify_all();
    });
}

bool SoundSystem::waitLoaded(int timeoutMs) {
    Impl& m = *impl_;
    std::unique_lock lock(m.mutex);
    if (!m.started) return false;
    m.loadedCv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m.done; });
    return m.synth != nullptr;
}

std::string SoundSystem::loadProblem() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->problem;
}

}  // namespace lumor
