// The set of ports one running program is built with.
#pragma once

#include <functional>
#include <string>

#include "core/media_ports.h"
#include "core/ports.h"
#include "core/timers.h"

namespace lumor {

inline constexpr const char* kProgramCaption = "Lumor电子琴201801";
// The folder of scores, rhythm patterns and recordings, under the program folder.
inline constexpr const char* kRecordFolderName = "演奏记录/";

// A local date and time, as the clock line shows it.
struct WallTime {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
};

// What the program needs to know about where it runs.
struct Environment {
    std::string programFolder;  // absolute, ends with '/'
    std::string soundFontNote;  // non-empty: a message about the SoundFont to show once
    // The built-in synthesizer's SoundFont file, which an export renders with; empty: none.
    std::string soundFontPath = {};
    // The addresses of the two web buttons (our own settings, lumor.conf).
    std::string demoUrl = {};
    std::string soundFontUrl = {};
    // The local date and time; empty: the system's.
    std::function<WallTime()> wallClock = {};
};

struct Ports {
    Clock& clock;
    TimerQueue& timers;
    MidiBackend& midi;
    Dialogs& dialogs;
    EffectsPlayer& effects;
    Random& random;
    AppControl& app;
    EventLog* log = nullptr;
    Environment env;
    // The multimedia device and the MP3 encoders; without them (a program that plays no
    // media) every command fails and no encoder can be made.
    MediaDevice* media = nullptr;
    Mp3Encoders* mp3 = nullptr;
    // MIDI input (a keyboard on the ALSA sequencer, or a session's script); none: the program
    // hears no MIDI.
    MidiInput* midiIn = nullptr;

    // A message box, recorded in the log.
    void messageBox(const std::string& caption, const std::string& text, BoxIcon icon,
                    int timeoutMs) {
        if (log) log->box(caption, text, timeoutMs);
        dialogs.messageBox(caption, text, icon, timeoutMs);
    }
    // Plays an effect file given relative to the program folder ("音效/拍手1.wav").
    void playEffect(const std::string& relativePath) {
        if (log) log->effect(relativePath);
        effects.play(env.programFolder + relativePath);
    }
    void stopEffect() {
        if (log) log->effect(std::nullopt);
        effects.stop();
    }
};

}  // namespace lumor
