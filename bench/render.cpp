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

#include "platform/offline_render.h"
#include "platform/soundfont.h"

using namespace lumor;

namespace {

// About 3000 notes at tempo 70 on channels 0-5 and 9, from a fixed seed.
std::vector<TimedMidi> makePiece(double seconds) {
    std::vector<TimedMidi> ev;
    std::uint32_t seed = 12345;
    auto rnd = [&](int n) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % std::uint32_t(n));
    };
    auto at = [](double s) { return TimeUs(s * 1e6); };
    auto pack = [](int s, int a, int b) { return std::uint32_t(s | a << 8 | b << 16); };
    const int programs[6] = {0, 73, 48, 24, 32, 4};
    for (int ch = 0; ch < 6; ++ch) {
        ev.push_back({0, pack(0xB0 + ch, 0, 0)});
        ev.push_back({0, pack(0xC0 + ch, programs[ch], 0)});
    }
    const double beat = 60.0 / 70;
    const int scale[7] = {0, 2, 4, 5, 7, 9, 11};
    struct Voice {
        int ch, base, stepsPerBeat, spread;
    };
    const Voice voices[] = {{0, 72, 2, 10}, {1, 79, 2, 7}, {2, 60, 2, 7},
                            {3, 55, 1, 5},  {4, 36, 1, 5}, {5, 64, 1, 5}};
    std::vector<std::pair<TimeUs, std::uint32_t>> offs;
    const int beats = int(seconds / beat);
    for (const Voice& v : voices) {
        const double step = beat / v.stepsPerBeat;
        for (int i = 0; i < beats * v.stepsPerBeat; ++i) {
            const int degree = rnd(v.spread);
            const int note = v.base + scale[degree % 7] + 12 * (degree / 7);
            const double t = i * step;
            ev.push_back({at(t), pack(0xB0 + v.ch, 10, 20 + rnd(90))});
            ev.push_back({at(t), pack(0x90 + v.ch, note, 60 + rnd(50))});
            offs.push_back({at(t + step * 0.9), pack(0x80 + v.ch, note, 0)});
        }
    }
    for (int i = 0; i < beats * 4;
         ++i) {  // drums: sixteenth hats, kick and snare, a crash every four bars
        const double t = i * beat / 4;
        ev.push_back({at(t), pack(0x99, i % 2 ? 42 : 44, 70 + rnd(30))});
        if (i % 4 == 0) ev.push_back({at(t), pack(0x99, (i / 4) % 2 ? 38 : 36, 100)});
        if (i % 64 == 0) ev.push_back({at(t), pack(0x99, 49, 110)});
    }
    for (auto& o : offs) ev.push_back({o.first, o.second});
    std::stable_sort(ev.begin(), ev.end(),
                     [](const TimedMidi& a, const TimedMidi& b) { return a.t < b.t; });
    return ev;
}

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
    const std::vector<TimedMidi> piece = makePiece(pieceSeconds);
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
