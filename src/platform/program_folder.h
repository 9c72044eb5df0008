// The program folder: the user's data folder, or the one given with --home.
#pragma once

#include <optional>
#include <string>

namespace lumor {

struct ProgramFolder {
    std::string path;   // absolute, ends with '/'
    std::string error;  // non-empty: the folder cannot be used, and why
};

// The folder the program uses, without touching the disk: `home` when given (made
// absolute), else $XDG_DATA_HOME/lumor/ when XDG_DATA_HOME is an absolute path (a relative
// one is ignored, as the XDG base-directory rules say), else <home>/.local/share/lumor/
// with the home folder from $HOME, or from the password database when HOME is unset or
// not absolute. Absolute and ending with '/'.
std::string programFolderPath(const std::optional<std::string>& home);

// Finds the folder with programFolderPath, creates it with its sub-folders "演奏记录/" and
// "音效/" when missing, and checks that it can be written; an error names the real reason.
ProgramFolder prepareProgramFolder(const std::optional<std::string>& home);

}  // namespace lumor
