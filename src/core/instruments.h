// The 129-entry instrument list (position p = General MIDI program p - 1, 0 = silent)
// and the 47-entry percussion list (position p = percussion note 35 + p).
#pragma once

#include <array>
#include <string_view>

namespace lumor {

struct ListBox;

constexpr int kInstrumentCount = 129;
constexpr int kPercussionCount = 47;
constexpr int kFirstPercussionNote = 35;

const std::array<std::string_view, kInstrumentCount>& instrumentNames();
const std::array<std::string_view, kPercussionCount>& percussionNames();

// Adds every instrument name, or every percussion name, to a selector, in list order.
void addInstrumentNames(ListBox& list);
void addPercussionNames(ListBox& list);

}  // namespace lumor
