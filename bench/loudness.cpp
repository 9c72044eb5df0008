// Loudness and clipping of what the program writes: the bundled demo as `lumor demo`
// renders it, and dense three-minute sessions rendered offline with each SoundFont.
// A clipped sample is a 16-bit sample at full scale (|s| >= 32767). Loudness is the RMS
// over the 400 ms windows that are not silent (above -70 dBFS), so the length of the
// tail does not change it.
//
// Usage: bench_loudness [LUMOR_BINARY]: with another build's binary, only the demo as that
// build renders it (to compare before and after a change).
#include <sndfile.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "measure.h"
#include "pieces.h"
#include "platform/offline_render.h"
#include "platform/soundfont.h"

using namespace lumor;

namespace {

struct Figures {
    double seconds = 0;
    double peakDb = -200;
    double rmsDb = -200;
    long clipped = 0;
    long samples = 0;
};

double toDb(double v) { return v > 0 ? 20 * std::log10(v) : -200; }

Figures measure(const std::string& path) {
    Figures f;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return f;
    std::vector<short> s(size_t(info.frames) * size_t(info.channels));
    sf_readf_short(file, s.data(), info.frames);
    sf_close(file);
    f.seconds = double(info.frames) / info.samplerate;
    f.samples = long(s.size());
    int peak = 0;
    for (short v : s) {
        const int a = std::abs(int(v));
        peak = std::max(peak, a);
        if (a >= 32767) ++f.clipped;
    }
    f.peakDb = toDb(peak / 32768.0);
    const size_t window = size_t(info.samplerate) * 2 / 5 * size_t(info.channels);
    double sum = 0;
    size_t counted = 0;
    for (size_t start = 0; start + window <= s.size(); start += window) {
        double w = 0;
        for (size_t i = start; i < start + window; ++i) w += double(s[i]) * s[i];
        if (toDb(std::sqrt(w / double(window)) / 32768.0) > -70) {
            sum += w;
            counted += window;
        }
    }
    if (counted) f.rmsDb = toDb(std::sqrt(sum / double(counted)) / 32768.0);
    return f;
}

void print(const std::string& what, const Figures& f) {
    if (f.samples == 0) {
        std::printf("  %-40s not rendered\n", what.c_str());
        return;
    }
    std::printf("  %-40s %6.1f s  peak %6.2f dBFS  RMS %6.2f dBFS  clipped %ld (%.3f %%)\n",
                what.c_str(), f.seconds, f.peakDb, f.rmsDb, f.clipped,
                100.0 * double(f.clipped) / double(f.samples));
}

}  // namespace

int main(int argc, char** argv) {
    const std::string lumor = argc > 1 ? argv[1] : LUMOR_BINARY;
    std::string dir = (std::filesystem::temp_directory_path() / "lumor-loud-XXXXXX").string();
    if (!mkdtemp(dir.data())) return 1;

    std::printf("demo (%s demo):\n", lumor.c_str());
    for (const char* font : {kFluidR3Path, kTimGM6mbPath}) {
        const std::string home = dir + "/home";
        const std::string command = bench::quoted(lumor) + " demo --home " + bench::quoted(home) +
                                    " --soundfont " + bench::quoted(font) + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        const std::string name = std::filesystem::path(font).filename().string();
        if (status != 0)
            std::printf("  %-40s the command failed (status %d)\n", name.c_str(), status);
        else
            print(name, measure(home + "/演奏记录/demo.wav"));
    }

    if (argc > 1) {
        std::filesystem::remove_all(dir);
        return 0;
    }
    const struct {
        const char* name;
        std::vector<TimedMidi> events;
    } sessions[] = {{"full volume, 3 voices + bass + drums", bench::makeFullVolumeSession(180)},
                    {"3-minute piece, 6 channels + drums", bench::makePiece(180)}};
    for (const auto& session : sessions) {
        std::printf("%s:\n", session.name);
        for (const char* font : {kFluidR3Path, kTimGM6mbPath}) {
            RenderOptions o;
            o.soundFont = font;
            const std::string wav = dir + "/session.wav";
            std::string error;
            if (!renderToWav(session.events, {}, o, wav, error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                continue;
            }
            print(std::filesystem::path(font).filename().string(), measure(wav));
        }
    }
    std::filesystem::remove_all(dir);
    return 0;
}
