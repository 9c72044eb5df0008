// A MIDI keyboard plays the main window as its computer keys do. A note-on sounds its pitch
// through the live player's entry for a note key (the melody voices with their instruments,
// octave-down, vibrato and pan, the live clock, the synchronised accompaniment, the score
// writer), its velocity scaling each voice's volume; a note-off ends it as a key-up does, and
// the sustain pedal holds notes in release-mutes mode until it is let go. The settings tab
// lists the sources the input is connected to.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/controls.h"

namespace lumor {

class MainForm;

// Shown once, the first time a pitch that has no note code would have been written.
inline constexpr const char* kMidiPitchNotWritten = "乐谱不记升降音：这个音只发声，不写入乐谱";

class MidiKeyboard {
  public:
    explicit MidiKeyboard(MainForm& form);
    ~MidiKeyboard();
    MidiKeyboard(const MidiKeyboard&) = delete;
    MidiKeyboard& operator=(const MidiKeyboard&) = delete;
    void registerControls(ControlRegistry& reg);

    // The program's MIDI input plays the window from now on (it loads), or no more (it
    // unloads). Without an input nothing is attached.
    void attach();
    void detach();
    // One channel message (status | data1 << 8 | data2 << 16), on any channel.
    void message(std::uint32_t msg);
    // While another window shows in place of the main one, no note starts; notes that sound
    // still end.
    void setMainWindowShown(bool shown) { mainShown_ = shown; }

    // The connected sources (read-only: choosing one changes nothing).
    ListBox MidiPorts{"MidiPorts"};

  private:
    void noteOn(int note, int velocity);
    void noteOff(int note);
    void setPedal(bool down);
    // Every note that is down or held ends, and the pedal is let go.
    void releaseAll();
    // Ends note `note` as a key-up does. Its key is drawn up where it was drawn down, in
    // the key it was played in, even after a key change.
    void release(int note);
    // The note key whose code stands for semitone index `semitone`; 0 when no code does.
    int keyOfSemitone(int semitone) const;
    void showSources();

    std::array<bool, 128> down_{};
    std::array<bool, 128> held_{};    // let go while the pedal held it
    std::array<int, 128> drawnAt_{};  // the semitone each note's key was drawn at
    bool pedal_ = false;
    bool mainShown_ = true;
    bool toldNotWritten_ = false;
    std::vector<std::string> sources_;
    MainForm& f_;
};

}  // namespace lumor
