// A fixed-capacity, lock-free queue for one producer thread and one consumer thread.
// The audio callback is one side of it, so nothing here blocks or allocates after
// construction.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

namespace lumor {

template <class T>
class SpscQueue {
  public:
    // capacity is rounded up to a power of two.
    explicit SpscQueue(std::size_t capacity) {
        std::size_t n = 2;
        while (n < capacity) n *= 2;
        mask_ = n - 1;
        slots_ = std::make_unique<T[]>(n);
    }
    SpscQueue(const SpscQueue&) = delete;
    SpscQueue& operator=(const SpscQueue&) = delete;

    std::size_t capacity() const { return mask_ + 1; }

    // Producer side. False when the queue is full (the item is not added).
    bool push(const T& item) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - headCache_ > mask_) {
            headCache_ = head_.load(std::memory_order_acquire);
            if (tail - headCache_ > mask_) return false;
        }
        slots_[tail & mask_] = item;
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Consumer side: the oldest item, or nullptr when the queue is empty. The pointer
    // stays valid until pop().
    const T* front() {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head == tailCache_) {
            tailCache_ = tail_.load(std::memory_order_acquire);
            if (head == tailCache_) return nullptr;
        }
        return &slots_[head & mask_];
    }
    // Consumer side: drops the item front() returned.
    void pop() {
        head_.store(head_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }

  private:
    std::unique_ptr<T[]> slots_;
    std::size_t mask_ = 0;
    // Producer and consumer indices on their own cache lines, each with the side's
    // cached copy of the other index.
    alignas(64) std::atomic<std::size_t> tail_{0};
    std::size_t headCache_ = 0;
    alignas(64) std::atomic<std::size_t> head_{0};
    std::size_t tailCache_ = 0;
};

}  // namespace lumor
