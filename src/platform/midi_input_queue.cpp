/*
 * Hands MIDI messages and source changes from the reader's thread to the window thread. feed() and
 * setSources() store what came before they call signal(), which wakes only when pending_ turns
 * from false to true. deliver() clears pending_, hands on one batch and signals again if messages
 * remain.
 */
#include "platform/midi_input_queue.h"

namespace lumor {

void MidiInputQueue::feed(const std::uint8_t* bytes, std::size_t count) {
    bool queued = false;
    for (std::size_t k = 0; k < count; ++k) {
        const auto msg = parser_.feed(bytes[k]);
        if (!msg) continue;
        if (queue_.push(*msg))
            queued = true;
        else
            dropped_.fetch_add(1, std::memory_order_relaxed);
    }
    if (queued) signal();
}

void MidiInputQueue::setSources(std::vector<std::string> names) {
    {
        const std::lock_guard<std::mutex> lock(sourcesMutex_);
        sources_ = std::move(names);
    }
    // Set after the list is replaced, so a delivery that sees the flag finds the new names.
    sourcesChanged_.store(true);
    signal();
}

std::vector<std::string> MidiInputQueue::sources() const {
    const std::lock_guard<std::mutex> lock(sourcesMutex_);
    return sources_;
}

void MidiInputQueue::setWake(std::function<void()> wake) {
    wake_ = std::move(wake);
    if (pending_.load() && wake_) wake_();
}

void MidiInputQueue::signal() {
    if (!pending_.exchange(true) && wake_) wake_();
}

void MidiInputQueue::deliver() {
    // Cleared before the queue is read: whatever arrives from here on asks again.
    pending_.store(false);
    if (sourcesChanged_.exchange(false) && onSourcesChanged) onSourcesChanged();
    for (int n = 0; n < kBatch; ++n) {
        const std::uint32_t* msg = queue_.front();
        if (!msg) return;
        // Copied out before pop() gives the place back to the reader.
        const std::uint32_t m = *msg;
        queue_.pop();
        if (onMessage) onMessage(m);
    }
    if (queue_.front()) signal();
}

}  // namespace lumor
