// Key-to-sound latency, two ways:
//  - key to sound as a person hears it: from the key press on the main form, or the NoteOn
//    call through the MidiOut module (as a key's handler sends it, promptly, and as a timer's
//    handler sends it, on the clock), to the first sample of the note in the output stream,
//    found by tapping the output; the null device runs in real time, so this is what the
//    program adds before a sound card's own buffer. A timer's note should stay exactly one
//    period behind its send, plus the wait for its 64-frame step; a key's note should start
//    at the first step of the next period;
//  - the cost of the code path: from the same calls to the moment the audio callback takes
//    the note-on from its queue, with the callback running back to back.
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "app/main_form.h"
#include "app/startup.h"
#include "bench_program.h"
#include "core/midi_out.h"
#include "platform/audio_engine.h"
#include "platform/scripted.h"
#include "platform/sound_system.h"
#include "platform/soundfont.h"
#include "platform/virtual_clock.h"

using namespace lumor;
using Steady = std::chrono::steady_clock;

namespace {

// Presses of each real-time way: the wait for a period's start is spread evenly over the
// period, so the median of a few hundred would still move by a tenth of a millisecond.
constexpr int kPresses = 1000;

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

// Watches the output for the first sample that is not silent once armed: the moment the
// callback hands its block on, plus the sample's place in the block.
class FirstSound : public AudioTap {
  public:
    void arm() {
        heardNs_.store(0, std::memory_order_relaxed);
        armed_.store(true, std::memory_order_release);
    }
    std::optional<Steady::time_point> heard() const {
        const std::int64_t ns = heardNs_.load(std::memory_order_acquire);
        if (ns == 0) return std::nullopt;
        return Steady::time_point(std::chrono::nanoseconds(ns));
    }
    void tapBlock(const float* block, int frames) override {
        if (!armed_.load(std::memory_order_acquire)) return;
        for (int i = 0; i < frames * 2; ++i) {
            if (block[i] == 0.0f) continue;
            const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                         Steady::now().time_since_epoch())
                                         .count();
            armed_.store(false, std::memory_order_relaxed);
            heardNs_.store(now + std::int64_t(i / 2) * 1'000'000'000 / AudioEngine::kSampleRate,
                           std::memory_order_release);
            return;
        }
    }

  private:
    std::atomic<bool> armed_{false};
    std::atomic<std::int64_t> heardNs_{0};
};

struct Figures {
    std::vector<double> us;  // sorted
    int missed = 0;
};

// One way of making a note and of telling when it has arrived.
struct Trial {
    std::function<void()> trigger, after;
    std::function<void()> arm;
    std::function<std::optional<Steady::time_point>()> arrived;
    // When the note was sent, for a trigger that waits before it sends (a timer's).
    std::function<Steady::time_point()> sentAt;
};

Figures measure(const Trial& trial, int trials, bool spread) {
    Figures f;
    for (int i = 0; i < trials; ++i) {
        // Real-time runs start at every phase of the period.
        if (spread) std::this_thread::sleep_for(std::chrono::microseconds(300 + (i * 7919) % 3000));
        trial.arm();
        auto t0 = Steady::now();
        trial.trigger();
        if (trial.sentAt) t0 = trial.sentAt();
        std::optional<Steady::time_point> end;
        while (!(end = trial.arrived()) && Steady::now() - t0 < std::chrono::milliseconds(100)) {
        }
        if (end)
            f.us.push_back(std::chrono::duration<double, std::micro>(*end - t0).count());
        else
            ++f.missed;
        trial.after();
        // Let the callback apply the silencing before the next trial starts.
        std::this_thread::sleep_for(std::chrono::milliseconds(spread ? 8 : 1));
        if (f.missed > 3 && f.us.empty()) break;
    }
    std::sort(f.us.begin(), f.us.end());
    return f;
}

void print(const char* what, const Figures& f) {
    if (f.us.empty()) {
        std::printf("  %-40s no note\n", what);
        return;
    }
    const auto& v = f.us;
    std::printf("  %-40s min %7.1f  median %7.1f  p99 %7.1f  max %7.1f us (%zu presses)%s\n", what,
                v.front(), v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 99 / 100)],
                v.back(), v.size(), f.missed ? "  (some presses gave no note)" : "");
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
    bench::BenchApp app;
    Ports ports{clock, timers, sound.midi(), dialogs, sound.effects(), random, app, nullptr, {}};
};

// How a trial tells the note has arrived: taken by the callback, or heard in the output.
void watchTaken(Trial& t, AudioEngine& engine) {
    auto before = std::make_shared<std::uint64_t>(0);
    t.arm = [&engine, before] { *before = engine.noteOnsTaken(); };
    t.arrived = [&engine, before]() -> std::optional<Steady::time_point> {
        if (engine.noteOnsTaken() == *before) return std::nullopt;
        return Steady::now();
    };
}

void watchHeard(Trial& t, FirstSound& tap) {
    t.arm = [&tap] { tap.arm(); };
    t.arrived = [&tap] { return tap.heard(); };
}

// How the note of a NoteOn trial is sent.
enum class Sender { Clock, Key, Timer };

// NoteOn through the MidiOut module: on the clock (as nothing a person did sends it), in a
// key's handler, or in a timer's handler that the queue runs as the window's timer driver
// does, at its deadline.
Figures noteOnPath(Rig& rig, Sender sender, int trials, bool spread, FirstSound* tap) {
    DrumStepTable drums;
    MidiOut midi(rig.ports, drums);
    midi.OpenMidiOut(-1);
    midi.ProgramChange(0, 0, 0);
    Timer timer(rig.timers, 1);
    Steady::time_point sent;
    timer.onTimer = [&] {
        sent = Steady::now();
        midi.NoteOn(0, 60, 100);
        timer.stop();
    };
    Trial t;
    switch (sender) {
        case Sender::Clock:
            t.trigger = [&] { midi.NoteOn(0, 60, 100); };
            break;
        case Sender::Key:
            t.trigger = [&] {
                MidiOut::PromptScope key(midi);
                midi.NoteOn(0, 60, 100);
            };
            break;
        case Sender::Timer:
            t.trigger = [&] {
                timer.start();
                while (timer.enabled()) rig.timers.runDue(rig.clock.now());
            };
            t.sentAt = [&] { return sent; };
            break;
    }
    t.after = [&] {
        midi.NoteOff(0, 60);
        midi.ControlChange(0, 120, 0);  // all sound off: no pile of releasing voices
    };
    if (tap)
        watchHeard(t, *tap);
    else
        watchTaken(t, rig.sound.engine());
    return measure(t, trials, spread);
}

// A note key pressed on the main form's focused control.
Figures keyPath(Rig& rig, const std::string& folder, int trials, bool spread, FirstSound* tap) {
    rig.ports.env.programFolder = folder;
    MainForm form(rig.ports);
    form.load();
    form.activate();
    Control* focused = form.controls.focused();
    if (!focused || !focused->onKeyDown) return {};
    std::uint32_t handle = 0;
    rig.sound.midi().open(-1, handle);
    Trial t;
    t.trigger = [&] { focused->onKeyDown(71, 0); };
    t.after = [&] {
        if (focused->onKeyUp) focused->onKeyUp(71, 0);
        for (int ch = 0; ch < 3; ++ch)
            rig.sound.midi().shortMessage(handle, std::uint32_t(0xB0 + ch) | 120 << 8);
    };
    if (tap)
        watchHeard(t, *tap);
    else
        watchTaken(t, rig.sound.engine());
    return measure(t, trials, spread);
}

}  // namespace

int main() {
    const std::string folder = bench::makeProgramFolder("latency");
    if (folder.empty()) return 1;
    const SoundFontChoice font = chooseSoundFont("", "");

    SoundOptions o;
    o.soundFont = font.path;
    // Dry, so that the output between two notes is exact silence and the first sample of
    // a note stands out; chorus and reverb do not change when a note starts.
    o.chorusAndReverb = false;
    std::printf(
        "SoundFont %s, period %d frames (%.2f ms); a key's messages are applied at the first "
        "64-frame step of the next period, a timer's one period behind, at the next 64-frame "
        "step\n",
        font.path.c_str(), o.periodFrames, o.periodFrames * 1000.0 / AudioEngine::kSampleRate);
    {
        o.runOutput = true;
        o.audioDevice = false;
        Rig rig(o);
        FirstSound tap;
        rig.sound.engine().setTap(&tap);
        std::printf(
            "key to sound: to the first sample of the note in the output stream (null device "
            "in real time%s; a sound card adds its own buffer):\n",
            rig.sound.usingNullDevice() ? "" : ", but a sound card opened");
        print("key press (G) -> first sample", keyPath(rig, folder, kPresses, true, &tap));
        print("NoteOn in a key's handler -> first sample",
              noteOnPath(rig, Sender::Key, kPresses, true, &tap));
        const Figures timer = noteOnPath(rig, Sender::Timer, kPresses, true, &tap);
        print("NoteOn in a timer's handler -> first sample", timer);
        print("NoteOn on the clock -> first sample",
              noteOnPath(rig, Sender::Clock, kPresses, true, &tap));
        if (!timer.us.empty()) {
            // One period, then the wait for the step (under 64 frames), then the attack.
            const double periodUs = o.periodFrames * 1e6 / AudioEngine::kSampleRate;
            const double stepUs = kStepFrames * 1e6 / AudioEngine::kSampleRate;
            const auto outside = std::count_if(timer.us.begin(), timer.us.end(), [&](double us) {
                return us < periodUs || us > periodUs + stepUs + 200;
            });
            std::printf(
                "  a timer's note minus one period: %.1f .. %.1f us (the step is %.1f us); %zu "
                "of %zu outside one period + one step + 200 us\n",
                timer.us.front() - periodUs, timer.us.back() - periodUs, stepUs, size_t(outside),
                timer.us.size());
        }
        rig.sound.engine().setTap(nullptr);
    }
    {
        o.runOutput = false;
        Rig rig(o);
        BackToBack audio(rig.sound.engine());
        std::printf("the cost of the code path (callback running back to back, no waiting):\n");
        print("NoteOn -> note-on taken by the callback",
              noteOnPath(rig, Sender::Clock, 5000, false, nullptr));
        print("key press (G) -> note-on taken", keyPath(rig, folder, 2000, false, nullptr));
        std::printf("SoundFont loaded on the worker in %.0f ms\n", rig.loadMs);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
