/*
 * Calls the engine's render() from one of two threads. The constructor tries SDL, whose callback
 * pulls frames straight into the device's buffer; if that is not wanted or fails, a thread renders
 * into a buffer nobody hears. Only one of the two ever runs, and the engine must outlive this
 * object.
 */
#include "platform/audio_output.h"

#include <SDL.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "platform/alsa_midi.h"

namespace lumor {

namespace {

void sdlCallback(void* userdata, Uint8* stream, int len) {
    // SDL counts bytes: a stereo float frame takes 8, so a len of 4096 asks for 512 frames.
    static_cast<AudioEngine*>(userdata)->render(reinterpret_cast<float*>(stream),
                                                len / int(2 * sizeof(float)));
}

}  // namespace

AudioOutput::AudioOutput(AudioEngine& engine, bool tryDevice) : engine_(engine) {
    if (tryDevice && openDevice()) return;
    nullThread_ = std::thread([this] { runNullDevice(); });
}

AudioOutput::~AudioOutput() {
    // Closing the device ends its callbacks and the join below ends the null thread, so no
    // render() call outlives the destructor.
    if (device_) SDL_CloseAudioDevice(device_);
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    stop_ = true;
    if (nullThread_.joinable()) nullThread_.join();
}

bool AudioOutput::openDevice() {
    silenceAlsaErrors();
    // The front end owns the process's signals.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    sdlStarted_ = true;
    // SDL's dummy and disk drivers keep no real time: the null device does better.
    const char* driver = SDL_GetCurrentAudioDriver();
    const bool keepsTime =
        driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "disk") != 0;
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    want.freq = AudioEngine::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = Uint16(engine_.periodFrames());
    want.callback = sdlCallback;
    want.userdata = &engine_;
    // No changes allowed: SDL converts to whatever the device takes.
    if (keepsTime) device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    // Zero also when the driver keeps no time. Clearing sdlStarted_ stops the destructor from
    // quitting the subsystem again.
    if (device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlStarted_ = false;
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioOutput::runNullDevice() {
    using namespace std::chrono;
    const int period = engine_.periodFrames();
    std::vector<float> buffer(size_t(period) * 2);
    // Computed from the running count, so rounding does not add up: with 512 frames at 44100 Hz, k
    // = 4 gives 46439909 ns, where four rounded periods would give 46439908.
    const auto periodNs = [&](std::int64_t k) {
        return nanoseconds(k * period * 1'000'000'000LL / AudioEngine::kSampleRate);
    };
    auto start = steady_clock::now();
    std::int64_t k = 0;
    while (!stop_.load(std::memory_order_relaxed)) {
        engine_.render(buffer.data(), period);
        ++k;
        const auto deadline = start + periodNs(k);
        const auto now = steady_clock::now();
        // Far behind (the machine was suspended, say): start afresh rather than race.
        if (now - deadline > periodNs(16)) {
            start = now;
            k = 0;
            continue;
        }
        // Returns at once when the deadline has passed, so a short delay is caught up by rendering
        // back to back.
        std::this_thread::sleep_until(deadline);
    }
}

}  // namespace lumor
