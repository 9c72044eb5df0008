/*
 * Plays the score box of a windowless program on virtual time, then writes what was played as WAV,
 * MIDI or both. performScoreBox steps the clock from one timer deadline to the next;
 * writeScoreOutputs reads the same program afterwards, so it must be called second.
 */
#include "app/score_render.h"

#include <cstdio>

namespace lumor {

namespace {
// What the performance shows when it meets text that is no token.
constexpr const char* kScoreErrorText = "乐谱中出现错误，请修改！";
}  // namespace

ScorePerformance performScoreBox(HeadlessProgram& program, TimeUs longest) {
    PerformancePart& performance = program.form().performance;
    // Only messages added after this point count as this performance's own.
    const size_t boxesBefore = program.dialogs().boxes.size();
    const TimeUs start = program.clock().now();
    performance.Check10.setValue(1);
    ScorePerformance result;
    // Timer by timer, so that the program stops exactly where the performance ends.
    while (performance.state() == PerformanceState::Playing) {
        const TimeUs next = program.timers().nextDeadline();
        // A negative deadline means that no timer is pending, so nothing could move the
        // performance on.
        if (next < 0) break;
        // A timer due 31 minutes after the start, with a limit of 30, does not run: the clock
        // stops exactly at the limit and the toggle is released.
        if (next - start > longest) {
            program.advanceTo(start + longest);
            performance.Check10.setValue(0);
            result.end = ScorePerformance::End::NoEnd;
            break;
        }
        program.advanceTo(next);
    }
    result.playedUs = program.clock().now() - start;
    const auto& boxes = program.dialogs().boxes;
    // The error is recognised by its exact text, so kScoreErrorText must match the message the
    // performance shows.
    for (size_t i = boxesBefore; i < boxes.size(); ++i)
        if (boxes[i].text == kScoreErrorText) {
            result.end = ScorePerformance::End::ScoreError;
            result.errorPosition = performance.ReadPos;
        }
    return result;
}

bool writeScoreOutputs(const HeadlessProgram& program, const ScoreOutputs& outputs,
                       const std::function<bool(double)>& progress, std::string& error) {
    if (!outputs.wavPath.empty()) {
        RenderOptions options;
        options.soundFont = outputs.soundFont;
        options.progress = progress;
        if (!program.writeWav(options, outputs.wavPath, error)) return false;
    }
    if (!outputs.midiPath.empty() && !program.writeMidi(outputs.midiPath, error)) {
        // Both or neither.
        if (!outputs.wavPath.empty()) std::remove(outputs.wavPath.c_str());
        return false;
    }
    return true;
}

}  // namespace lumor
