// One run of the windowed program: the ports on their real adapters, then splash, main
// window and goodbye window in turn, as the core's forms lead.
#pragma once

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/goodbye_form.h"
#include "app/main_form.h"
#include "app/program_windows.h"
#include "app/splash_form.h"
#include "core/app_ports.h"
#include "platform/alsa_midi_input.h"
#include "platform/mp3_encoder.h"
#include "platform/program_folder.h"
#include "platform/recording_midi.h"
#include "platform/scripted.h"
#include "platform/session_log.h"
#include "platform/single_instance.h"
#include "platform/sound_system.h"
#include "platform/virtual_clock.h"
#include "ui/long_jobs.h"
#include "ui/qt_dialogs.h"
#include "ui/timer_driver.h"

namespace lumor {

class SplashWindow;
class MainWindow;
class ScoreEntryWindow;
class EditorWindow;
class GoodbyeWindow;
class ScreenshotTour;

struct GuiOptions {
    std::optional<std::string> home;
    std::string soundFont;
    std::string logPath;
    std::string tourDir;  // hidden: saves a picture of each window and tab there, then ends
};

// Parses the arguments after the program name (Qt has taken its own). False with a
// message on a bad argument.
bool parseGuiArgs(int argc, char** argv, GuiOptions& out, std::string& error);

// Ending the program ends Qt's event loop; a request made before the loop runs is kept
// and honoured as soon as the start-up code looks.
class QtAppControl : public AppControl {
  public:
    void quit(int status) override;
    void doEvents() override {}
    void showGoodbye() override {
        if (onShowGoodbye) onShowGoodbye();
    }
    void openWindow(WindowId window) override {
        if (onOpenWindow) onOpenWindow(window);
    }
    void closeWindow(WindowId window) override {
        if (onCloseWindow) onCloseWindow(window);
    }
    // On a worker once the window runs its long jobs; at once before.
    void runLongJob(LongJob job) override {
        if (onLongJob)
            onLongJob(std::move(job));
        else
            AppControl::runLongJob(std::move(job));
    }
    const std::optional<int>& exitStatus() const { return status_; }
    std::function<void()> onShowGoodbye;
    std::function<void(WindowId)> onOpenWindow;
    std::function<void(WindowId)> onCloseWindow;
    std::function<void(LongJob)> onLongJob;

  private:
    std::optional<int> status_;
};

class GuiSession {
  public:
    explicit GuiSession(GuiOptions options);
    ~GuiSession();
    GuiSession(const GuiSession&) = delete;
    GuiSession& operator=(const GuiSession&) = delete;

    // Runs the program to its end; returns the process exit status. QApplication must exist.
    int run();

  private:
    bool ending() const { return app_.exitStatus().has_value(); }
    int finish(int status);
    void showMainWindow();
    void showGoodbye();
    // Another window of the program shows in place of the main window, and goes again.
    void openWindow(WindowId window);
    void closeWindow(WindowId window);
    void reportSoundFontProblem();
    // The windows shown re-read their forms (after a timer's tick or a long job's report).
    void syncMainWindow();
    void reportReady();
    // Opens the MIDI input port and starts its reader (nothing without a sequencer).
    void startMidiInput();

    GuiOptions options_;
    std::optional<long long> probeStart_;
    SteadyClock clock_;
    std::ofstream logFile_;
    std::unique_ptr<JsonLinesLog> log_;
    TimerQueue timers_{clock_};
    QtDialogs dialogs_;
    SeededRandom random_{std::nullopt};
    QtAppControl app_;
    LameMp3Encoders mp3_{app_};
    std::string fontProblem_;
    // The sound is only opened by the copy that keeps running; a refused second copy gets
    // stand-ins that play nothing.
    std::unique_ptr<SoundSystem> sound_;
    std::unique_ptr<RecordingMidiBackend> quietMidi_;
    std::unique_ptr<SilentEffects> quietEffects_;
    // The MIDI keyboard input, for the copy that keeps running and has a sequencer.
    std::unique_ptr<AlsaMidiInput> midiIn_;
    std::optional<Ports> ports_;
    SingleInstanceLock lock_;
    // Writes the default sound effects while the splash shows; joined before the main
    // window lists them.
    std::thread effectsWriter_;

    // Declared in the order they are built; they go in reverse: windows before their
    // forms, forms before the ports and the sound they use, the timer driver first.
    std::unique_ptr<SplashForm> splashForm_;
    std::unique_ptr<SplashWindow> splashWindow_;
    std::unique_ptr<MainForm> mainForm_;
    std::unique_ptr<ProgramWindows> windows_;
    std::unique_ptr<MainWindow> mainWindow_;
    std::unique_ptr<ScoreEntryWindow> scoreEntryWindow_;
    std::unique_ptr<EditorWindow> editorWindow_;
    // A closed window waits here until the event that closed it has returned.
    std::unique_ptr<QWidget> closedWindow_;
    std::unique_ptr<GoodbyeForm> goodbyeForm_;
    std::unique_ptr<GoodbyeWindow> goodbyeWindow_;
    std::unique_ptr<ScreenshotTour> tour_;
    std::unique_ptr<TimerDriver> driver_;
    // Goes first: its workers are stopped and waited for before anything they report to.
    std::unique_ptr<LongJobs> jobs_;
};

}  // namespace lumor
