// A hidden option for the documentation: pictures of the splash window, each tab of the
// main window, the score entry window, the music editor in 2/4 and 4/4, compact mode and the
// goodbye window, taken from the running program.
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

    // Clicks through the main window's tabs, the new-score button (and back), the editor
    // button (a short piece typed, then 4/4, and back) and compact mode as a user would, one
    // picture after each, then clicks the exit button. `sync` re-renders the window from the
    // form.
    void runMain(MainForm& form, QWidget& window, std::function<void()> sync);

  private:
    void clickStep();
    void pictureStep();
    // The second picture of a window shown in place of the main one, and the way back.
    void thenStep(QWidget* shown);

    std::string folder_;
    MainForm* form_ = nullptr;
    QWidget* window_ = nullptr;
    std::function<void()> sync_;
    size_t step_ = 0;
};

}  // namespace lumor
