// A score file as the main window's "打开" (Yuepu(2)) reads it: chosen, read, its lines joined
// into the score box and performed at once. The performance runs on virtual time until it
// ends (the end of the text, "TZ", a score error) or fifteen seconds have passed.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "app/startup.h"
#include "fuzz_check.h"
#include "fuzz_program.h"
#include "scratch_folder.h"

using namespace lumor;

namespace {

constexpr int kLongestPerformanceMs = 15000;
constexpr int kStepMs = 500;

struct ScoreRun {
    fuzz::ScratchFolder folder{"score_reader"};
    std::unique_ptr<fuzz::FuzzProgram> program;

    ScoreRun() {
        const std::string home = folder.path() + "home/";
        prepareProgramFiles(home);
        program = std::make_unique<fuzz::FuzzProgram>(home);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One program for every input: each score opened stops the one before, as opening score
    // after score does.
    static ScoreRun run;
    fuzz::FuzzProgram& p = *run.program;
    p.midi.sent.clear();
    p.dialogs.boxes.clear();
    p.dialogs.fileRequests.clear();
    p.effects.played.clear();

    const std::string path = run.folder.put("score.txt", data, size);
    p.clickWithFile(p.form.controls, "Yuepu(2)", path);
    PerformancePart& performance = p.form.performance;
    for (int ms = 0; ms < kLongestPerformanceMs && performance.state() == PerformanceState::Playing;
         ms += kStepMs)
        p.wait(kStepMs);
    fuzz::check(performance.ReadPos >= 1, "the read position stays in the score");
    return 0;
}
