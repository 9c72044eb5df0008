// The score box, the automatic performance toggle and timer, and the tempo selector.
#pragma once

#include "core/controls.h"
#include "core/timers.h"

namespace lumor {

class MainForm;

class PerformancePart {
public:
    explicit PerformancePart(MainForm& form);
    void registerControls(ControlRegistry& reg);

    // Fills the tempo list (40, 45 … 130).
    void fillTempoList();

    TextBox Text3{"Text3"};    // the score box
    TextBox Text10{"Text10", "0"};  // tick display of the performance clock
    CheckBox Check10{"Check10", "试听"};  // audition toggle
    Timer Timer3;
    ListBox SD{"SD", true};    // tempo

private:
    MainForm& f_;
};

}  // namespace lumor
