// The program without a window: the main form on stand-ins for the ports (virtual time, a
// MIDI device that records what it is sent with the times, dialogs answered from a queue,
// sound effects kept with their times, the media device and MP3 encoders on the session's own
// clock, takes rendered from what the session played). `lumor script`, `lumor render` and the
// window's export each run one, and render what it played afterwards.
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/goodbye_form.h"
#include "app/main_form.h"
#include "app/program_windows.h"
#include "core/app_ports.h"
#include "core/timers.h"
#include "platform/media_device.h"
#include "platform/mp3_encoder.h"
#include "platform/offline_render.h"
#include "platform/recording_midi.h"
#include "platform/scripted.h"
#include "platform/session_log.h"
#include "platform/session_media.h"
#include "platform/virtual_clock.h"

namespace lumor {

// Effects asked for while the program runs, with their times, for rendering.
class TimedEffects : public EffectsPlayer {
  public:
    explicit TimedEffects(const Clock& c) : clock_(c) {}
    void play(const std::string& path) override { events.push_back({clock_.now(), path}); }
    void stop() override { events.push_back({clock_.now(), {}}); }
    std::vector<TimedEffect> events;

  private:
    const Clock& clock_;
};

// The running program without a window: its end is recorded when it happens, and the
// goodbye window, once shown, ends it by its timer. Long jobs run at once (the default).
class HeadlessApp : public AppControl {
  public:
    void quit(int status) override {
        if (exitStatus) return;
        exitStatus = status;
        if (log) log->exit(status);
    }
    void doEvents() override {}
    void showGoodbye() override {
        if (goodbye || !ports) return;
        goodbye = std::make_unique<GoodbyeForm>(*ports);
        goodbye->load();
    }
    // The other windows are their forms alone; the main window's stay reachable.
    void openWindow(WindowId window) override {
        if (windows) windows->open(window);
    }
    void closeWindow(WindowId window) override {
        if (windows) windows->close(window);
    }
    std::optional<int> exitStatus;
    EventLog* log = nullptr;
    Ports* ports = nullptr;
    ProgramWindows* windows = nullptr;
    std::unique_ptr<GoodbyeForm> goodbye;
};

class HeadlessProgram {
  public:
    // `seed`: a fixed seed for the program's random choices (none follows the clock).
    // `logOut`: where the JSON Lines record of what the program does goes (none: nowhere).
    HeadlessProgram(std::optional<unsigned> seed, std::ostream* logOut);
    HeadlessProgram(const HeadlessProgram&) = delete;
    HeadlessProgram& operator=(const HeadlessProgram&) = delete;

    // What the program knows of where it runs (the program folder first); set before start.
    Environment& env() { return ports_.env; }
    // Builds the main form and the other windows' host, then loads and activates the main
    // form, as the program's start does.
    void start();

    MainForm& form() const { return *form_; }
    ProgramWindows& windows() const { return *windows_; }
    EventLog* log() { return log_.get(); }
    Ports& ports() { return ports_; }
    VirtualClock& clock() { return clock_; }
    TimerQueue& timers() { return timers_; }
    ScriptedDialogs& dialogs() { return dialogs_; }
    HeadlessApp& app() { return app_; }
    const std::vector<TimedMidi>& sent() const { return midi_.sent; }
    const std::vector<TimedEffect>& effects() const { return effects_.events; }

    // Moves virtual time on to `target`, running every timer that falls due.
    void advanceTo(TimeUs target) { advanceVirtualTime(clock_, timers_, target); }
    // Moves virtual time on to the next timer's deadline and runs what is due there. False
    // when no timer is armed.
    bool advanceToNextTimer();

    // What the program played, as a Standard MIDI File or rendered to a WAV file. False,
    // with the reason naming the file, when it cannot be written (or the SoundFont used).
    bool writeMidi(const std::string& path, std::string& error) const;
    bool writeWav(const RenderOptions& options, const std::string& path, std::string& error) const;
    // The same sound as writeWav renders with the session's SoundFont, from time `from` to
    // `to`, as a take of the recorder holds it.
    bool renderStretch(TimeUs from, TimeUs to, const PcmSink& sink, std::string& error) const;

  private:
    VirtualClock clock_;
    std::unique_ptr<JsonLinesLog> log_;
    TimerQueue timers_{clock_};
    RecordingMidiBackend midi_{clock_};
    ScriptedDialogs dialogs_;
    TimedEffects effects_{clock_};
    SessionMp3Encoders mp3_{timers_};
    SessionMedia media_{clock_,
                        [this](TimeUs from, TimeUs to, const PcmSink& sink, std::string& error) {
                            return renderStretch(from, to, sink, error);
                        }};
    MediaCommandDevice mediaDevice_{media_};
    SeededRandom random_;
    HeadlessApp app_;
    Ports ports_;
    std::unique_ptr<MainForm> form_;
    std::unique_ptr<ProgramWindows> windows_;
};

}  // namespace lumor
