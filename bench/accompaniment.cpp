// The accompaniment under the live clock: a three-minute take played on the main form
// (virtual time, a recording MIDI device) with automatic synchronisation on, the first
// rhythm pattern and all three chord voices running, a note key every half beat. It prints
// how long each tick of the live clock takes in the program's own code (the accompaniment
// step included: chord voices, drums, counters) and each key press, then renders the take
// offline through the built-in synthesizer, several times, as a real-time factor.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/main_form.h"
#include "app/startup.h"
#include "bench_program.h"
#include "measure.h"
#include "platform/offline_render.h"
#include "platform/recording_midi.h"
#include "platform/scripted.h"
#include "platform/soundfont.h"
#include "platform/virtual_clock.h"

using namespace lumor;
using Steady = std::chrono::steady_clock;

namespace {}  // namespace

int main() {
    const std::string folder = bench::makeProgramFolder("accomp");
    if (folder.empty()) return 1;

    VirtualClock clock;
    TimerQueue timers(clock);
    RecordingMidiBackend midi(clock);
    ScriptedDialogs dialogs;
    SilentEffects effects;
    SeededRandom random(1u);
    bench::BenchApp app;
    Ports ports{clock, timers, midi, dialogs, effects, random, app, nullptr, {folder, {}}};
    // The take's messages are kept for the render; room is made first, so that keeping
    // them costs the same at every tick.
    midi.sent.reserve(200000);
    MainForm form(ports);
    form.load();
    form.activate();

    // Every tick of the live clock is timed, with what it runs (the accompaniment step).
    bench::Timings ticks, keys;
    const auto tick = form.live.Timer1.onTimer;
    form.live.Timer1.onTimer = [&] {
        const auto t0 = Steady::now();
        tick();
        ticks.add(t0);
    };
    form.rhythm.Check5.userClick();
    form.controls.setFocus(&form.live.SFYXYZ);
    Control& keyboard = form.live.SFYXYZ;
    const int melody[] = {71, 71, 76, 76, 186, 186, 76, 75, 75, 74, 74, 72, 72, 71};
    const TimeUs halfBeat = TimeUs(4) * form.s.TickMs * 1000;
    const TimeUs length = TimeUs(180) * 1000 * 1000;
    for (int i = 0; clock.now() < length; ++i) {
        const int key = melody[i % std::size(melody)];
        auto t0 = Steady::now();
        keyboard.onKeyDown(key, 0);
        keys.add(t0);
        advanceVirtualTime(clock, timers, clock.now() + halfBeat / 2);
        t0 = Steady::now();
        keyboard.onKeyUp(key, 0);
        keys.add(t0);
        advanceVirtualTime(clock, timers, clock.now() + halfBeat - halfBeat / 2);
    }
    std::printf(
        "a 3-minute take at tempo 70 with synchronised rhythm (%s) and three chord voices:\n",
        form.rhythm.Text2.text.c_str());
    std::printf(
        "  %zu live-clock ticks: median %.1f us, p99 %.1f us, longest %.1f us (target < "
        "200 us)\n",
        ticks.us.size(), ticks.at(0.5), ticks.at(0.99), ticks.at(1.0));
    std::printf("  %zu key events: median %.1f us, p99 %.1f us, longest %.1f us\n", keys.us.size(),
                keys.at(0.5), keys.at(0.99), keys.at(1.0));
    std::printf("  %zu MIDI messages\n", midi.sent.size());

    const std::string wav = folder + "take.wav";
    for (const char* font : {kFluidR3Path, kTimGM6mbPath}) {
        if (checkSoundFont(font) != SoundFontFault::None) continue;
        bench::Runs factor;
        for (int run = 0; run < 3; ++run) {
            RenderOptions o;
            o.soundFont = font;
            std::string error;
            const auto t0 = Steady::now();
            if (!renderToWav(midi.sent, {}, o, wav, error)) {
                std::printf("  render failed: %s\n", error.c_str());
                break;
            }
            factor.add(180.0 / bench::secondsSince(t0));
        }
        std::printf("  offline render with %s: %s\n", font,
                    bench::summary(factor, "x real time", "%.1f").c_str());
    }
    std::filesystem::remove_all(folder);
    return 0;
}
