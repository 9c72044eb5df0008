#include "cli/demo.h"

#include <filesystem>
#include <iostream>
#include <sstream>

#include "cli/command_line.h"
#include "cli/render.h"
#include "platform/program_folder.h"
#include "score/bundled_scores.h"

namespace lumor {

namespace {
// The demo is the bundled copy of the score, whatever the user made of the installed one.
constexpr const char* kDemoScore = "小星星.txt";
// The chord order the demo is accompanied by: I IV V I under each four-bar phrase of the tune.
constexpr const char* kDemoChords = "1451";
}  // namespace

int runDemo(int argc, char** argv, std::ostream& out, std::ostream& err) {
    for (int i = 0; i < argc; ++i)
        if (isHelpOption(argv[i])) {
            out << demoUsage();
            return 0;
        }
    RenderArgs args;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        std::string error;
        std::string* target = a == "--home"        ? &args.home.emplace()
                              : a == "--soundfont" ? &args.soundFont
                                                   : nullptr;
        if (!target) error = "only --home and --soundfont are taken";
        if (!error.empty() || !takeOptionValue(argc, argv, i, *target, error)) {
            err << "lumor demo: " << error << "\n" << demoUsage();
            return 2;
        }
    }
    const ProgramFolder folder = prepareProgramFolder(args.home);
    if (!folder.error.empty()) {
        err << "lumor demo: " << folder.error << "\n";
        return 1;
    }
    args.home = folder.path;
    args.scorePath = bundledScoresFolder() + kDemoScore;
    args.chordOrder = kDemoChords;
    args.wavPath = folder.path + "演奏记录/demo.wav";
    std::ostringstream problems;
    const int status = runRender(args, problems, false);
    if (status != 0 || !std::filesystem::exists(args.wavPath)) {
        // The render has said why, naming the file (the SoundFont or the output).
        std::string why = problems.str();
        if (why.rfind("lumor render: ", 0) == 0) why.erase(0, 14);
        err << "lumor demo: 演示没有生成：" << (why.empty() ? "原因不明。\n" : why);
        return status != 0 ? status : 1;
    }
    out << args.wavPath << "\n";
    return 0;
}

}  // namespace lumor
