#include "ui/gui_main.h"

#include <QApplication>
#include <iostream>

#include "ui/qt_app.h"

namespace lumor {

int runGui(int argc, char** argv) {
    QApplication qapp(argc, argv);
    // The program ends through its goodbye window, never because a window closed.
    QApplication::setQuitOnLastWindowClosed(false);
    GuiOptions options;
    std::string error;
    if (!parseGuiArgs(argc - 1, argv + 1, options, error)) {
        std::cerr << "lumor: " << error << "\n"
                  << "usage: lumor [--home DIR] [--soundfont FILE] [--log FILE]\n"
                  << "       lumor script …   (a headless session; see README)\n";
        return 2;
    }
    GuiSession session(std::move(options));
    return session.run();
}

}  // namespace lumor
