// A score performed by a program without a window, as the audition toggle performs it,
// to its end on virtual time; then what it played written as sound or as a MIDI file.
// `lumor render` and the window's export both go this way.
#pragma once

#include <functional>
#include <string>

#include "app/headless_program.h"

namespace lumor {

// A performance that has not ended after this much playing never will (a count of 0, or
// a note after "JP" without a count, lasts until someone stops it).
inline constexpr TimeUs kLongestPerformanceUs = 30LL * 60 * 1'000'000;

struct ScorePerformance {
    enum class End {
        Finished,    // "TZ" or the end of the text
        ScoreError,  // text that is no token: the score error's message was shown
        NoEnd,       // still playing after the longest time; stopped there
    };
    End end = End::Finished;
    // The 1-based read position the score error stopped at.
    int errorPosition = 0;
    // Virtual time from the press of the toggle to the end.
    TimeUs playedUs = 0;
};

// Presses the audition toggle of the program's main form and moves virtual time on until
// the performance no longer plays, or until `longest` has passed (the performance is then
// stopped, as a user would stop it).
ScorePerformance performScoreBox(HeadlessProgram& program, TimeUs longest = kLongestPerformanceUs);

// Where a performance goes: a WAV file, a Standard MIDI File, or both.
struct ScoreOutputs {
    std::string wavPath;
    std::string midiPath;
    std::string soundFont;  // for the WAV file
};

// Writes what the program played to the outputs. `progress` hears how far the WAV render
// has come (0..1) and may stop it by answering false. False, with the reason naming the
// file, when an output cannot be written; nothing this call wrote is then left behind.
bool writeScoreOutputs(const HeadlessProgram& program, const ScoreOutputs& outputs,
                       const std::function<bool(double)>& progress, std::string& error);

}  // namespace lumor
