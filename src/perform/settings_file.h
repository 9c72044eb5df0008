// The settings file "lumor.ini": 53 lines in GB18030, each ended by CR LF. Lines 1-36 are
// the instruments of the function-key presets (F1 voices 1, 2, 3, then F2 ...), lines 37-46
// the drums of keypad digits 0-9, lines 47-52 the effect file names of Insert, Home,
// PageUp, Delete, End and PageDown, line 53 the release-mutes box (0 or 1).
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lumor {

inline constexpr const char* kSettingsFileName = "lumor.ini";
// Where a settings file that could not be read is kept when the default replaces it.
inline constexpr const char* kBrokenSettingsFileName = "lumor.ini.bad";
inline constexpr int kSettingsLineCount = 53;
// No settings file comes near this size; anything larger is not one.
inline constexpr std::size_t kMaxSettingsFileBytes = 1 << 20;

// A settings file that cannot be read: too short, or a value that is not valid.
struct SettingsReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct SettingsValues {
    std::array<std::array<int, 3>, 12>
        presets{};                       // [key F1..F12][voice 1..3]: instrument positions
    std::array<int, 10> drums{};         // keypad digits 0..9: percussion positions
    std::array<std::string, 6> effects;  // UTF-8 file names in "音效/"
    int releaseMutes = 0;
};

// The file's bytes for these values: each number as " 3 ", each name unchanged.
std::string settingsFileBytes(const SettingsValues& values);

// The file written when there is none or it could not be read: the default text, then
// one more CR LF.
std::string defaultSettingsFileBytes();

// Reads a whole file's bytes (GB18030, or UTF-8 after a byte-order mark). A number line is
// converted to a 16-bit integer: blanks around it, a sign and a decimal fraction are
// allowed, and it is rounded halves to even (" 3.0 " is 3, "2.5" is 2). Throws
// SettingsReadError when a line is missing, a number line holds no number or a number
// outside its list, or the bytes are not text; nothing is returned half-read.
SettingsValues parseSettingsFile(std::string_view bytes);

}  // namespace lumor
