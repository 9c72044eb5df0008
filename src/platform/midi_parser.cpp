#include "platform/midi_parser.h"

namespace lumor {

namespace {
// Program change and channel pressure carry one data byte, every other channel message two.
int dataBytes(int status) {
    const int kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}
}  // namespace

std::optional<std::uint32_t> MidiParser::feed(std::uint8_t byte) {
    // Real-time bytes (clock, start, active sensing, reset) may stand anywhere, even inside
    // another message, and leave it as it was.
    if (byte >= 0xF8) return std::nullopt;
    if (byte >= 0x80) {
        first_ = -1;
        // Every status byte ends a system-exclusive message, terminated or not. A system
        // message cancels the running status, so its own data bytes are not taken for
        // a channel message's.
        inSysex_ = byte == 0xF0;
        status_ = byte < 0xF0 ? byte : 0;
        return std::nullopt;
    }
    if (inSysex_ || status_ == 0) return std::nullopt;
    if (dataBytes(status_) == 2 && first_ < 0) {
        first_ = byte;
        return std::nullopt;
    }
    const std::uint32_t d1 = dataBytes(status_) == 1 ? byte : std::uint32_t(first_);
    const std::uint32_t d2 = dataBytes(status_) == 1 ? 0 : byte;
    first_ = -1;
    return std::uint32_t(status_) | d1 << 8 | d2 << 16;
}

}  // namespace lumor
