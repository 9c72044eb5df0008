// The headless session: `lumor script`. Runs the program's start-up, then reads
// events one a line and prints what the program did as JSON Lines.
#pragma once

#include <iosfwd>
#include <string>

#include "cli/command_line.h"

namespace lumor {

struct ScriptOptions : HeadlessOptions {
    std::string scriptPath;  // empty or "-": standard input
};

// Parses the arguments after "script". False with a message on a bad argument.
bool parseScriptArgs(int argc, char** argv, ScriptOptions& out, std::string& error);

// Returns the process exit status: 0, the program's own exit status, or 2 for a bad script.
int runScript(const ScriptOptions& options, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace lumor
