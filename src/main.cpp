// Lumor: the window by default; `lumor script …` runs a session without a window,
// `lumor render` performs a score file into a WAV or MIDI file and `lumor demo` renders the
// bundled demo to a WAV file.
#include <unistd.h>

#include <iostream>
#include <string>

#include "cli/command_line.h"
#include "cli/demo.h"
#include "cli/render.h"
#include "cli/script.h"
#include "platform/program_folder.h"
#include "ui/gui_main.h"

namespace {

// argc and argv hold what follows the subcommand. A help option anywhere wins over malformed
// arguments, since it is looked for before parsing; bad arguments return 2.
int scriptCommand(int argc, char** argv) {
    for (int i = 0; i < argc; ++i)
        if (lumor::isHelpOption(argv[i])) {
            std::cout << lumor::scriptUsage();
            return 0;
        }
    lumor::ScriptOptions options;
    std::string error;
    if (!lumor::parseScriptArgs(argc, argv, options, error)) {
        std::cerr << "lumor script: " << error << "\n" << lumor::scriptUsage();
        return 2;
    }
    return lumor::runScript(options, std::cin, std::cout, std::cerr);
}

int renderCommand(int argc, char** argv) {
    for (int i = 0; i < argc; ++i)
        if (lumor::isHelpOption(argv[i])) {
            std::cout << lumor::renderUsage();
            return 0;
        }
    lumor::RenderArgs args;
    std::string error;
    if (!lumor::parseRenderArgs(argc, argv, args, error)) {
        std::cerr << "lumor render: " << error << " (lumor render --help)\n";
        return 2;
    }
    // isatty looks at standard error, the stream passed along, so sending standard output
    // elsewhere does not change the answer.
    return lumor::runRender(args, std::cerr, ::isatty(STDERR_FILENO) == 1);
}

}  // namespace

int main(int argc, char** argv) {
    // With no argument, first is empty, matches no subcommand and leads to the window.
    const std::string first = argc >= 2 ? argv[1] : "";
    // Skipping two entries removes the program name and the subcommand: "lumor render a.txt"
    // passes on argc 1 with argv[0] "a.txt".
    if (first == "script") return scriptCommand(argc - 2, argv + 2);
    if (first == "render") return renderCommand(argc - 2, argv + 2);
    if (first == "demo") return lumor::runDemo(argc - 2, argv + 2, std::cout, std::cerr);
    // The first recognised option decides: --version ahead of a help option prints the version.
    // Arguments that match neither go on to runGui.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (lumor::isHelpOption(a)) {
            std::cout << lumor::programUsage(lumor::programFolderPath(std::nullopt));
            return 0;
        }
        if (a == "--version") {
            std::cout << "lumor " << lumor::programVersion() << "\n";
            return 0;
        }
    }
    return lumor::runGui(argc, argv);
}
