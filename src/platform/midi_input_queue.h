// MIDI input on its way from the thread that reads it to the window thread. The reader's
// bytes are made into messages on its own side and wait in a bounded lock-free queue; what
// does not fit is dropped and counted, so a flood neither holds the reader up nor grows the
// memory, and the window thread takes the messages in batches between its other events.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/ports.h"
#include "platform/midi_parser.h"
#include "platform/spsc_queue.h"

namespace lumor {

class MidiInputQueue : public MidiInput {
  public:
    static constexpr std::size_t kCapacity = 1024;
    // The most messages one delivery hands on; the others wait for the next.
    static constexpr int kBatch = 256;

    // Reader side: the next bytes of the stream.
    void feed(const std::uint8_t* bytes, std::size_t count);
    // Reader side: the connected sources are these from now on.
    void setSources(std::vector<std::string> names);
    // `wake` runs on the reader's thread when something waits and no delivery has been asked
    // for since the last one: the front end asks the window thread for a delivery there. Set
    // before the reader starts; what waits already is woken for at once.
    void setWake(std::function<void()> wake);

    // Window thread: a change of the sources, then the waiting messages in order, at most
    // kBatch of them; when more wait, another delivery is asked for.
    void deliver();

    std::vector<std::string> sources() const override;
    // Messages dropped because the queue was full.
    std::uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

  private:
    void signal();

    MidiParser parser_;
    std::function<void()> wake_;
    SpscQueue<std::uint32_t> queue_{kCapacity};
    std::atomic<bool> pending_{false};
    std::atomic<bool> sourcesChanged_{false};
    std::atomic<std::uint64_t> dropped_{0};
    mutable std::mutex sourcesMutex_;
    std::vector<std::string> sources_;
};

}  // namespace lumor
