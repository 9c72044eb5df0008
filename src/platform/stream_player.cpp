#include "platform/stream_player.h"

#include <algorithm>
#include <chrono>

namespace lumor {

namespace {

// a is older than b, across the wrap of the counter.
bool older(std::uint32_t a, std::uint32_t b) { return std::int32_t(a - b) < 0; }

}  // namespace

StreamPlayer::StreamPlayer() : worker_([this] { decode(); }) {}

StreamPlayer::~StreamPlayer() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void StreamPlayer::post(Job job) {
    job.generation = ++generation_;
    wanted_.store(generation_, std::memory_order_release);
    {
        std::lock_guard lock(mutex_);
        // A seek right after an open (before the worker took it) must not lose the new file.
        if (jobWaiting_ && !job.stream && !job.close) job.stream = std::move(job_.stream);
        job_ = std::move(job);
        jobWaiting_ = true;
    }
    wake_.notify_one();
}

void StreamPlayer::open(std::unique_ptr<MediaStream> stream) {
    playing_ = false;
    length_ = stream->lengthMs();
    base_ = 0;
    open_ = true;
    Job job;
    job.stream = std::move(stream);
    post(std::move(job));
}

void StreamPlayer::close() {
    if (!open_) return;
    playing_ = false;
    open_ = false;
    Job job;
    job.close = true;
    post(std::move(job));
}

void StreamPlayer::play() {
    if (open_) playing_ = true;
}

void StreamPlayer::pause() { playing_ = false; }

void StreamPlayer::seek(long ms) {
    if (!open_) return;
    playing_ = false;
    base_ = std::clamp(ms, 0L, length_);
    Job job;
    job.seekMs = base_;
    post(std::move(job));
}

bool StreamPlayer::endedNow() const {
    const std::uint64_t p = progress_.load(std::memory_order_acquire);
    return (p >> 48) == (generation_ & 0xFFFF) && (p >> 47 & 1);
}

long StreamPlayer::position() const {
    if (!open_) return 0;
    const std::uint64_t p = progress_.load(std::memory_order_acquire);
    if ((p >> 48) != (generation_ & 0xFFFF)) return base_;
    if (p >> 47 & 1) return length_;
    const std::uint64_t frames = p & ((std::uint64_t(1) << 47) - 1);
    const std::uint64_t ms = std::uint64_t(base_) + frames * 1000 / MediaStream::kOutputRate;
    return long(std::min<std::uint64_t>(ms, std::uint64_t(length_)));
}

bool StreamPlayer::playing() const { return playing_.load() && !endedNow(); }

void StreamPlayer::mixInto(float* out, int frames) {
    const std::uint32_t wanted = wanted_.load(std::memory_order_acquire);
    if (wanted != current_) {
        current_ = wanted;
        mixed_ = 0;
        ended_ = false;
        offset_ = 0;
        progress_.store(pack(current_, false, 0), std::memory_order_release);
    }
    // Blocks of older generations are passed over even while stopped, so the worker has
    // room to decode the new one ahead.
    while (const Block* b = blocks_.front()) {
        if (!older(b->generation, current_)) break;
        blocks_.pop();
        offset_ = 0;
    }
    if (!playing_.load(std::memory_order_acquire) || ended_) return;
    const float gain = float(volume_.load(std::memory_order_relaxed)) / 1000.0f;
    int done = 0;
    while (done < frames) {
        const Block* b = blocks_.front();
        // Not decoded yet: silence for now, and the position waits too.
        if (!b || b->generation != current_) break;
        const int n = std::min(frames - done, b->frames - offset_);
        const float* src = b->samples + offset_ * 2;
        for (int i = 0; i < n * 2; ++i) out[done * 2 + i] += src[i] * gain;
        done += n;
        offset_ += n;
        mixed_ += std::uint64_t(n);
        if (offset_ == b->frames) {
            const bool last = b->last;
            blocks_.pop();
            offset_ = 0;
            if (last) {
                ended_ = true;
                break;
            }
        }
    }
    progress_.store(pack(current_, ended_, mixed_), std::memory_order_release);
}

void StreamPlayer::decode() {
    std::unique_ptr<MediaStream> stream;
    std::uint32_t generation = 0;
    bool ended = true;
    auto block = std::make_unique<Block>();
    bool held = false;  // `block` is decoded and waits for room in the queue
    std::unique_lock lock(mutex_);
    while (!quit_) {
        if (jobWaiting_) {
            Job job = std::move(job_);
            jobWaiting_ = false;
            lock.unlock();
            // The old decoder (its file) goes here, off the window thread.
            if (job.stream || job.close) stream = std::move(job.stream);
            generation = job.generation;
            held = false;
            ended = !stream;
            if (stream) stream->seek(job.seekMs);
            lock.lock();
            continue;
        }
        if (!ended && !held) {
            lock.unlock();
            block->generation = generation;
            block->frames = int(stream->read(block->samples, kBlockFrames));
            block->last = block->frames < kBlockFrames;
            ended = block->last;
            held = true;
            lock.lock();
            continue;
        }
        if (held) {
            if (blocks_.push(*block)) {
                held = false;
                continue;
            }
        }
        // The queue is full or the file decoded to its end: look again shortly (the
        // callback never wakes this thread, so it never touches a lock).
        wake_.wait_for(lock, std::chrono::milliseconds(5));
    }
}

}  // namespace lumor
