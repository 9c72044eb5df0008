// The three melody voices, the chord voices' instruments and volume, the key list
// and the MIDI device selector, with what each selector sends when it changes.
#pragma once

#include "core/controls.h"
#include "core/part_context.h"

namespace lumor {

class VoicesPart {
  public:
    explicit VoicesPart(PartContext& context);
    void registerControls(ControlRegistry& reg);

    // Fills the voices' instrument and volume selectors.
    void fillLists();
    // The voices' start-up values, in their order: instruments, volumes as shown, key C,
    // the velocities actually played, then the program changes of channels 0..5.
    void setStartupValues();
    // The voices' part of putting the main window back after the music editor: the
    // editor's default instruments and volumes, and key C.
    void restoreEditorDefaults();
    // Sends the programs of melody voices 0..2 and chord voices 1 and 2 (channels 3, 4).
    void resendPrograms();

    ControlArray<ListBox> ComSounds{"ComSounds", 3};
    ControlArray<ListBox> Zxlyl{"Zxlyl", 3};
    ControlArray<CheckBox> Check8{"Check8", 3};  // octave down
    ControlArray<CheckBox> Check3{"Check3", 3};  // vibrato
    ControlArray<Label> Label4{"Label4", 3, 1};  // "乐器一" … "乐器三"
    ListBox Combo1{"Combo1", true}, Combo2{"Combo2", true}, Combo3{"Combo3", true};
    ListBox HxYL{"HxYL", true};
    ListBox YD{"YD", true};
    ListBox ComDevies{"ComDevies"};
    Label deviceLabel{"Label9", "设 备"};

  private:
    void onInstrumentChosen(int v);
    void onVolumeChosen(int v, bool typed);
    void onChordInstrument(int channel, ListBox& list);
    void onDeviceChosen();
    void onKeyChosen();
    PartContext& c_;
};

// The volume texts of the voice and chord volume lists.
inline constexpr const char* kVolumeItems[7] = {"25", "40", "55", "70", "85", "100", "120"};

// The number in a list's or box's text, rounded half to even; 0 when it is not a number.
int numberInText(const std::string& text);
// 7500 / tempo rounded to the nearest integer, halves to even.
int tickMsForTempo(double tempo);

}  // namespace lumor
