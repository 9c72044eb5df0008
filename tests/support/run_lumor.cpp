/*
 * Runs the program as a child process without any display settings and returns its exit code with
 * everything it wrote to both output streams.
 */
#include "support/run_lumor.h"

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "support/temp_folder.h"

namespace lumor::test {

Outcome runLumor(const std::vector<std::string>& args) {
    TempFolder tmp;
    const std::string out = tmp.path() + "out", err = tmp.path() + "err";
    const pid_t pid = fork();
    if (pid == 0) {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("QT_QPA_PLATFORM");
        if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(127);
        std::vector<char*> argv;
        std::string binary = LUMOR_BINARY;
        argv.push_back(binary.data());
        std::vector<std::string> copy = args;
        // execv takes writable char pointers, so they point into a copy that outlives the call.
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by signal becomes 128 plus its number, so signal 11 gives 139.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), readAll(out),
            readAll(err)};
}

}  // namespace lumor::test
