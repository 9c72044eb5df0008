// The drum step sequencer's panel and the accompaniment clock step.
#pragma once

#include "accomp/chords.h"
#include "core/controls.h"
#include "core/part_context.h"
#include "core/timers.h"

namespace lumor {

class RhythmPart {
  public:
    // The accompaniment step also steps the chord voices.
    RhythmPart(PartContext& context, ChordPart& chords);
    void registerControls(ControlRegistry& reg);

    // Sounds row drumStep of the drum step table (slots 0..4 that are on).
    void PlayDrumStep();
    // One accompaniment step: chord voices, drums, then the counters.
    void AdvanceAccompaniment();

    // Start-up: step boxes 1..16 placed at 13 × i and shown.
    void prepareStepBoxes();
    // Start-up colouring of the step boxes: red and yellow pairs, one beat each.
    void BZXS();
    // Points the rhythm list at the record folder's *.bin files and loads the first.
    void prepareRhythmList();

    ControlArray<CheckBox> BZA{"BZA", 17}, BZB{"BZB", 17}, BZC{"BZC", 17};
    ControlArray<ListBox> LblInst{"LblInst", 3};
    ListBox VsbVol{"VsbVol", true};
    ControlArray<OptionButton> Option1{"Option1", 3};
    CheckBox BzQd{"BzQd", "启动"};
    CheckBox Check5{"Check5"};
    Label tongbu{"tongbu", "自动同步"};
    Timer BZDS;
    Button Cmdcill{"Cmdcill", "保存"};
    FileList File1{"File1"};
    TextBox Text2{"Text2"};

  private:
    PartContext& c_;
    ChordPart& chords_;
};

}  // namespace lumor
