// The program's windows that show in place of the main window (the score entry window
// YYLR): their forms are made when they open and go when they close, and the main window
// is activated again on the way back. Both front ends compose them through this; a front
// end only shows and hides the windows themselves.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "core/app_ports.h"
#include "core/controls.h"
#include "score/score_entry.h"

namespace lumor {

class MainForm;

class ProgramWindows {
  public:
    ProgramWindows(Ports& ports, MainForm& main);
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    // Window `window` opens: its form is made and loaded. False when it is open already or
    // is not one of these windows.
    bool open(WindowId window);
    // Window `window` closes: the main window is activated again (the front end shows it
    // first). The form is kept until release(), so the handler that closed it can return
    // into it. False when it was not open.
    bool close(WindowId window);
    // Frees the forms of closed windows. The front end calls it when none of their
    // handlers runs.
    void release();

    // The open score entry form, or nothing.
    ScoreEntryForm* scoreEntry() const { return scoreEntry_.get(); }
    // The controls of the open window whose form is named `formName` ("YYLR"), or nothing.
    ControlRegistry* registryOf(std::string_view formName) const;
    // The controls of the window shown in place of the main one, or nothing.
    ControlRegistry* shownControls() const;

  private:
    Ports& ports_;
    MainForm& main_;
    std::unique_ptr<ScoreEntryForm> scoreEntry_;
    std::vector<std::unique_ptr<ScoreEntryForm>> closed_;
};

}  // namespace lumor
