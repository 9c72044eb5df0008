// `lumor demo`: performs the bundled score 小星星 with its chords and rhythm and renders it to
// 演奏记录/demo.wav in the program folder.
#pragma once

#include <iosfwd>

namespace lumor {

int runDemo(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace lumor
