// The score entry window "乐谱录入201801": renders the score entry form's controls and
// forwards the user's events to them; after every event the widgets are read again from
// the form. It keeps no state of the form's own.
#pragma once

#include "ui/form_window.h"

namespace lumor {

class ScoreEntryForm;

class ScoreEntryWindow : public FormWindow {
    Q_OBJECT
  public:
    explicit ScoreEntryWindow(ScoreEntryForm& form, QWidget* parent = nullptr);
    ~ScoreEntryWindow() override;

  private:
    ScoreEntryForm& form_;
};

}  // namespace lumor
