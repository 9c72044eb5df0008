// The live instrument: the keyboard button SFYXYZ (key-down dispatch, release, focus and
// click), the live clock Timer1 with its tick display Text9 and tick routine JpYzJs, and
// the live writer that turns the performance into a score.
#pragma once

#include <array>

#include "core/controls.h"
#include "core/timers.h"
#include "score/live_writer.h"

namespace lumor {

class MainForm;

class LivePlayer {
  public:
    explicit LivePlayer(MainForm& form);
    void registerControls(ControlRegistry& reg);

    // Key-down of SFYXYZ: Shift toggles synchronisation, any other key goes through the
    // key map once per press (auto-repeats are ignored).
    void keyDown(int vk, int shift);
    // Key-up of SFYXYZ: the key may be pressed again; a note ends here in release-mutes mode.
    void keyUp(int vk, int shift);
    // Space: stops notes, clocks, rhythm, performance and recorder, and closes the take.
    void stopAll();
    // The live clock's tick routine, run when the tick display changes.
    void JpYzJs();
    // The melody voices take the instruments of preset row n (1..13) and their programs,
    // as a function key does before it shows its caption.
    void applyPresetInstruments(int n);
    // Semitone index `semitone` played as note key `key` plays it. Key 0, which no key has,
    // plays a pitch without a note code: it shows no key text and is not written. A
    // `velocity` of 1..127 (a MIDI keyboard's touch) scales each voice's volume, 0 plays
    // the voices at their own.
    void playPitch(int semitone, int key, int velocity);
    // The end of semitone `semitone`, as the key-up of its key.
    void releasePitch(int semitone);

    Button SFYXYZ{"SFYXYZ", "键"};
    TextBox Text9{"Text9", "0"};            // tick display of the live clock
    Timer Timer1;                           // the live clock, one tick per eighth of a beat
    CheckBox Check1{"Check1", "抬手静音"};  // release-mutes

    std::array<bool, 256> keyIsDown{};
    int lastNoteKey = 0;
    std::array<int, 256> noteOfKey{};
    LiveWriter writer;

  private:
    void dispatch(int vk);
    void toggleSync();
    void playPreset(int n);
    void rest();
    void pickChordInstrument(int vk);
    void changeKey(int vk);
    void playKeypadDrum(int digit);
    // Keypad + (start) and - (stop).
    void startOrStop(bool start);
    void playNote(int vk);
    // Note-offs of semitone `semitone` on the three melody voices, at base `keyBase`.
    void melodyNoteOffs(int keyBase, int semitone);
    // drumStep, chordStep and TickInEvent to 0, chordBar to 1.
    // The counters and both tick displays back to the start of a take.
    void restartTake();
    void restartAccompanimentCounters();
    MainForm& f_;
};

}  // namespace lumor
