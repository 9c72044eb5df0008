// A hidden option for the documentation: pictures of the splash window, each tab of the
// main window, the score entry window, compact mode and the goodbye window, taken from the
// running program.
#pragma once

#include <QString>
#include <cstddef>
#include <functional>
#include <string>

class QWidget;

namespace lumor {

class MainForm;

class ScreenshotTour {
  public:
    explicit ScreenshotTour(std::string folder) : folder_(std::move(folder)) {}

    // Saves the window as folder/name.png; outside a shaped window's mask the picture is
    // transparent. Reports a failure on standard error.
    bool save(QWidget& window, const QString& name) const;

    // Clicks through the main window's tabs, the new-score button (and back) and compact mode
    // as a user would, one picture after each, then clicks the exit button. `sync` re-renders
    // the window from the form.
    void runMain(MainForm& form, QWidget& window, std::function<void()> sync);

  private:
    void clickStep();
    void pictureStep();

    std::string folder_;
    MainForm* form_ = nullptr;
    QWidget* window_ = nullptr;
    std::function<void()> sync_;
    size_t step_ = 0;
};

}  // namespace lumor
