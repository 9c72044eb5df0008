#include "ui/gui_main.h"

#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "cli/command_line.h"
#include "platform/program_folder.h"
#include "ui/qt_app.h"

namespace lumor {

namespace {

// Qt's own options, which QApplication takes off the command line: with a value, and without.
bool isQtOptionWithValue(const std::string& a) {
    for (const char* o : {"-platform", "-platformpluginpath", "-platformtheme", "-plugin",
                          "-display", "-style", "-stylesheet", "-session", "-qwindowgeometry",
                          "-qwindowtitle", "-qwindowicon", "-geometry", "-title", "-name"})
        if (a == o) return true;
    return false;
}
bool isQtFlag(const std::string& a) {
    for (const char* o : {"-reverse", "-widgetcount", "-nograb", "-dograb", "-sync"})
        if (a == o) return true;
    return false;
}

// Why no window can be shown here; empty when one can. Qt would abort the process instead.
std::string noDisplay(int argc, char** argv) {
    std::string platform;
    if (const char* env = std::getenv("QT_QPA_PLATFORM")) platform = env;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0) platform = argv[i + 1];
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    const bool x11 = set("DISPLAY"), wayland = set("WAYLAND_DISPLAY");
    if (platform.empty() && !x11 && !wayland) return "there is no display (DISPLAY is not set)";
    if (platform.rfind("xcb", 0) == 0 && !x11) return "there is no X display (DISPLAY is not set)";
    if (platform.rfind("wayland", 0) == 0 && !wayland)
        return "there is no Wayland display (WAYLAND_DISPLAY is not set)";
    return {};
}

}  // namespace

int runGui(int argc, char** argv) {
    // Our own options are read before Qt starts, so that a bad one is reported the same way
    // with or without a display; Qt's own are left for QApplication.
    std::vector<char*> ours;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (isQtOptionWithValue(a) && i + 1 < argc)
            ++i;
        else if (!isQtFlag(a))
            ours.push_back(argv[i]);
    }
    GuiOptions options;
    std::string error;
    if (!parseGuiArgs(int(ours.size()), ours.data(), options, error)) {
        std::cerr << "lumor: " << error << "\n" << programUsage(programFolderPath(std::nullopt));
        return 2;
    }
    if (const std::string why = noDisplay(argc, argv); !why.empty()) {
        std::cerr << "lumor: " << why
                  << ": use `lumor demo` to hear the demo or `lumor script` for a session "
                     "without a window.\n";
        return 1;
    }
    QApplication qapp(argc, argv);
    // The installed desktop entry's name, by which a Wayland desktop files the windows under it.
    QGuiApplication::setDesktopFileName(QStringLiteral("lumor"));
    // The program ends through its goodbye window, never because a window closed.
    QApplication::setQuitOnLastWindowClosed(false);
    GuiSession session(std::move(options));
    return session.run();
}

}  // namespace lumor
