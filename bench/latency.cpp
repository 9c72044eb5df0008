// Key-to-sound latency inside the program: from a NoteOn call (through the MidiOut
// module on the sound system's backend), and from a key press on the main form, to the
// moment the audio callback takes the note-on from its queue.
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "app/main_form.h"
#include "app/startup.h"
#include "core/midi_out.h"
#include "platform/audio_engine.h"
#include "platform/scripted.h"
#include "platform/sound_system.h"
#include "platform/soundfont.h"
#include "platform/virtual_clock.h"

using namespace lumor;
using Steady = std::chrono::steady_clock;

namespace {

class BenchApp : public AppControl {
  public:
    void quit(int) override {}
    void doEvents() override {}
    void showGoodbye() override {}
};

// Runs the callback back to back on its own thread, as a device that never makes it
// wait would: what is left is the cost of the path itself.
class BackToBack {
  public:
    explicit BackToBack(AudioEngine& e)
        : thread_([this, &e] {
              std::vector<float> block(size_t(e.periodFrames()) * 2);
              while (!stop_.load(std::memory_order_relaxed))
                  e.render(block.data(), e.periodFrames());
          }) {}
    ~BackToBack() {
        stop_ = true;
        thread_.join();
    }

  private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

struct Figures {
    double median = 0, p99 = 0;
    int missed = 0;
};

// Times `trigger` until the callback has taken one more note-on; `after` tidies up.
Figures measure(AudioEngine& engine, int trials, const std::function<void()>& trigger,
                const std::function<void()>& after, bool spread) {
    std::vector<double> us;
    Figures f;
    for (int i = 0; i < trials; ++i) {
        // Real-time runs start at every phase of the period.
        if (spread) std::this_thread::sleep_for(std::chrono::microseconds(300 + (i * 7919) % 3000));
        const std::uint64_t before = engine.noteOnsTaken();
        const auto t0 = Steady::now();
        trigger();
        while (engine.noteOnsTaken() == before &&
               Steady::now() - t0 < std::chrono::milliseconds(100)) {
        }
        if (engine.noteOnsTaken() == before)
            ++f.missed;
        else
            us.push_back(std::chrono::duration<double, std::micro>(Steady::now() - t0).count());
        after();
        // Let the callback take every message of this trial before the next starts.
        std::this_thread::sleep_for(std::chrono::milliseconds(spread ? 8 : 1));
        if (f.missed > 3 && us.empty()) break;
    }
    if (us.empty()) return f;
    std::sort(us.begin(), us.end());
    f.median = us[us.size() / 2];
    f.p99 = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    return f;
}

void print(const char* what, const Figures& f) {
    if (f.median == 0) {
        std::printf("  %-44s no note\n", what);
        return;
    }
    std::printf("  %-44s median %8.1f us   p99 %8.1f us%s\n", what, f.median, f.p99,
                f.missed ? "   (some presses gave no note)" : "");
}

struct Rig {
    explicit Rig(const SoundOptions& o) : sound(clock, o) {
        const auto t0 = Steady::now();
        sound.startLoading();
        sound.waitLoaded(10000);
        loadMs = std::chrono::duration<double, std::milli>(Steady::now() - t0).count();
    }
    double loadMs = 0;
    SteadyClock clock;
    SoundSystem sound;
    TimerQueue timers{clock};
    ScriptedDialogs dialogs;
    SeededRandom random{1u};
    BenchApp app;
    Ports ports{clock, timers, sound.midi(), dialogs, sound.effects(), random, app, nullptr, {}};
};

// NoteOn through the MidiOut module.
Figures noteOnPath(Rig& rig, int trials, bool spread) {
    DrumStepTable drums;
    MidiOut midi(rig.ports, drums);
    midi.OpenMidiOut(-1);
    midi.ProgramChange(0, 0, 0);
    return measure(
        rig.sound.engine(), trials, [&] { midi.NoteOn(0, 60, 100); },
        [&] {
            midi.NoteOff(0, 60);
            midi.ControlChange(0, 120, 0);  // all sound off: no pile of releasing voices
        },
        spread);
}

// A note key pressed on the main form's focused control.
Figures keyPath(Rig& rig, const std::string& folder, int trials, bool spread) {
    rig.ports.env.programFolder = folder;
    MainForm form(rig.ports);
    form.load();
    form.activate();
    Control* focused = form.controls.focused();
    if (!focused || !focused->onKeyDown) return {};
    std::uint32_t handle = 0;
    rig.sound.midi().open(-1, handle);
    return measure(
        rig.sound.engine(), trials, [&] { focused->onKeyDown(71, 0); },
        [&] {
            if (focused->onKeyUp) focused->onKeyUp(71, 0);
            for (int ch = 0; ch < 3; ++ch)
                rig.sound.midi().shortMessage(handle, std::uint32_t(0xB0 + ch) | 120 << 8);
        },
        spread);
}

}  // namespace

int main() {
    std::string folder = (std::filesystem::temp_directory_path() / "lumor-latency-XXXXXX").string();
    if (!mkdtemp(folder.data())) return 1;
    folder += "/";
    std::filesystem::create_directories(folder + "演奏记录");
    std::filesystem::create_directories(folder + "音效");
    prepareProgramFiles(folder);
    const SoundFontChoice font = chooseSoundFont("", "");

    SoundOptions o;
    o.soundFont = font.path;
    std::printf("SoundFont %s, period %d frames (%.2f ms), messages applied one period behind\n",
                font.path.c_str(), o.periodFrames,
                o.periodFrames * 1000.0 / AudioEngine::kSampleRate);

    {
        o.runOutput = false;
        Rig rig(o);
        BackToBack audio(rig.sound.engine());
        std::printf("SoundFont loaded on the worker in %.0f ms\n", rig.loadMs);
        std::printf("callback running back to back (the cost of the path):\n");
        print("NoteOn -> taken by the callback", noteOnPath(rig, 5000, false));
        print("key press (G) -> note-on taken", keyPath(rig, folder, 2000, false));
    }
    {
        o.runOutput = true;
        o.audioDevice = false;
        Rig rig(o);
        std::printf("null device in real time (%s; includes waiting for the next period):\n",
                    rig.sound.usingNullDevice() ? "no sound card" : "sound card");
        print("NoteOn -> taken by the callback", noteOnPath(rig, 400, true));
        print("key press (G) -> note-on taken", keyPath(rig, folder, 400, true));
    }
    std::filesystem::remove_all(folder);
    return 0;
}
