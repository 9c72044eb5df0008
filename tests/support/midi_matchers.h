// Reading the MIDI messages a test took: packing, the fields of a message, and the note-ons
// with the times they were sent at.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/recording_midi.h"

namespace lumor::test {

// Packs status, data1, data2 the way the device receives them.
constexpr std::uint32_t msg(int status, int d1, int d2) {
    return std::uint32_t(status) | std::uint32_t(d1) << 8 | std::uint32_t(d2) << 16;
}
constexpr int kindOf(std::uint32_t m) { return int(m & 0xF0); }
constexpr int channelOf(std::uint32_t m) { return int(m & 0x0F); }
constexpr int data1Of(std::uint32_t m) { return int(m >> 8 & 0xFF); }
constexpr int data2Of(std::uint32_t m) { return int(m >> 16 & 0xFF); }
constexpr bool isNoteOn(std::uint32_t m) { return kindOf(m) == 0x90 && data2Of(m) > 0; }
constexpr bool isNoteOff(std::uint32_t m) { return kindOf(m) == 0x80; }

// A note-on as a test reads it: when (ms of virtual time), where and what.
struct Hit {
    long long ms;
    int channel, note, velocity;
    bool operator==(const Hit&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Hit& h) {
    return o << "{" << h.ms << " ms, ch " << h.channel << ", note " << h.note << ", vel "
             << h.velocity << "}";
}

// The note-ons among the messages, on one channel or (channel -1) on every channel.
inline std::vector<Hit> noteOns(const std::vector<TimedMidi>& sent, int channel = -1) {
    std::vector<Hit> out;
    for (const TimedMidi& m : sent)
        if (isNoteOn(m.msg) && (channel < 0 || channelOf(m.msg) == channel))
            out.push_back({m.t / 1000, channelOf(m.msg), data1Of(m.msg), data2Of(m.msg)});
    return out;
}

// The messages of one kind (0x80, 0x90, 0xB0, 0xC0 …) among them.
inline std::vector<std::uint32_t> ofKind(const std::vector<std::uint32_t>& sent, int kind) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t m : sent)
        if (kindOf(m) == kind) out.push_back(m);
    return out;
}

}  // namespace lumor::test
