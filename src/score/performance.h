// The score box, the automatic performance toggle and timer, and the tempo selector.
#pragma once

#include <functional>

#include "accomp/rhythm.h"
#include "core/controls.h"
#include "core/part_context.h"
#include "core/timers.h"

namespace lumor {

class PerformancePart {
  public:
    PerformancePart(PartContext& context, RhythmPart& rhythm);
    void registerControls(ControlRegistry& reg);

    // Fills the tempo list (40, 45 … 130).
    void fillTempoList();
    // TickMs from the tempo in SD's text. False, with TickMs kept, when the text does not
    // read as a tempo 40..140.
    bool tickLengthFromSelector();

    TextBox Text3{"Text3"};               // the score box
    TextBox Text10{"Text10", "0"};        // tick display of the performance clock
    CheckBox Check10{"Check10", "试听"};  // audition toggle
    Timer Timer3;
    ListBox SD{"SD", true};  // tempo
    // Runs when a tempo is taken: the window gives the new tick length to its live clock.
    std::function<void()> onTickLength;

  private:
    // SD: a tempo chosen. The tick length goes to the clocks that follow the tempo.
    void SDClick();
    // SD: leaving the selector. A typed tempo outside 40..140 gives way to the one in force.
    void SDLostFocus();
    PartContext& c_;
    RhythmPart& rhythm_;
};

}  // namespace lumor
