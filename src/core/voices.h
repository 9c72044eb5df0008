// The three melody voices, the chord voices' instruments and volume, the key list
// and the MIDI device selector, with what each selector sends when it changes.
#pragma once

#include "core/controls.h"

namespace lumor {

class MainForm;

class VoicesPart {
  public:
    explicit VoicesPart(MainForm& form);
    void registerControls(ControlRegistry& reg);

    // Fills every instrument and percussion selector of the main window.
    void fillLists();
    // The start-up values, in their order.
    void setStartupValues();
    // Puts the main window's voices back after the music editor used the channels.
    void RestoreMainVoices();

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
    MainForm& f_;
};

// The number in a list's or box's text, rounded half to even; 0 when it is not a number.
int numberInText(const std::string& text);
// 7500 / tempo rounded to the nearest integer, halves to even.
int tickMsForTempo(double tempo);

}  // namespace lumor
