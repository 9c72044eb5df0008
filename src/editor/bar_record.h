// A bar's saved settings as the 60-character text the editor keeps and writes to its files:
// the bar number, an instrument and a volume for each of the twelve rows, the crescendo
// depth, the vibrato and crescendo boxes, the key and the speed.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "editor/editor_store.h"

namespace lumor {

// The instrument value of a melodic row on the silent entry "0.无声": it has no General MIDI
// program, so the record writes "FF", and any value above 127 reads back as that entry.
inline constexpr int kSilentProgram = -1;

struct BarRecord {
    int barNo = 0;  // 0..9999
    // Melodic rows: the General MIDI program 0..127 or kSilentProgram; percussion rows: the
    // selector position 0..46.
    std::array<int, kEditorRows> instrument{};
    std::array<int, kEditorRows> volume{};  // written 0..127, read 0..255
    int depth = 0;                          // crescendo depth -20..20
    bool vibrato = false;
    bool crescendo = false;
    int keyIndex = 0;  // key selector position 0..11
    int speed = kDefaultSpeed;
};

// The 60 characters of a record. Fields beyond what the text can hold are brought into their
// ranges (a volume above 127 is written as 127, which is how it sounds); a speed outside
// 40..255 has no place in it, so the caller checks the speed first.
std::string encodeBarRecord(const BarRecord& record);
// The record a text holds, or nothing when it is not one: not 60 characters, a bar number
// that is not four decimal digits, a field that is not hexadecimal or decimal as its place
// requires, or a value no selector has (percussion above 46, depth above 40, a flag other
// than 0 or 1, key above 11, speed below 40).
std::optional<BarRecord> decodeBarRecord(std::string_view text);

}  // namespace lumor
