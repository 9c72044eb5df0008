// A mix sample as a 16-bit PCM sample, the way every file of the program's sound is written
// (renders and recordings alike).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lumor {

// Rounded to the nearest step (libsndfile's own conversion rounds down, which offsets
// everything by half a step and keeps a dying tail at -1 for ever).
inline std::int16_t toPcm16(float v) {
    return std::int16_t(std::lrint(std::clamp(v * 32768.0f, -32768.0f, 32767.0f)));
}

}  // namespace lumor
