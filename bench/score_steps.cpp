// The automatic performance's tick and step over scores of different lengths: the same
// phrase of quarter notes, as a short score and repeated to a megabyte, performed for three
// minutes of virtual time on the main form (a recording MIDI device). It prints how long
// each tick of the performance clock takes in the program's own code (the step that reads
// the next token included) and how long the start takes (the score box copied and
// upper-cased once). A tick should cost the same however long the score is.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "bench_program.h"
#include "measure.h"
#include "platform/recording_midi.h"
#include "platform/scripted.h"
#include "platform/virtual_clock.h"

using namespace lumor;
using Steady = std::chrono::steady_clock;

namespace {

struct Result {
    double startUs = 0;
    bench::Timings ticks;  // every tick
    bench::Timings steps;  // the ticks that read the next token
};

Result perform(const std::string& folder, const std::string& score) {
    VirtualClock clock;
    TimerQueue timers(clock);
    RecordingMidiBackend midi(clock);
    ScriptedDialogs dialogs;
    SilentEffects effects;
    SeededRandom random(1u);
    bench::BenchApp app;
    Ports ports{clock, timers, midi, dialogs, effects, random, app, nullptr, {folder, {}}};
    midi.sent.reserve(100000);
    MainForm form(ports);
    form.load();
    form.activate();
    form.performance.Text3.setText(score);

    Result r;
    const auto tick = form.performance.Timer3.onTimer;
    form.performance.Timer3.onTimer = [&] {
        const int readPos = form.performance.ReadPos;
        const auto t0 = Steady::now();
        tick();
        r.ticks.add(t0);
        if (form.performance.ReadPos != readPos) r.steps.add(t0);
    };
    const auto t0 = Steady::now();
    form.performance.Check10.userClick();
    r.startUs = std::chrono::duration<double, std::micro>(Steady::now() - t0).count();
    advanceVirtualTime(clock, timers, TimeUs(180) * 1000 * 1000);
    if (!dialogs.boxes.empty())
        std::printf("  unexpected box: %s\n", dialogs.boxes[0].text.c_str());
    return r;
}

}  // namespace

int main() {
    const std::string folder = bench::makeProgramFolder("steps");
    if (folder.empty()) return 1;

    const std::string phrase = "KC8KD8KE8KF8KG8KA8KB8HC8";
    std::string megabyte;
    while (megabyte.size() < (std::size_t(1) << 20)) megabyte += phrase;
    // Three minutes of quarter notes at tempo 70 is 210 notes: the short score holds them all.
    std::string shortScore;
    for (int i = 0; i < 27; ++i) shortScore += phrase;

    std::printf("3 minutes of quarter notes at tempo 70, ticks of the performance clock:\n");
    double medians[2] = {0, 0};
    int k = 0;
    for (const std::string* score : {&shortScore, &megabyte}) {
        Result r = perform(folder, *score);
        medians[k++] = r.steps.at(0.5);
        std::printf("  score of %7zu bytes: start %.1f us\n", score->size(), r.startUs);
        std::printf("    %4zu ticks: median %.2f us, p99 %.2f us, longest %.2f us\n",
                    r.ticks.us.size(), r.ticks.at(0.5), r.ticks.at(0.99), r.ticks.at(1.0));
        std::printf("    %4zu with a step: median %.2f us, p99 %.2f us, longest %.2f us\n",
                    r.steps.us.size(), r.steps.at(0.5), r.steps.at(0.99), r.steps.at(1.0));
    }
    std::printf("  median tick with a step, megabyte / short: %.2f (target: about 1)\n",
                medians[0] > 0 ? medians[1] / medians[0] : 0.0);
    std::filesystem::remove_all(folder);
    return 0;
}
