#include "platform/midi_input_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "support/midi_matchers.h"

namespace lumor::test {
namespace {

void feedNoteOn(MidiInputQueue& q, int note) {
    const std::uint8_t bytes[3] = {0x90, std::uint8_t(note & 0x7F), 100};
    q.feed(bytes, 3);
}

TEST(MidiInputQueue, AFloodKeepsWhatFitsInOrderAndDropsTheRest) {
    MidiInputQueue q;
    int wakes = 0;
    q.setWake([&wakes] { ++wakes; });
    std::vector<std::uint32_t> got;
    q.onMessage = [&got](std::uint32_t m) { got.push_back(m); };
    constexpr int kSent = 10000;
    for (int i = 0; i < kSent; ++i) feedNoteOn(q, i);
    // One wake until the window thread has taken what waits.
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(q.dropped(), std::uint64_t(kSent) - MidiInputQueue::kCapacity);

    // A delivery hands on one batch and asks for the next.
    q.deliver();
    EXPECT_EQ(got.size(), size_t(MidiInputQueue::kBatch));
    EXPECT_EQ(wakes, 2);
    while (got.size() < MidiInputQueue::kCapacity) q.deliver();
    const int wakesWhenEmpty = wakes;
    q.deliver();
    EXPECT_EQ(wakes, wakesWhenEmpty) << "an empty queue asks for nothing";
    ASSERT_EQ(got.size(), MidiInputQueue::kCapacity);
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], msg(0x90, int(i & 0x7F), 100));

    // Room again: the next message is kept, and asks for a delivery again.
    feedNoteOn(q, 5);
    EXPECT_EQ(wakes, wakesWhenEmpty + 1);
    q.deliver();
    EXPECT_EQ(got.back(), msg(0x90, 5, 100));
}

TEST(MidiInputQueue, SourcesReachTheWindowThreadBeforeTheMessages) {
    MidiInputQueue q;
    std::vector<std::string> events;
    q.onSourcesChanged = [&] { events.push_back("sources " + std::to_string(q.sources().size())); };
    q.onMessage = [&](std::uint32_t) { events.push_back("message"); };
    // Changes made before a wake is given are woken for as soon as it is.
    q.setSources({"Keystation: MIDI 1", "Virtual: out"});
    int wakes = 0;
    q.setWake([&wakes] { ++wakes; });
    EXPECT_EQ(wakes, 1);
    feedNoteOn(q, 60);
    q.deliver();
    EXPECT_EQ(events, (std::vector<std::string>{"sources 2", "message"}));
    EXPECT_EQ(q.sources(), (std::vector<std::string>{"Keystation: MIDI 1", "Virtual: out"}));
}

TEST(MidiInputQueue, AReaderThreadFloodingWhileTheWindowTakesLosesNothingItKept) {
    MidiInputQueue q;
    std::atomic<int> wakes{0};
    q.setWake([&wakes] { wakes.fetch_add(1); });
    std::vector<int> got;
    q.onMessage = [&got](std::uint32_t m) { got.push_back(data1Of(m) << 7 | data2Of(m)); };
    // Each message carries its number in its two data bytes.
    constexpr int kSent = 1 << 14;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        for (int i = 0; i < kSent; ++i) {
            const std::uint8_t bytes[3] = {0x90, std::uint8_t(i >> 7), std::uint8_t(i & 0x7F)};
            q.feed(bytes, 3);
        }
        done = true;
    });
    while (!done.load()) q.deliver();
    reader.join();
    while (got.size() + q.dropped() < size_t(kSent)) q.deliver();
    EXPECT_EQ(got.size() + q.dropped(), size_t(kSent));
    // What was kept came in the order it was sent.
    for (size_t i = 1; i < got.size(); ++i) ASSERT_LT(got[i - 1], got[i]) << i;
    EXPECT_GE(wakes.load(), 1);
}

}  // namespace
}  // namespace lumor::test
