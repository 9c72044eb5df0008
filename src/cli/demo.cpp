#include "cli/demo.h"

#include <filesystem>
#include <iostream>
#include <sstream>

#include "cli/command_line.h"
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
    for (int i = 0; i < argc; ++i)
        if (isHelpOption(argv[i])) {
            out << demoUsage();
            return 0;
        }
    if (!parseScriptArgs(argc, argv, o, error) || !o.scriptPath.empty() || !o.wavPath.empty() ||
        !o.midiPath.empty() || o.seed) {
        err << "lumor demo: " << (error.empty() ? "only --home and --soundfont are taken" : error)
            << "\n"
            << demoUsage();
        return 2;
    }
    const ProgramFolder folder = prepareProgramFolder(o.home);
    if (!folder.error.empty()) {
        err << "lumor demo: " << folder.error << "\n";
        return 1;
    }
    o.home = folder.path;
    o.scriptPath = demoScript();
    o.wavPath = folder.path + "演奏记录/demo.wav";
    std::ostringstream log;
    std::istringstream none;
    std::ostringstream problems;
    const int status = runScript(o, none, log, problems);
    if (status != 0 || !std::filesystem::exists(o.wavPath)) {
        // The session has said why, naming the file (the SoundFont or the output).
        std::string why = problems.str();
        if (why.rfind("lumor script: ", 0) == 0) why.erase(0, 14);
        err << "lumor demo: 演示没有生成：" << (why.empty() ? "原因不明。\n" : why);
        return status != 0 ? status : 1;
    }
    out << o.wavPath << "\n";
    return 0;
}

}  // namespace lumor
