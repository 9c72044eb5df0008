// The program folder: the user's data folder, or the one given with --home.
#pragma once

#include <optional>
#include <string>

namespace lumor {

struct ProgramFolder {
    std::string path;   // absolute, ends with '/'
    std::string error;  // non-empty: the folder cannot be used, and why
};

// Finds the folder ($XDG_DATA_HOME/lumor/, else ~/.local/share/lumor/, or `home`),
// creates it with its sub-folders "演奏记录/" and "音效/" when missing, and checks that
// it can be written.
ProgramFolder prepareProgramFolder(const std::optional<std::string>& home);

}  // namespace lumor
