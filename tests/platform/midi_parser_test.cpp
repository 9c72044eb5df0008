/*
 * Feeds byte streams to a MidiParser and checks the packed messages that come out, first for
 * hand-written sequences and then for a long pseudo-random one. The parser takes one byte at a
 * time, keeps its state between calls and returns a message on the byte that completes it. The
 * table fixes exact results, while the random run checks the form of the messages and not their
 * content.
 */
#include "platform/midi_parser.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/midi_matchers.h"

namespace lumor::test {
namespace {

std::vector<std::uint32_t> parse(const std::vector<int>& bytes) {
    // A new parser for each call, so that no running status or half-read message passes from one
    // case to the next.
    MidiParser p;
    std::vector<std::uint32_t> out;
    for (int b : bytes)
        if (const auto m = p.feed(std::uint8_t(b))) out.push_back(*m);
    return out;
}

TEST(MidiParser, ReadsChannelMessagesAsTheStandardDescribes) {
    using M = std::vector<std::uint32_t>;
    struct Case {
        const char* name;
        std::vector<int> bytes;
        M messages;
    } cases[] = {
        {"note-on", {0x90, 60, 100}, {msg(0x90, 60, 100)}},
        {"running status", {0x91, 60, 100, 62, 0, 64}, {msg(0x91, 60, 100), msg(0x91, 62, 0)}},
        {"one data byte",
         {0xC3, 5, 6, 0xD0, 9},
         {msg(0xC3, 5, 0), msg(0xC3, 6, 0), msg(0xD0, 9, 0)}},
        {"a status breaks off a message", {0x90, 60, 0xB0, 64, 127}, {msg(0xB0, 64, 127)}},
        {"real-time bytes anywhere", {0xF8, 0x90, 0xFE, 60, 0xFF, 100}, {msg(0x90, 60, 100)}},
        {"data before any status", {60, 100, 0x80, 60, 0}, {msg(0x80, 60, 0)}},
        {"system-exclusive", {0xF0, 0x43, 60, 100, 0xF7, 0x90, 61, 1}, {msg(0x90, 61, 1)}},
        {"sysex with no end", {0xF0, 1, 2, 0x90, 61, 1}, {msg(0x90, 61, 1)}},
        {"real-time inside sysex", {0xF0, 1, 0xF8, 2, 0xF7, 62, 3}, {}},
        {"system common ends running status",
         {0x90, 60, 1, 0xF2, 60, 1, 62, 1, 0xF6, 63, 1},
         {msg(0x90, 60, 1)}},
        {"undefined status bytes", {0xF4, 60, 1, 0xF5, 0xF9, 0xFD, 60, 1}, {}},
        {"a lone end of sysex", {0xF7, 60, 1}, {}},
        {"pitch bend", {0xE5, 0, 64}, {msg(0xE5, 0, 64)}},
    };
    // An unfinished message gives nothing: in the running status case the final 64 is a first data
    // byte still waiting for its second.
    for (const Case& c : cases) EXPECT_EQ(parse(c.bytes), c.messages) << c.name;
}

TEST(MidiParser, EveryByteSequenceGivesOnlyWellFormedMessages) {
    // A deterministic stream of every kind of byte: each message has a channel status and
    // data bytes of seven bits.
    MidiParser p;
    unsigned x = 12345;
    int messages = 0;
    for (int i = 0; i < 200000; ++i) {
        // Unsigned overflow wraps, so each run sees the same bytes. The low bits of such a
        // generator repeat in short cycles, hence the shift by 16.
        x = x * 1103515245u + 12345u;
        const auto m = p.feed(std::uint8_t(x >> 16));
        if (!m) continue;
        ++messages;
        ASSERT_GE(kindOf(*m), 0x80);
        ASSERT_LE(kindOf(*m), 0xE0);
        ASSERT_LT(data1Of(*m), 0x80);
        ASSERT_LT(data2Of(*m), 0x80);
        ASSERT_EQ(*m >> 24, 0u);
    }
    // Without this, a parser that returned nothing at all would pass.
    EXPECT_GT(messages, 0);
}

}  // namespace
}  // namespace lumor::test
