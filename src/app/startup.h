// What start-up puts into the program folder when it is missing.
#pragma once

#include <string>

namespace lumor {

// Creates lumor.ini with the default text, the default effects, the bundled scores and the
// splash picture when they are missing, and the default rhythm patterns when the record
// folder holds none; nothing that exists is rewritten.
void prepareProgramFiles(const std::string& programFolder);

}  // namespace lumor
