#include "cli/demo.h"

#include <filesystem>
#include <iostream>
#include <sstream>

#include "cli/script.h"
#include "platform/program_folder.h"

namespace lumor {

namespace {
// The bundled sessions live in the source tree's data folder.
std::string demoScript() { return std::string(LUMOR_DATA_DIR) + "/demo/小星星.script"; }
}  // namespace

int runDemo(int argc, char** argv, std::ostream& out, std::ostream& err) {
    ScriptOptions o;
    std::string error;
    if (!parseScriptArgs(argc, argv, o, error) || !o.scriptPath.empty() || !o.wavPath.empty()) {
        err << "usage: lumor demo [--home DIR] [--soundfont FILE]\n";
        return 2;
    }
    const ProgramFolder folder = prepareProgramFolder(o.home);
    if (!folder.error.empty()) {
        err << folder.error << "\n";
        return 1;
    }
    o.home = folder.path;
    o.scriptPath = demoScript();
    o.wavPath = folder.path + "演奏记录/demo.wav";
    std::ostringstream log;
    std::istringstream none;
    std::ostringstream problems;
    const int status = runScript(o, none, log, problems);
    if (status != 0 || !problems.str().empty() || !std::filesystem::exists(o.wavPath)) {
        err << "the demo could not be rendered: " << problems.str();
        return status != 0 ? status : 1;
    }
    out << o.wavPath << "\n";
    return 0;
}

}  // namespace lumor
