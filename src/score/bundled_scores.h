// The scores the program brings with it: well-known melodies written in the score format,
// kept in the data folder's scores/ (data/scores/ in the source tree) and installed into
// "演奏记录/" so that a new user has something to open and hear.
#pragma once

#include <string>
#include <vector>

namespace lumor {

// The folder the bundled scores are kept in (absolute, ends with '/').
std::string bundledScoresFolder();

// The bundled score files' names ("小星星.txt" …), sorted.
std::vector<std::string> bundledScoreNames();

// Copies every bundled score into "演奏记录/" under the program folder when no file of its
// name is there; a user's file of the same name is never replaced.
void installBundledScores(const std::string& programFolder);

}  // namespace lumor
