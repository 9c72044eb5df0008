// What the core asks of the outside world. Each port has a production adapter
// (platform/ or ui/) and a test double (platform/ or tests/support/).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lumor {

// Time in microseconds since start-up. Virtual in tests and offline rendering,
// the steady clock in the live program.
using TimeUs = std::int64_t;

class Clock {
  public:
    virtual ~Clock() = default;
    virtual TimeUs now() const = 0;
};

// A MIDI output device driver, in the shape the MidiOut module expects of the system:
// id -1 is the default device (the built-in synthesizer), ids 0..count-1 the others.
// Every call returns 0 on success or an error code that errorText() can explain.
class MidiBackend {
  public:
    virtual ~MidiBackend() = default;
    virtual int deviceCount() = 0;
    virtual int deviceName(int id, std::string& name) = 0;
    virtual int open(int id, std::uint32_t& handle) = 0;
    virtual int close(std::uint32_t handle) = 0;
    // msg is packed status | data1 << 8 | data2 << 16. The device plays it on the clock: a
    // fixed latency after it was sent, so that messages keep their exact distances.
    virtual int shortMessage(std::uint32_t handle, std::uint32_t msg) = 0;
    // The same for an event a person makes (a key, the mouse, a MIDI keyboard): played as
    // soon as the device can, without waiting out that latency. A device that plays every
    // message at once takes both alike.
    virtual int promptMessage(std::uint32_t handle, std::uint32_t msg) {
        return shortMessage(handle, msg);
    }
    virtual std::string errorText(int code) = 0;
};

// MIDI input: keyboards and other sources the program listens to. Complete channel
// messages (packed as MidiBackend::shortMessage takes them) reach `onMessage`, and a change
// of the connected sources reaches `onSourcesChanged`, both on the window thread; the form
// that plays the input sets them and clears them again when it goes.
class MidiInput {
  public:
    virtual ~MidiInput() = default;
    // The connected sources, as "client name: port name".
    virtual std::vector<std::string> sources() const = 0;

    std::function<void(std::uint32_t msg)> onMessage;
    std::function<void()> onSourcesChanged;
};

enum class BoxIcon { None, Information, Warning, Error, Question };

struct FileDialogRequest {
    std::string title;
    std::string filter;      // "描述|*.txt|..." as the program shows it
    std::string initialDir;  // absolute
    std::string defaultName;
    bool save = false;
};

// Message boxes, file dialogs, the input box and the desktop's web opener.
class Dialogs {
  public:
    virtual ~Dialogs() = default;
    // Shows a box with an OK button; timeoutMs > 0 closes it by itself.
    virtual void messageBox(const std::string& caption, const std::string& text, BoxIcon icon,
                            int timeoutMs) = 0;
    // Returns the chosen absolute path, or nothing when cancelled.
    virtual std::optional<std::string> fileDialog(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                                const std::string& defaultText) = 0;
    // Opens a web address in the desktop's browser; false when that failed.
    virtual bool openUrl(const std::string& url) = 0;
};

// Plays wave sound effects asynchronously; a new one cuts off the one playing.
class EffectsPlayer {
  public:
    virtual ~EffectsPlayer() = default;
    // path is absolute; a missing or unreadable file plays nothing.
    virtual void play(const std::string& path) = 0;
    virtual void stop() = 0;
};

// The program's random numbers, as a uniform draw in [0, 1).
class Random {
  public:
    virtual ~Random() = default;
    virtual double next() = 0;
    // Reseed from the clock (a no-op when a fixed seed was given).
    virtual void reseedFromClock() = 0;
};

// The JSON Lines record of what the program did, written by the headless session
// and by the GUI's --log option. Every record carries "t" in milliseconds.
class EventLog {
  public:
    virtual ~EventLog() = default;
    virtual void midi(std::uint32_t msg) = 0;
    virtual void box(const std::string& caption, const std::string& text, int timeoutMs) = 0;
    virtual void effect(const std::optional<std::string>& relativePath) = 0;
    virtual void exit(int status) = 0;
    // A command string the multimedia device was sent ("play NOWMUSIC").
    virtual void mci(const std::string& command) = 0;
    // A ready-made JSON object with "t" added in front (used by "show").
    virtual void raw(const std::string& jsonWithoutTime) = 0;
};

// A long job (an export) that runs away from the window thread. `work` gets a reporter of
// its progress (0..1), which answers false once the program wants the job to stop; the
// reports reach `progress`, and the end `done`, on the window thread.
struct LongJob {
    std::function<void(const std::function<bool(double)>& report)> work;
    std::function<void(double fraction)> progress;
    std::function<void()> done;
};

// The program's windows besides the main one; each is shown in place of the main window.
enum class WindowId { ScoreEntry, Editor };

// The running program itself: ending it, letting pending window messages run, and showing
// its other windows.
class AppControl {
  public:
    virtual ~AppControl() = default;
    virtual void quit(int status) = 0;
    virtual void doEvents() = 0;
    // Show the goodbye window (the front end ends the program from there).
    virtual void showGoodbye() = 0;
    // Opens a window of the program and hides the main window.
    virtual void openWindow(WindowId window) = 0;
    // Closes that window; the main window shows again and is activated.
    virtual void closeWindow(WindowId window) = 0;
    // Runs a long job. The window runs its work on a worker thread; this default runs it
    // to its end at once on the calling thread, as a session on virtual time wants.
    virtual void runLongJob(LongJob job) {
        job.work([&job](double fraction) {
            if (job.progress) job.progress(fraction);
            return true;
        });
        if (job.done) job.done();
    }
};

}  // namespace lumor
