// What the benchmarks that run the program in-process share: a stand-in for the running
// program and its ports, a fresh program folder, the thread's CPU time, and timings of many
// short calls.
#pragma once

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/app_ports.h"
#include "core/ports.h"
#include "core/timers.h"
#include "platform/recording_midi.h"
#include "platform/scripted.h"
#include "platform/virtual_clock.h"

namespace lumor::bench {

// The running program as a benchmark has it: nothing to end, no other window.
class BenchApp : public AppControl {
  public:
    void quit(int) override {}
    void doEvents() override {}
    void showGoodbye() override {}
    void openWindow(WindowId) override {}
    void closeWindow(WindowId) override {}
};

// The program's ports on stand-ins: virtual time, a MIDI device that records what it is sent,
// dialogs answered from a queue, no sound effects, a fixed seed; `folder` the program folder.
struct StandInPorts {
    explicit StandInPorts(const std::string& folder) { ports.env.programFolder = folder; }
    VirtualClock clock;
    TimerQueue timers{clock};
    RecordingMidiBackend midi{clock};
    ScriptedDialogs dialogs;
    SilentEffects effects;
    SeededRandom random{1u};
    BenchApp app;
    Ports ports{clock, timers, midi, dialogs, effects, random, app, nullptr, {}};
};

// The calling thread's own CPU time, in microseconds.
inline double threadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// A fresh program folder under the temporary folder, with its sub-folders and the files a
// first start installs; empty when it cannot be made. The caller removes it.
inline std::string makeProgramFolder(const char* tag) {
    std::string folder =
        (std::filesystem::temp_directory_path() / (std::string("lumor-") + tag + "-XXXXXX"))
            .string();
    if (!mkdtemp(folder.data())) return {};
    folder += "/";
    std::filesystem::create_directories(folder + "演奏记录");
    std::filesystem::create_directories(folder + "音效");
    prepareProgramFiles(folder);
    return folder;
}

// Durations of many calls, in microseconds, read back as quantiles.
struct Timings {
    using Steady = std::chrono::steady_clock;
    std::vector<double> us;
    void add(Steady::time_point t0) {
        us.push_back(std::chrono::duration<double, std::micro>(Steady::now() - t0).count());
    }
    double at(double q) {
        std::sort(us.begin(), us.end());
        return us.empty() ? 0 : us[std::min(us.size() - 1, size_t(q * double(us.size())))];
    }
};

}  // namespace lumor::bench
