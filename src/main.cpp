// Lumor: the GUI by default; `lumor script …` runs a headless session and `lumor demo`
// renders the bundled demo to a WAV file.
#include <cstring>
#include <iostream>

#include "cli/demo.h"
#include "cli/script.h"
#ifndef LUMOR_NO_GUI
#include "ui/gui_main.h"
#endif

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "script") == 0) {
        lumor::ScriptOptions options;
        std::string error;
        if (!lumor::parseScriptArgs(argc - 2, argv + 2, options, error)) {
            std::cerr
                << "lumor script: " << error << "\n"
                << "usage: lumor script [--home DIR] [--seed N] [--soundfont FILE] [--wav FILE] "
                   "[--midi FILE] [SCRIPT|-]\n";
            return 2;
        }
        return lumor::runScript(options, std::cin, std::cout, std::cerr);
    }
    if (argc >= 2 && std::strcmp(argv[1], "demo") == 0)
        return lumor::runDemo(argc - 2, argv + 2, std::cout, std::cerr);
#ifndef LUMOR_NO_GUI
    return lumor::runGui(argc, argv);
#else
    std::cerr << "this build of lumor has no window\n";
    return 1;
#endif
}
