// The main window "Lumor电子琴201801" as a form: the shared state, the MIDI module and
// the parts that own the window's controls, composed in one place.
#pragma once

#include <string>

#include "accomp/chords.h"
#include "accomp/rhythm.h"
#include "app/score_export.h"
#include "app/shell.h"
#include "core/app_ports.h"
#include "core/controls.h"
#include "core/midi_out.h"
#include "core/part_context.h"
#include "core/shared_state.h"
#include "core/voices.h"
#include "perform/live_player.h"
#include "perform/midi_keyboard.h"
#include "perform/mouse_play.h"
#include "perform/shortcuts.h"
#include "recorder/recorder_panel.h"
#include "score/performance.h"
#include "score/score_files.h"

namespace lumor {

// The window's size in pixels (compact mode changes it).
struct FormGeometry {
    int width = kNormalWidthTwips / kTwipsPerPixel;
    int height = kNormalHeightTwips / kTwipsPerPixel;
};

class MainForm {
  public:
    explicit MainForm(Ports& ports);
    MainForm(const MainForm&) = delete;
    MainForm& operator=(const MainForm&) = delete;

    // Window events.
    void load();
    // Every activation: at start and whenever the user comes back from another window
    // of the program (the music editor, the score entry window).
    void activate();
    // The window closes (its close box, or the exit button): closes the MIDI and media
    // devices, stops the window's timers and shows the goodbye window. Runs once; a
    // later call does nothing.
    void unload();
    bool unloaded() const { return unloaded_; }
    // A click on the window's free area: compact size and back.
    void clickFreeArea() { shell.toggleCompactMode(); }

    // Enables the keyboard button and the editor button.
    void YXYZ();
    // Shows a text in the information label.
    void showInfo(const std::string& text) { shell.XSWB.caption = text; }
    // Puts the main window's voices, key, tempo and drums back after the music editor has
    // used the channels and the drum step table.
    void RestoreMainVoices();
    // Stops what plays on the window's clocks (the performance, the rhythm, the chord
    // audition, the live clock) before the music editor takes the shared counters and the
    // drum step table over.
    void stopClocks();

    Ports& ports;
    SharedState s;
    MidiOut midi;
    // What the window's parts are built from.
    PartContext context;
    // Every control and timer of the window, by name.
    ControlRegistry controls;
    FormGeometry geometry;

    // The parts, each built after those it uses. The live player, the MIDI keyboard, the
    // shortcuts, mouse play, the shell and the export are the window's hub and hold the whole
    // form.
    VoicesPart voices;
    MousePlay mouse;
    ChordPart chords;
    RhythmPart rhythm;
    PerformancePart performance;
    ScoreFilesPart scoreFiles;
    RecorderPanel recorder;
    LivePlayer live;
    MidiKeyboard midiKeyboard;
    ShortcutsPart shortcuts;
    ShellPart shell;
    ScoreExportPart scoreExport;

    bool activatedOnce = false;
    std::string scoreBackup;
    // The folder the score and rhythm file dialogs open in (kept in the shared state, where
    // the rhythm panel reads it).
    std::string& fileDialogFolder = s.fileDialogFolder;

  private:
    void runActivation();
    // The one-time initialisation at the first activation.
    void QDCSH();
    // Fills every instrument, percussion and volume selector of the window.
    void fillLists();
    // The chord accompaniment's random set-up (the same as its button "随机").
    void chordSetUp();
    // Stops the player and closes the media device ("stop NOWMUSIC", then both forms of
    // closing it, so that it is closed for certain).
    void closeMedia();
    bool unloaded_ = false;
};

}  // namespace lumor
