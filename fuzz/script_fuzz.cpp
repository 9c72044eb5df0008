// `lumor script`: one session fed the input as its script lines, in a program folder of its
// own. A run is kept short and inside the target's folder: at most 200 lines, a minute of
// virtual time in all (a longer wait is cut to what is left), and every answer to a dialog
// is a name in the working folder (a '/' in it becomes '_'), so no script reaches a file
// outside. Each session finds the folders as the first one did.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "app/startup.h"
#include "cli/command_line.h"
#include "cli/script.h"
#include "folder_snapshot.h"
#include "fuzz_check.h"
#include "platform/program_folder.h"
#include "scratch_folder.h"

using namespace lumor;

namespace {

constexpr int kMostLines = 200;
constexpr long long kMostWaitMs = 60000;

// The input as a bounded script.
std::string boundedScript(std::string_view input) {
    std::string script;
    long long waitLeft = kMostWaitMs;
    int lines = 0;
    std::size_t start = 0;
    while (start < input.size() && lines < kMostLines) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        std::string line(input.substr(start, end - start));
        start = end + 1;
        ++lines;
        // Split as the session splits it: the line end's CR dropped, words between blanks.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string verb, n, extra;
        words >> verb;
        if (verb == "wait") {
            words >> n;
            long long ms = 0;
            if (parseInteger(n, ms) && ms >= 0 && !(words >> extra)) {
                ms = std::min(ms, waitLeft);
                waitLeft -= ms;
                line = "wait " + std::to_string(ms);
            }
        } else if (verb == "answer") {
            std::replace(line.begin(), line.end(), '/', '_');
        }
        script += line;
        script += '\n';
    }
    return script;
}

// The program folder as start-up prepares it, put back before each input; the working folder,
// where the answers' names land, emptied.
struct ScriptRun {
    fuzz::ScratchFolder folder{"script"};
    std::string home = folder.path() + "home/";
    std::unique_ptr<fuzz::FolderSnapshot> prepared;

    ScriptRun() {
        const ProgramFolder made = prepareProgramFolder(home);
        fuzz::check(made.error.empty(), "the program folder can be made");
        prepareProgramFiles(made.path);
        prepared = std::make_unique<fuzz::FolderSnapshot>(home, folder.path() + "prepared");
        folder.empty("work");
        fuzz::check(::chdir((folder.path() + "work").c_str()) == 0,
                    "the working folder is the target's");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ScriptRun run;
    run.prepared->restore();
    run.folder.empty("work");
    ScriptOptions options;
    options.home = run.home;
    options.seed = 1u;
    // No SoundFont: a session that exports or saves a take renders nothing, quickly.
    options.soundFont = run.folder.path() + "none.sf2";
    std::istringstream in(
        boundedScript(std::string_view(reinterpret_cast<const char*>(data), size)));
    std::ostringstream out, err;
    const int status = runScript(options, in, out, err);
    fuzz::check(status >= 0, "a session ends with a status");
    return 0;
}
