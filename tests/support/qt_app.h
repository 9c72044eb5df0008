// The one QApplication of the window tests, made on first use.
#pragma once

#include <QApplication>

namespace lumor::test {

inline void ensureQtApp() {
    static int argc = 1;
    static char name[] = "lumor_ui_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

}  // namespace lumor::test
