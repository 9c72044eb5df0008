// The drum step sequencer's panel and the accompaniment clock step.
#pragma once

#include <string>

#include "accomp/chords.h"
#include "accomp/rhythm_file.h"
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

    // Parses the pattern text and applies it to the panel and the drum step table, or shows
    // the open error and changes nothing.
    void OpenJZwj();
    // Writes the panel's pattern to `path`, its title from the file name. A pattern whose
    // lists lack a choice is refused with the open error; a failed write is reported.
    void SaveJZwj(const std::string& path);
    // The score's rhythm choice: loads the whole of rhythm list entry `index` (0-based) and
    // selects it. False, with nothing loaded, when the list has no such entry.
    bool loadRhythm(int index);
    // The rhythm list goes away (the pointer moved over the rhythm panel).
    void hideRhythmList() { File1.visible = false; }
    // The panel's pattern as a file would hold it (no title).
    RhythmPattern panelPattern() const;
    // For rows 0..15, drum track k's slot gets the note of LblInst(k) and its message at
    // the rhythm volume.
    void setTrackInstrument(int k);

    ControlArray<CheckBox> BZA{"BZA", 17}, BZB{"BZB", 17}, BZC{"BZC", 17};
    ControlArray<ListBox> LblInst{"LblInst", 3};
    ListBox VsbVol{"VsbVol", true};
    ControlArray<OptionButton> Option1{"Option1", 3};
    CheckBox BzQd{"BzQd", "启动"};
    CheckBox Check5{"Check5"};
    Label tongbu{"tongbu", "自动同步"};
    Timer BZDS;
    Button Cmdcill{"Cmdcill", "保 存"};
    FileList File1{"File1"};
    TextBox Text2{"Text2"};
    // The text the last reader took from a rhythm file, parsed by OpenJZwj.
    std::string patternText;

  private:
    ControlArray<CheckBox>& row(int k) { return k == 0 ? BZA : k == 1 ? BZB : BZC; }
    const ControlArray<CheckBox>& row(int k) const { return k == 0 ? BZA : k == 1 ? BZB : BZC; }
    // The rhythm volume as a MIDI velocity: the number in VsbVol's text, held to 0..127.
    int rhythmVelocity() const;
    // The prepared note-on of drum track k at `velocity`; 0 when LblInst(k) has no choice.
    std::int32_t trackMessage(int k, int velocity) const;
    // The rhythm volume was chosen or typed: rows 0..lastDrumStep get the new velocity.
    void onVolume();
    // A time signature was chosen.
    void onMeter(int index);
    // The rhythm toggle was pressed or released.
    void onToggle();
    // One tick of the rhythm timer.
    void onRhythmTick();
    // Entry k of the rhythm list was clicked.
    void onListClick();
    void onSaveClick();
    // The last half of loading a pattern: rows 0..lastDrumStep from the lists and boxes.
    void rebuildSteps();
    void showOpenError();
    // Shows "k+1★name" and parses `text` as the pattern.
    void load(int index, std::string text);

    PartContext& c_;
    ChordPart& chords_;
};

}  // namespace lumor
