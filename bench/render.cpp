// Offline render speed: a three-minute piece through our renderer and through the
// `fluidsynth` command on the same notes and settings, for both Debian SoundFonts. The
// command is run at its default block (64 frames, where it applies each event) and with
// `-z 4096`, the block our renderer's speed compares with. Wall time from start to the
// file written, SoundFont loading included, as a user waits for it.
#include <sndfile.h>
#include <stdlib.h>

#include <chrono>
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

double wavSeconds(const std::string& path) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return 0;
    sf_close(f);
    return double(info.frames) / info.samplerate;
}

struct Side {
    const char* name;
    std::string options;  // the command's block option; empty for our renderer
    bench::Runs wall;
    double soundSeconds = 0;
    bool failed = false;
};

}  // namespace

int main() {
    const double pieceSeconds = 180;
    const int runs = 5;
    const std::vector<TimedMidi> piece = bench::makePiece(pieceSeconds);
    int notes = 0;
    for (const TimedMidi& e : piece) notes += (e.msg & 0xF0) == 0x90;

    std::string dir = (std::filesystem::temp_directory_path() / "lumor-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) return 1;
    const std::string mid = dir + "/piece.mid";
    std::string error;
    if (!writeStandardMidiFile(piece, mid, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf(
        "piece: %.0f s, %d notes, %zu messages; each side renders it %d times, in turn, at "
        "44100 Hz, gain 0.5, chorus and reverb on\n",
        pieceSeconds, notes, piece.size(), runs);

    for (const char* font : {kFluidR3Path, kTimGM6mbPath}) {
        Side sides[] = {{"ours", "", {}},
                        {"fluidsynth -F (64-frame block)", " ", {}},
                        {"fluidsynth -F -z 4096", " -z 4096 ", {}}};
        for (int i = 0; i < runs; ++i) {
            for (Side& side : sides) {
                const std::string wav = dir + "/out.wav";
                std::remove(wav.c_str());
                const auto t0 = std::chrono::steady_clock::now();
                if (side.options.empty()) {
                    RenderOptions o;
                    o.soundFont = font;
                    side.failed |= !renderToWav(piece, {}, o, wav, error);
                } else {
                    const std::string command = "fluidsynth -ni -g 0.5 -r 44100" + side.options +
                                                "-F " + bench::quoted(wav) + " " +
                                                bench::quoted(font) + " " + bench::quoted(mid) +
                                                " >/dev/null 2>&1";
                    side.failed |= std::system(command.c_str()) != 0;
                }
                side.wall.add(bench::secondsSince(t0));
                side.soundSeconds = wavSeconds(wav);
            }
        }
        std::printf("%s\n", std::filesystem::path(font).filename().c_str());
        for (const Side& side : sides) {
            if (side.failed) {
                std::printf("  %-31s failed\n", side.name);
                continue;
            }
            std::printf("  %-31s %s wall, %.0fx real time at the median (%.1f s of sound)\n",
                        side.name, bench::summary(side.wall, "s").c_str(),
                        side.soundSeconds / side.wall.median(), side.soundSeconds);
        }
        for (const Side* theirs : {&sides[1], &sides[2]}) {
            if (sides[0].failed || theirs->failed) continue;
            bench::Runs ratio;  // run by run, the two sides rendered one after the other
            for (int i = 0; i < runs; ++i)
                ratio.add(sides[0].wall.values[size_t(i)] / theirs->wall.values[size_t(i)]);
            std::printf("  ours / %-31s %s\n", (std::string(theirs->name) + ":").c_str(),
                        bench::summary(ratio, "").c_str());
        }
    }
    std::filesystem::remove_all(dir);
    return 0;
}
