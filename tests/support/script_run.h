// Runs `lumor script` in-process on a script text with a fresh program folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumor::test {

struct ScriptRun {
    int status = 0;
    std::vector<std::string> lines;  // standard output, one JSON object each
    std::string err;
    // The [s,d1,d2] of every "midi" line, in order.
    std::vector<std::uint32_t> midi() const;
    // The first line that contains `needle`, or "".
    std::string find(const std::string& needle) const;
};
ScriptRun runScriptText(const std::string& script, const std::vector<std::string>& extraArgs = {},
                        const std::string& home = {});

}  // namespace lumor::test
