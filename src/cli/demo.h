// `lumor demo`: renders the bundled demo session to 演奏记录/demo.wav in the program folder.
#pragma once

#include <iosfwd>

namespace lumor {

int runDemo(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace lumor
