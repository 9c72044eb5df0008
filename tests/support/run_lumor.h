// Runs the built program as a separate process, without a display, and collects what it
// printed and its exit status.
#pragma once

#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace lumor::test {

struct Outcome {
    int status = -1;
    std::string out, err;
};

// Runs the program with its arguments and without a display (no DISPLAY, WAYLAND_DISPLAY or
// QT_QPA_PLATFORM), as on a server or over ssh.
Outcome runLumor(const std::vector<std::string>& args);

}  // namespace lumor::test
