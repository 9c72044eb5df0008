// Plays one sound file (WAV or MPEG audio) into the mix. A worker thread decodes ahead into
// a lock-free queue of blocks; the audio callback only copies from it, so it never waits,
// allocates or touches the file. Every open, seek and close starts a new generation: the
// blocks of an older one are passed over, and the position counts the frames the callback
// has mixed of the current one.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/block_renderer.h"
#include "platform/media_stream.h"
#include "platform/spsc_queue.h"

namespace lumor {

class StreamPlayer : public MixSource {
  public:
    static constexpr int kBlockFrames = 1024;
    static constexpr std::size_t kBlocks = 64;  // about 1.5 s decoded ahead

    StreamPlayer();
    ~StreamPlayer() override;
    StreamPlayer(const StreamPlayer&) = delete;
    StreamPlayer& operator=(const StreamPlayer&) = delete;

    // Window thread. Takes the stream, at its start, stopped.
    void open(std::unique_ptr<MediaStream> stream);
    void close();
    void play();
    void pause();
    void seek(long ms);
    long position() const;
    bool playing() const;
    void setVolume(int volume) { volume_.store(volume, std::memory_order_relaxed); }

    // Audio thread.
    void mixInto(float* interleaved, int frames) override;

  private:
    struct Block {
        std::uint32_t generation = 0;
        int frames = 0;
        bool last = false;  // the file ends with this block
        float samples[kBlockFrames * 2];
    };
    struct Job {
        std::uint32_t generation = 0;
        std::unique_ptr<MediaStream> stream;  // a new file (null: keep the one there)
        bool close = false;
        long seekMs = 0;
    };
    // What the callback has done with the current generation, in one word: the generation's
    // low 16 bits, whether it has played to the end, and the frames mixed.
    static std::uint64_t pack(std::uint32_t generation, bool ended, std::uint64_t frames) {
        return std::uint64_t(generation & 0xFFFF) << 48 | std::uint64_t(ended) << 47 | frames;
    }
    bool endedNow() const;
    void post(Job job);
    void decode();

    // Window thread.
    std::uint32_t generation_ = 0;
    long base_ = 0;  // the position where the current generation starts
    long length_ = 0;
    bool open_ = false;

    std::atomic<std::uint32_t> wanted_{0};  // the generation to play
    std::atomic<bool> playing_{false};
    std::atomic<int> volume_{1000};
    std::atomic<std::uint64_t> progress_{0};
    SpscQueue<Block> blocks_{kBlocks};

    // Audio thread.
    std::uint32_t current_ = 0;
    int offset_ = 0;  // frames of the front block already mixed
    std::uint64_t mixed_ = 0;
    bool ended_ = false;

    // The worker's mailbox.
    std::mutex mutex_;
    std::condition_variable wake_;
    Job job_;
    bool jobWaiting_ = false;
    bool quit_ = false;
    std::thread worker_;
};

}  // namespace lumor
