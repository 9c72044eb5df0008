/*
 * Runs a script in the test's own process, with string streams in place of standard input, output
 * and error, and keeps the output as separate lines. The two lookups search those lines as plain
 * text, without parsing the JSON.
 */
#include "support/script_run.h"

#include <cstdio>
#include <sstream>

#include "cli/script.h"
#include "support/midi_matchers.h"
#include "support/temp_folder.h"

namespace lumor::test {

std::vector<std::uint32_t> ScriptRun::midi() const {
    std::vector<std::uint32_t> out;
    for (const auto& l : lines) {
        const size_t p = l.find("\"midi\":[");
        if (p == std::string::npos) continue;
        int s = 0, a = 0, b = 0;
        // The text searched for is 8 characters long, so p + 8 is where the first number starts:
        // in {"midi":[144,60,100]} p is 1 and reading begins at 144.
        if (std::sscanf(l.c_str() + p + 8, "%d,%d,%d", &s, &a, &b) == 3)
            out.push_back(msg(s, a, b));
    }
    return out;
}

std::string ScriptRun::find(const std::string& needle) const {
    for (const auto& l : lines)
        if (l.find(needle) != std::string::npos) return l;
    return {};
}

ScriptRun runScriptText(const std::string& script, const std::vector<std::string>& extraArgs,
                        const std::string& home) {
    TempFolder tmp;
    ScriptOptions o;
    std::vector<std::string> args = extraArgs;
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    std::string error;
    ScriptRun run;
    if (!parseScriptArgs(int(argv.size()), argv.data(), o, error)) {
        run.status = 2;
        run.err = error;
        return run;
    }
    // tmp is removed on return, so a test that looks at the files afterwards has to pass its own
    // home.
    if (!o.home) o.home = home.empty() ? tmp.path() : home;
    o.scriptPath.clear();
    std::istringstream in(script);
    std::ostringstream out, err;
    run.status = runScript(o, in, out, err);
    run.err = err.str();
    std::istringstream lines(out.str());
    for (std::string l; std::getline(lines, l);) run.lines.push_back(l);
    return run;
}

}  // namespace lumor::test
