// Start-up time and memory of Lumor, for each SoundFont:
//  - headless: `lumor script` with an empty session rendered to a WAV file (the SoundFont is
//    loaded on a worker while the program starts), wall time and peak resident size;
//  - GUI on Qt's offscreen platform: process start to the first playable key (main window
//    activated and the SoundFont loaded), splash wait excluded, and peak resident size.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Run {
    double wallMs = 0;
    long maxRssKb = 0;
    int status = -1;
    std::string out;
};

Run spawn(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    int pipeFd[2];
    if (pipe(pipeFd) != 0) std::exit(1);
    const auto t0 = std::chrono::steady_clock::now();
    // The probe measures from this moment: the monotonic clock is the same in every process.
    const std::string probe =
        "LUMOR_PROBE_STARTUP=" +
        std::to_string(
            std::chrono::duration_cast<std::chrono::nanoseconds>(t0.time_since_epoch()).count());
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFd[1], 2);
        close(pipeFd[0]);
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        for (const auto& e : env)
            putenv(const_cast<char*>(e == "LUMOR_PROBE_STARTUP" ? probe.c_str() : e.c_str()));
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeFd[1]);
    Run r;
    char buf[4096];
    for (ssize_t n; (n = read(pipeFd[0], buf, sizeof buf)) > 0;) r.out.append(buf, size_t(n));
    close(pipeFd[0]);
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    r.wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    r.maxRssKb = ru.ru_maxrss;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main() {
    const std::string lumor = LUMOR_BINARY;
    const std::string home =
        (std::filesystem::temp_directory_path() / "lumor-bench-startup").string();
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    const std::string session = home + "/empty.script";
    std::FILE* f = std::fopen(session.c_str(), "w");
    std::fputs("show Form1\n", f);
    std::fclose(f);

    for (const char* font :
         {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2"}) {
        std::vector<double> headless, gui;
        long headlessRss = 0, guiRss = 0;
        std::string guiNote;
        for (int i = 0; i < 5; ++i) {
            Run h = spawn({lumor, "script", "--home", home, "--soundfont", font, "--wav",
                           home + "/out.wav", session});
            headless.push_back(h.wallMs);
            headlessRss = std::max(headlessRss, h.maxRssKb);
            Run g = spawn({lumor, "--home", home + "/gui", "--soundfont", font},
                          {"QT_QPA_PLATFORM=offscreen", "LUMOR_PROBE_STARTUP"});
            const size_t p = g.out.find("ready ");
            if (p != std::string::npos) {
                gui.push_back(std::atof(g.out.c_str() + p + 6));
                guiRss = std::max(guiRss, g.maxRssKb);
            } else {
                guiNote = "no ready line (status " + std::to_string(g.status) + ")";
            }
        }
        std::printf("%s\n", std::filesystem::path(font).filename().c_str());
        std::printf(
            "  headless session (start, load, 2 s tail rendered): median %.1f ms, peak RSS %.1f "
            "MB\n",
            median(headless), headlessRss / 1024.0);
        if (gui.empty())
            std::printf("  GUI offscreen: %s\n", guiNote.c_str());
        else
            std::printf(
                "  GUI offscreen, start to first playable key (splash wait excluded): median %.1f "
                "ms, "
                "peak RSS %.1f MB\n",
                median(gui), guiRss / 1024.0);
    }
    std::filesystem::remove_all(home);
    return 0;
}
