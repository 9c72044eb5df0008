// A fixed ring of samples for one producer thread and one consumer thread, written and read
// in runs: the audio callback hands a recording to its writer through one. Nothing here
// blocks or allocates after construction.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>

namespace lumor {

template <class T>
class SampleRing {
  public:
    // capacity is rounded up to a power of two.
    explicit SampleRing(std::size_t capacity) {
        std::size_t n = 2;
        while (n < capacity) n *= 2;
        mask_ = n - 1;
        data_ = std::make_unique<T[]>(n);
    }
    SampleRing(const SampleRing&) = delete;
    SampleRing& operator=(const SampleRing&) = delete;

    std::size_t capacity() const { return mask_ + 1; }

    // Producer side: adds as many of `n` samples as there is room for; how many.
    std::size_t write(const T* in, std::size_t n) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        const std::size_t head = head_.load(std::memory_order_acquire);
        n = std::min(n, capacity() - (tail - head));
        for (std::size_t i = 0; i < n; ++i) data_[(tail + i) & mask_] = in[i];
        tail_.store(tail + n, std::memory_order_release);
        return n;
    }

    // Consumer side: takes up to `n` samples; how many.
    std::size_t read(T* out, std::size_t n) {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        const std::size_t tail = tail_.load(std::memory_order_acquire);
        n = std::min(n, tail - head);
        for (std::size_t i = 0; i < n; ++i) out[i] = data_[(head + i) & mask_];
        head_.store(head + n, std::memory_order_release);
        return n;
    }

  private:
    std::unique_ptr<T[]> data_;
    std::size_t mask_ = 0;
    alignas(64) std::atomic<std::size_t> tail_{0};
    alignas(64) std::atomic<std::size_t> head_{0};
};

}  // namespace lumor
