// MIDI bytes as a keyboard or a script sends them, made into complete channel messages:
// running status, system-exclusive data, real-time bytes between others, and data bytes that
// no status announced are all taken as the MIDI standard describes.
#pragma once

#include <cstdint>
#include <optional>

namespace lumor {

class MidiParser {
  public:
    // The next byte of the stream; a channel message (status | data1 << 8 | data2 << 16)
    // when this byte completes one. System messages are read past and never returned.
    std::optional<std::uint32_t> feed(std::uint8_t byte);

  private:
    int status_ = 0;  // the running status: a channel status, or 0 when there is none
    int first_ = -1;  // the first data byte of a two-byte message, once it has come
    bool inSysex_ = false;
};

}  // namespace lumor
