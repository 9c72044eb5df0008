// What writing the score costs while playing: a headless session (`lumor script`, run
// in-process) of N key events on the middle register, once in sustain mode (every note is
// written into the score box) and once in release-mutes mode (nothing is written). The
// time of a session is everything the program does for its events: the key handlers, the
// MIDI log, the score box. Writing costs the same per note however long the score grows,
// so sustain mode stays within 2x of release-mutes at every N.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "cli/script.h"

using namespace lumor;

namespace {

// Discards what it is given (the session's JSON Lines).
class NullBuffer : public std::streambuf {
  protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// N key events: presses and releases of G H J K L in turn, 40 ms apart.
std::string session(int events, bool releaseMutes) {
    std::string s = "focus SFYXYZ\n";
    if (releaseMutes) s += "click Check1\nfocus SFYXYZ\n";
    const int keys[5] = {71, 72, 74, 75, 76};
    for (int i = 0; i < events; ++i) {
        const int key = keys[(i / 2) % 5];
        s += (i % 2 == 0 ? "down " : "up ") + std::to_string(key) + "\nwait 20\n";
    }
    return s;
}

// Seconds for one run of the session.
double runOnce(const std::string& script, const std::string& home) {
    ScriptOptions o;
    o.home = home;
    o.seed = 1;
    std::istringstream in(script);
    NullBuffer nothing;
    std::ostream out(&nothing), err(&nothing);
    const auto t0 = std::chrono::steady_clock::now();
    const int status = runScript(o, in, out, err);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (status != 0) std::fprintf(stderr, "the session ended with status %d\n", status);
    return s;
}

struct Figures {
    double min, median, max;
};

Figures measure(int events, bool releaseMutes, const std::string& home, int runs) {
    const std::string script = session(events, releaseMutes);
    std::vector<double> t;
    for (int r = 0; r < runs; ++r) t.push_back(runOnce(script, home));
    std::sort(t.begin(), t.end());
    return {t.front(), t[t.size() / 2], t.back()};
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::string home = (std::filesystem::temp_directory_path() / "lumor-writing-XXXXXX").string();
    if (!mkdtemp(home.data())) return 1;
    home += "/";
    std::printf("headless session of N key events (presses and releases, 20 ms apart), %d runs:\n",
                runs);
    std::printf("%10s  %-14s %9s %9s %9s\n", "N", "mode", "min s", "median s", "max s");
    for (int events : {100000, 1000000}) {
        const Figures sustain = measure(events, false, home, runs);
        const Figures mutes = measure(events, true, home, runs);
        std::printf("%10d  %-14s %9.3f %9.3f %9.3f\n", events, "sustain", sustain.min,
                    sustain.median, sustain.max);
        std::printf("%10d  %-14s %9.3f %9.3f %9.3f\n", events, "release-mutes", mutes.min,
                    mutes.median, mutes.max);
        std::printf("%10d  sustain / release-mutes (medians): %.2f\n", events,
                    sustain.median / mutes.median);
    }
    std::filesystem::remove_all(home);
    return 0;
}
