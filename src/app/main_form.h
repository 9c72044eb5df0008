// The main window "Lumor电子琴201801" as a form: the shared state, the MIDI module and
// the parts that own the window's controls, composed in one place.
#pragma once

#include <string>

#include "accomp/chords.h"
#include "accomp/rhythm.h"
#include "app/shell.h"
#include "core/app_ports.h"
#include "core/controls.h"
#include "core/midi_out.h"
#include "core/shared_state.h"
#include "core/voices.h"
#include "perform/live_player.h"
#include "perform/mouse_play.h"
#include "perform/shortcuts.h"
#include "recorder/recorder_panel.h"
#include "score/performance.h"

namespace lumor {

// The window's size in pixels and whether it is in compact mode.
struct FormGeometry {
    int width = 986;
    int height = 370;
};

class MainForm {
public:
    explicit MainForm(Ports& ports);
    MainForm(const MainForm&) = delete;
    MainForm& operator=(const MainForm&) = delete;

    // Window events.
    void load();
    void activate();
    void unload();

    // Enables the keyboard button and the editor button.
    void YXYZ();
    // Shows a text in the information label.
    void showInfo(const std::string& text) { shell.XSWB.caption = text; }

    Ports& ports;
    SharedState s;
    MidiOut midi;
    ControlRegistry controls;
    FormGeometry geometry;

    VoicesPart voices;
    LivePlayer live;
    PerformancePart performance;
    ShortcutsPart shortcuts;
    MousePlay mouse;
    RhythmPart rhythm;
    ChordPart chords;
    RecorderPanel recorder;
    ShellPart shell;

    bool activatedOnce = false;
    std::string scoreBackup;

private:
    void QDCSH();
};

}  // namespace lumor
