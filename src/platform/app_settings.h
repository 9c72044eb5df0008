// Our own few settings, kept apart from lumor.ini (whose format is fixed): the file
// "lumor.conf" in the program folder, one "key = value" a line, '#' starts a comment.
#pragma once

#include <string>

namespace lumor {

struct AppSettings {
    std::string soundFont;  // empty: the Debian General MIDI SoundFont
    int audioPeriod = 128;  // frames per audio callback
    std::string demoUrl = "https://musescore.com/sheetmusic";
    std::string soundFontUrl = "https://github.com/FluidSynth/fluidsynth/wiki/SoundFont";
};

AppSettings loadAppSettings(const std::string& programFolder);

}  // namespace lumor
