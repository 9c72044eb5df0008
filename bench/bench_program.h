// What the benchmarks that run the program in-process share: a stand-in for the running
// program, a fresh program folder, and timings of many short calls.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/ports.h"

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
