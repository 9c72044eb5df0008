// Which SoundFont the built-in synthesizer uses.
#pragma once

#include <string>

namespace lumor {

inline constexpr const char* kFluidR3Path = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
inline constexpr const char* kTimGM6mbPath = "/usr/share/sounds/sf2/TimGM6mb.sf2";

struct SoundFontChoice {
    std::string path;     // empty when there is none to use
    std::string problem;  // non-empty: what to tell the user (once)
};

// The file named by --soundfont, else by the settings, else FluidR3_GM, else TimGM6mb.
// A named file that is missing or is not a SoundFont is a problem, not a fallback.
SoundFontChoice chooseSoundFont(const std::string& option, const std::string& setting);

// True when the file starts like a SoundFont 2 (RIFF … sfbk).
bool looksLikeSoundFont(const std::string& path);

}  // namespace lumor
