// Our own few settings, kept apart from lumor.ini (whose format is fixed): the file
// "lumor.conf" in the program folder, one "key = value" a line. Blank lines are allowed,
// and '#' starts a comment at the start of a line or after a blank; a '#' with no blank
// before it (inside a path) belongs to the value. The file is read as the user's editor
// wrote it (paths are bytes on this system), a UTF-8 byte-order mark dropped.
#pragma once

#include <string>
#include <vector>

namespace lumor {

inline constexpr const char* kAppSettingsFileName = "lumor.conf";

struct AppSettings {
    std::string soundFont;  // empty: the Debian General MIDI SoundFont
    int audioPeriod = 128;  // frames per audio callback, 16..8192
    std::string demoUrl = "https://musescore.com/sheetmusic";
    std::string soundFontUrl = "https://github.com/FluidSynth/fluidsynth/wiki/SoundFont";
    // One line for each line that was ignored (an unknown key, a bad value), naming the
    // file and the line, for the front end to print.
    std::vector<std::string> warnings;
};

// The settings of lumor.conf in `programFolder`; a missing file gives the defaults, and so
// does one that cannot be read (a folder, a pipe, larger than 1 MiB), with one warning.
AppSettings loadAppSettings(const std::string& programFolder);

}  // namespace lumor
