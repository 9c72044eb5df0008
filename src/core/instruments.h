// The 129-entry instrument list (position p = General MIDI program p - 1, 0 = silent)
// and the 47-entry percussion list (position p = percussion note 35 + p).
#pragma once

#include <array>
#include <string_view>

namespace lumor {

constexpr int kInstrumentCount = 129;
constexpr int kPercussionCount = 47;
constexpr int kFirstPercussionNote = 35;

const std::array<std::string_view, kInstrumentCount>& instrumentNames();
const std::array<std::string_view, kPercussionCount>& percussionNames();

}  // namespace lumor
