// The main window's export "导出": the score box performed as the audition toggle would
// perform it now (the window's tempo, key, instruments, chords, rhythm pattern and
// synchronisation) and written to a WAV file or a Standard MIDI File. The performance runs
// on a worker, in a program of its own on virtual time, from a snapshot of the window's
// settings; the window stays responsive and shows the export's progress.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "accomp/rhythm_file.h"
#include "core/controls.h"
#include "core/shared_state.h"

namespace lumor {

class MainForm;
struct ScoreOutputs;

// What a performance of the score box depends on, taken from the window at one moment.
struct ScoreSettings {
    std::string programFolder;
    std::string score;  // the score box
    std::string tempoText;
    int tempoPosition = -1;
    int keyPosition = 0;
    std::string keyText;
    struct Voice {
        int instrument = 0;  // position in the voice's instrument list (0 silent)
        std::string volumeText;
        int volumePosition = -1;
        int octaveDown = 0;  // the octave box's value
        int vibrato = 0;     // the vibrato box's value
    };
    std::array<Voice, 3> voices;
    std::array<int, 3> chordInstruments{};  // Combo1..Combo3 positions
    std::array<std::string, 3> chordInstrumentTexts;
    std::string chordVolumeText;
    int chordVolumePosition = -1;
    std::array<std::string, 3> chordTemplates;  // Text4, Text5, Text7 as shown
    std::array<std::string, 3> savedTemplates;  // their full copies (a 3/4 shows a part)
    std::string chordOrder;
    std::array<int, 3> lastChordCodes{};  // the code each chord voice sounded last
    RhythmPattern rhythm;                 // the rhythm panel as it stands
    std::string rhythmVolumeText;
    std::string rhythmName;  // Text2
    int synchronised = 0;    // Check5
    // Everything the controls above led to: the key base, the velocities, the octave
    // offsets, the drum step table, the chord tables and counters, the tick length.
    SharedState shared;
};

// The window's settings now.
ScoreSettings takeScoreSettings(const MainForm& form);

// Puts the settings into a freshly started form, as they were taken: the controls' values
// and the shared state they led to, without running the handlers again (their effects are
// in the state already). Only the MIDI programs and controllers that differ from the
// form's own are sent.
void applyScoreSettings(MainForm& form, const ScoreSettings& settings);

struct ScoreExport {
    enum class Outcome { Written, ScoreError, NoEnd, Failed, Stopped };
    Outcome outcome = Outcome::Written;
    std::string error;  // Failed: why, naming the file
};

// The worker's part: a program of its own on virtual time, started in the settings'
// program folder, takes the settings, performs the score box to its end and writes what it
// played. `progress` hears how far the WAV render has come and stops it by answering false.
ScoreExport exportScore(const ScoreSettings& settings, const ScoreOutputs& outputs,
                        const std::function<bool(double)>& progress);

// The export's controls on the main window, beside the score buttons.
class ScoreExportPart {
  public:
    explicit ScoreExportPart(MainForm& form);
    void registerControls(ControlRegistry& reg);

    Button DAOCHU{"DAOCHU", "导出"};
    // The export's progress, 0..100; shown while an export runs.
    Slider DCJD{"DCJD"};

  private:
    // DAOCHU: asks where to, then exports the score box as a long job.
    void DAOCHUClick();
    // The job has ended: the controls come back and the outcome is told.
    void exportEnded(const ScoreExport& result, const std::string& path);
    MainForm& f_;
};

}  // namespace lumor
