// Which SoundFont the built-in synthesizer uses, and the one way a SoundFont that cannot
// be used is reported.
#pragma once

#include <string>

namespace lumor {

inline constexpr const char* kFluidR3Path = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
inline constexpr const char* kTimGM6mbPath = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// Why a SoundFont file cannot be used.
enum class SoundFontFault {
    None,
    Missing,        // no such file
    Unreadable,     // a folder, or no permission to read it
    NotASoundFont,  // some other kind of file
    Damaged,        // starts as a SoundFont but is cut short or corrupt
};

// Looks at the file's layout without loading it: a RIFF "sfbk" form whose chunks fit in
// the file and include the INFO, sdta and pdta lists. A file can pass and still fail to
// load (damaged inside); the synthesizer reports that as Damaged.
SoundFontFault checkSoundFont(const std::string& path);

// The one sentence that tells the user `path` cannot be used and why, in Chinese:
// 无法使用音源文件“…”：<why>，内置合成器将没有声音。 Every place that finds a SoundFont
// unusable reports it with this sentence.
std::string unusableSoundFontMessage(const std::string& path, SoundFontFault fault);

struct SoundFontChoice {
    std::string path;     // empty when there is none to use
    std::string problem;  // non-empty: what to tell the user (once)
};

// The file named by --soundfont, else by the settings, else FluidR3_GM, else TimGM6mb.
// A named file that cannot be used is a problem, not a fallback.
SoundFontChoice chooseSoundFont(const std::string& option, const std::string& setting);

}  // namespace lumor
