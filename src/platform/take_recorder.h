// Records the program's own sound: the audio callback's blocks, after the master limiter,
// as 16-bit samples into a lock-free ring, and a writer thread that drains the ring into a
// WAV file (PCM, 44100 Hz, 16 bits, stereo). The callback never waits or touches the file;
// the counters show that every frame rendered during the take was written once.
#pragma once

#include <sndfile.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "platform/audio_engine.h"
#include "platform/sample_ring.h"

namespace lumor {

class TakeRecorder : public AudioTap {
  public:
    // About twelve seconds of sound: the writer may stall that long before a frame is lost.
    static constexpr std::size_t kRingSamples = std::size_t(1) << 20;
    // The most a WAV file holds: its data size is 32 bits.
    static constexpr std::uint64_t kMaxFrames = (0xFFFFFFFFull - 44) / 4;

    explicit TakeRecorder(AudioEngine& engine);
    ~TakeRecorder() override;
    TakeRecorder(const TakeRecorder&) = delete;
    TakeRecorder& operator=(const TakeRecorder&) = delete;

    // Window thread. Creates `path` and starts taking the mix from the next block on; false
    // when the file cannot be created.
    bool start(const std::string& path);
    // Takes no more blocks, writes what is left and closes the file. True when every frame
    // taken was written (no write failed, the ring never overflowed).
    bool stop();
    bool running() const { return file_ != nullptr; }

    // Frames of the take (or the last one): handed over by the callback, written to the
    // file, and lost because the ring was full.
    std::uint64_t framesTaken() const { return taken_.load(std::memory_order_relaxed); }
    std::uint64_t framesWritten() const { return written_.load(std::memory_order_relaxed); }
    std::uint64_t framesLost() const { return lost_.load(std::memory_order_relaxed); }

    // Audio thread.
    void tapBlock(const float* interleaved, int frames) override;

  private:
    void drain();

    AudioEngine& engine_;
    SampleRing<std::int16_t> ring_{kRingSamples};
    SNDFILE* file_ = nullptr;
    std::thread writer_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> failed_{false};
    std::atomic<std::uint64_t> taken_{0}, written_{0}, lost_{0};
};

}  // namespace lumor
