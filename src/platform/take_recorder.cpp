#include "platform/take_recorder.h"

#include <chrono>
#include <vector>

#include "platform/pcm16.h"

namespace lumor {

TakeRecorder::TakeRecorder(AudioEngine& engine) : engine_(engine) {}

TakeRecorder::~TakeRecorder() { stop(); }

bool TakeRecorder::start(const std::string& path) {
    stop();
    SF_INFO info{};
    info.samplerate = AudioEngine::kSampleRate;
    info.channels = 2;
    // A plain PCM WAV file (format tag 1, the 44-byte header every player reads).
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    file_ = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file_) return false;
    taken_ = written_ = lost_ = 0;
    failed_ = false;
    stopping_ = false;
    writer_ = std::thread([this] { drain(); });
    engine_.setTap(this);
    return true;
}

bool TakeRecorder::stop() {
    if (!file_) return false;
    // From here on the callback no longer hands blocks over.
    engine_.setTap(nullptr);
    stopping_ = true;
    writer_.join();
    if (sf_close(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_ && lost_ == 0 && written_ == taken_;
}

void TakeRecorder::tapBlock(const float* interleaved, int frames) {
    // Converted in runs on the stack, so the callback allocates nothing.
    constexpr int kRun = 256;
    std::int16_t pcm[kRun * 2];
    for (int done = 0; done < frames;) {
        const int n = std::min(kRun, frames - done);
        for (int i = 0; i < n * 2; ++i) pcm[i] = toPcm16(interleaved[done * 2 + i]);
        const std::size_t put = ring_.write(pcm, std::size_t(n) * 2);
        if (put < std::size_t(n) * 2) lost_.fetch_add((std::size_t(n) * 2 - put) / 2);
        done += n;
    }
    taken_.fetch_add(std::uint64_t(frames), std::memory_order_relaxed);
}

void TakeRecorder::drain() {
    constexpr std::size_t kRunFrames = 8192;
    std::vector<std::int16_t> buffer(kRunFrames * 2);
    while (true) {
        // Read the flag first: what the callback gave before it is all in the ring then.
        const bool last = stopping_.load();
        const std::size_t got = ring_.read(buffer.data(), buffer.size());
        if (got > 0) {
            const sf_count_t frames = sf_count_t(got / 2);
            // A WAV file's sizes are 32 bits: a take that would pass 4 GB (over six and a half
            // hours) is cut there and reported incomplete, its header still right.
            const bool fits =
                written_.load(std::memory_order_relaxed) + std::uint64_t(frames) <= kMaxFrames;
            if (!failed_ && fits && sf_writef_short(file_, buffer.data(), frames) == frames)
                written_.fetch_add(std::uint64_t(frames), std::memory_order_relaxed);
            else
                failed_ = true;
            continue;
        }
        if (last) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace lumor
