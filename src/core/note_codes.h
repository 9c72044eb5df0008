// The pitch vocabulary: two-letter note codes, their semitone indices, the key list,
// and the per-key tables that bind the computer keyboard to notes and keys.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace lumor {

// Semitone index of a note code ("LC" 0 … "MG" 55); nothing for any other text.
std::optional<int> semitoneOfCode(std::string_view code);
// The 33 note codes in semitone order.
const std::array<std::string_view, 33>& noteCodes();

// The key list YD, positions 0..11; KeyBase = 36 + position.
const std::array<std::string_view, 12>& keyNames();
constexpr int kKeyBaseC = 36;

// MIDI note of semitone index s on a voice with the given octave-down offset.
constexpr int melodyNote(int keyBase, int semitone, int octaveDown) {
    return keyBase + semitone - octaveDown;
}
// A note number a MIDI message can carry.
constexpr bool isMidiNote(int note) { return note >= 0 && note <= 127; }

// The three per-key tables, indexed by virtual-key code.
struct KeyTables {
    std::array<int, 256> keyValue{};           // semitone index, key base or chord instrument pick
    std::array<std::string, 256> keyCodeText;  // note code or key name
    std::array<int, 256> keyDisplay{};  // display resource id (401..433) or key list position

    void YFSZDY();  // fills keyValue
    void YFDHDY();  // fills keyCodeText
    void YFXSDY();  // fills keyDisplay
};

// The information text shown for a note key: display resource 401..433, empty otherwise.
std::string noteKeyDisplayText(int resourceId);

// Virtual-key codes of the keys with a meaning of their own.
namespace vk {
constexpr int Back = 8, Space = 32, PageUp = 33, PageDown = 34, End = 35, Home = 36, Insert = 45,
              Delete = 46, Numpad0 = 96, Add = 107, Subtract = 109, Decimal = 110, F1 = 112,
              F12 = 123, Shift = 16;
}

}  // namespace lumor
