// Offline render speed: a three-minute piece through our renderer and through the
// `fluidsynth` command on the same notes, for both Debian SoundFonts.
#include <sndfile.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "pieces.h"
#include "platform/offline_render.h"
#include "platform/soundfont.h"

using namespace lumor;

namespace {

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double wavSeconds(const std::string& path) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return 0;
    sf_close(f);
    return double(info.frames) / info.samplerate;
}

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

int main() {
    const double pieceSeconds = 180;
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
    std::printf("piece: %.0f s, %d notes, %zu messages\n", pieceSeconds, notes, piece.size());

    for (const char* font : {kFluidR3Path, kTimGM6mbPath}) {
        const std::string name = std::filesystem::path(font).filename().string();
        RenderOptions o;
        o.soundFont = font;
        const std::string ours = dir + "/ours.wav";
        auto t0 = std::chrono::steady_clock::now();
        if (!renderToWav(piece, {}, o, ours, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        const double oursWall = secondsSince(t0);

        const std::string theirs = dir + "/fluidsynth.wav";
        const std::string command = "fluidsynth -ni -F " + quoted(theirs) + " -r 44100 " +
                                    quoted(font) + " " + quoted(mid) + " >/dev/null 2>&1";
        t0 = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        const double theirWall = secondsSince(t0);

        std::printf("%s\n", name.c_str());
        std::printf("  ours:       %6.2f s wall, %6.1fx real time (%.1f s of sound)\n", oursWall,
                    wavSeconds(ours) / oursWall, wavSeconds(ours));
        if (status != 0) {
            std::printf("  fluidsynth: the command failed (status %d)\n", status);
            continue;
        }
        std::printf("  fluidsynth: %6.2f s wall, %6.1fx real time (%.1f s of sound)\n", theirWall,
                    wavSeconds(theirs) / theirWall, wavSeconds(theirs));
        std::printf("  wall time ours / fluidsynth: %.2f (target <= 1.00)\n", oursWall / theirWall);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
