// Start-up time and memory of Lumor against the `fluidsynth` command loading the same
// SoundFont, for each Debian SoundFont. Every side runs with SDL's dummy audio driver
// (there is no sound card here, and it spares the command its slow probing), several
// times in turn:
//  - ready to play: Lumor's GUI on Qt's offscreen platform from process start to the first
//    playable key (main window active and the SoundFont loaded; the splash's wait left
//    out), against the command from process start to its shell's first prompt (SoundFont
//    loaded and audio running);
//  - start to exit: a headless `lumor script` session with nothing in it rendered to a WAV
//    file (start, load, render, exit), against the command from start to the end of its
//    `quit`;
//  - with each, the process's peak memory (its largest resident set, VmHWM) run by run;
//  - a newly chosen instrument: the time the live synthesizer takes to read a preset's samples
//    at its program change (from the page cache), for every program of the SoundFont.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "measure.h"
#include "platform/builtin_synth.h"
#include "platform/sample_pages.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    double readyMs = -1;  // -1: never ready
    double exitMs = 0;
    long maxRssKb = 0;
    int status = -1;
};

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Starts `args` with SDL's dummy audio driver and `env`, its stdin and stdout (and, with
// `stderrToOut`, its stderr) on pipes. `ready` looks at what it printed so far and gives
// the time it was ready (ms since start) or -1; once ready, `input` is written to it.
template <class Ready>
Run spawn(const std::vector<std::string>& args, std::vector<std::string> env, bool stderrToOut,
          const std::string& input, Ready ready) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) std::exit(1);
    env.push_back("SDL_AUDIODRIVER=dummy");
    const auto t0 = Clock::now();
    // The GUI's probe measures from this moment: the monotonic clock is the same in every
    // process.
    const std::string probe =
        "LUMOR_PROBE_STARTUP=" +
        std::to_string(
            std::chrono::duration_cast<std::chrono::nanoseconds>(t0.time_since_epoch()).count());
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(out[1], stderrToOut ? 2 : 1);
        dup2(devnull, stderrToOut ? 1 : 2);
        close(in[1]);
        close(out[0]);
        for (const auto& e : env)
            putenv(const_cast<char*>(e == "LUMOR_PROBE_STARTUP" ? probe.c_str() : e.c_str()));
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    Run r;
    std::string printed;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) {
        printed.append(buf, size_t(n));
        if (r.readyMs < 0 && (r.readyMs = ready(printed, msSince(t0))) >= 0 && !input.empty() &&
            write(in[1], input.data(), input.size()) < 0)
            break;
    }
    close(in[1]);
    close(out[0]);
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    r.exitMs = msSince(t0);
    r.maxRssKb = ru.ru_maxrss;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

struct Side {
    explicit Side(const char* n) : name(n) {}
    const char* name;
    lumor::bench::Runs ms;
    lumor::bench::Runs peakMb;
    std::string problem;
    void add(const Run& r, double ms_) {
        if (r.status != 0 || ms_ < 0) {
            problem = "failed (status " + std::to_string(r.status) + ")";
            return;
        }
        ms.add(ms_);
        peakMb.add(double(r.maxRssKb) / 1024.0);
    }
    void print() const {
        if (!problem.empty() || ms.empty()) {
            std::printf("    %-34s %s\n", name, problem.empty() ? "no run" : problem.c_str());
            return;
        }
        std::printf("    %-34s %s\n", name, lumor::bench::summary(ms, "ms", "%.0f").c_str());
        std::printf("    %-34s %s\n", "  peak memory (VmHWM)",
                    lumor::bench::summary(peakMb, "MB", "%.1f").c_str());
    }
};

void printRatio(const char* what, const Side& ours, const Side& theirs) {
    if (ours.ms.values.size() != theirs.ms.values.size() || ours.ms.empty()) return;
    lumor::bench::Runs ratio;  // run by run: the sides ran one after the other
    for (size_t i = 0; i < ours.ms.values.size(); ++i)
        ratio.add(ours.ms.values[i] / theirs.ms.values[i]);
    std::printf("    %-34s %s\n", what, lumor::bench::summary(ratio, "").c_str());
}

// Every program of bank 0 pinned and let go in turn on a synthesizer holding its samples on
// demand, as a program change pins it on the window thread.
void printPinning(const std::string& font) {
    lumor::SynthConfig config;
    config.soundFont = font;
    config.samplesOnDemand = true;
    std::string problem;
    const auto synth = lumor::BuiltinSynth::create(config, problem);
    lumor::SamplePages* pages = synth ? synth->samplePages() : nullptr;
    if (!pages) return;
    lumor::bench::Runs ms, mb;
    for (int program = 0; program < 128; ++program) {
        if (!pages->hasPreset(0, program)) continue;
        const auto t0 = Clock::now();
        pages->pin(0, program);
        ms.add(msSince(t0));
        mb.add(double(pages->residentBytes()) / (1 << 20));
        pages->unpin(0, program);
    }
    std::printf("  a newly chosen instrument's samples read at its program change:\n");
    std::printf("    %-34s %s\n", "time", lumor::bench::summary(ms, "ms").c_str());
    std::printf("    %-34s %s\n", "samples read", lumor::bench::summary(mb, "MB").c_str());
}

}  // namespace

int main() {
    const std::string lumor = LUMOR_BINARY;
    const int runs = 7;
    const std::string home =
        (std::filesystem::temp_directory_path() / "lumor-bench-startup").string();
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    const std::string session = home + "/empty.script";
    std::FILE* f = std::fopen(session.c_str(), "w");
    std::fputs("show Form1\n", f);
    std::fclose(f);
    // The GUI's first start writes its program folder; time the starts after it.
    spawn({lumor, "--home", home + "/gui"}, {"QT_QPA_PLATFORM=offscreen", "LUMOR_PROBE_STARTUP"},
          true, "", [](const std::string&, double) { return -1.0; });

    std::printf("%d runs of each side, in turn, with SDL_AUDIODRIVER=dummy\n", runs);
    for (const char* font :
         {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2"}) {
        Side gui("Lumor GUI, start to first key");
        Side promptReady("fluidsynth, start to first prompt");
        Side headless("lumor script, start to exit");
        Side commandExit("fluidsynth, start to quit's exit");
        for (int i = 0; i < runs; ++i) {
            const Run c = spawn({"fluidsynth", "-n", "-q", "-a", "sdl2", "-g", "0.5", font}, {},
                                false, "quit\n", [](const std::string& out, double ms) {
                                    return out.find("> ") != std::string::npos ? ms : -1.0;
                                });
            promptReady.add(c, c.readyMs);
            commandExit.add(c, c.exitMs);
            const Run h = spawn({lumor, "script", "--home", home, "--soundfont", font, "--wav",
                                 home + "/out.wav", session},
                                {}, true, "", [](const std::string&, double) { return -1.0; });
            headless.add(h, h.exitMs);
            const Run g = spawn({lumor, "--home", home + "/gui", "--soundfont", font},
                                {"QT_QPA_PLATFORM=offscreen", "LUMOR_PROBE_STARTUP"}, true, "",
                                [](const std::string& out, double) {
                                    const size_t p = out.find("ready ");
                                    return p != std::string::npos && out.find('\n', p) != out.npos
                                               ? std::atof(out.c_str() + p + 6)
                                               : -1.0;
                                });
            gui.add(g, g.readyMs);
        }
        std::printf("%s\n", std::filesystem::path(font).filename().c_str());
        std::printf("  ready to play:\n");
        gui.print();
        promptReady.print();
        printRatio("Lumor / fluidsynth:", gui, promptReady);
        std::printf("  start to exit:\n");
        headless.print();
        commandExit.print();
        printRatio("Lumor / fluidsynth:", headless, commandExit);
        printPinning(font);
    }
    std::filesystem::remove_all(home);
    return 0;
}
