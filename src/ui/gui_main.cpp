#include "ui/gui_main.h"

#include <QApplication>
#include <QMainWindow>

namespace lumor {

int runGui(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QString::fromUtf8("Lumor电子琴201801"));
    w.show();
    return app.exec();
}

}  // namespace lumor
