// Offline render speed: a three-minute piece through our renderer and through the
// `fluidsynth` command on the same notes and settings, for both Debian SoundFonts. The
// command is run at its default block (64 frames, where it applies each event) and with
// `-z 4096`, its fastest on one core. Ours renders on the machine's cores, and on one thread
// for comparison; every render of ours must give the same bytes. Wall time from start to the
// file written, SoundFont loading included, as a user waits for it; then where our time goes:
// the synthesizers made (one note on each of the piece's channels) and the rest.
//
// And a score: a bundled melody repeated to three minutes with its rhythm and chords,
// rendered by `lumor render` (a process of its own: start, performance on virtual time,
// render, file written) against the command on the MIDI file `lumor render --midi` writes,
// with each side's peak memory.
#include <fcntl.h>
#include <sndfile.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "measure.h"
#include "pieces.h"
#include "platform/offline_render.h"
#include "platform/soundfont.h"
#include "score/bundled_scores.h"

using namespace lumor;

namespace {

double wavSeconds(const std::string& path) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return 0;
    sf_close(f);
    return double(info.frames) / info.samplerate;
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The machine's load: the benchmark shares it with whatever else runs.
std::string loadAverage() {
    std::string text = fileBytes("/proc/loadavg");
    return text.substr(0, text.find(' ', text.find(' ', text.find(' ') + 1) + 1));
}

struct Side {
    std::string name;
    int threads;          // ours: the threads it renders on (0: one per core)
    std::string options;  // the command's block option; empty for our renderer
    bench::Runs wall = {};
    double soundSeconds = 0;
    bool failed = false;
};

struct Process {
    int status = -1;
    double seconds = 0;
    long maxRssKb = 0;
};

// Runs a program to its end with its output thrown away: its wall time and peak memory.
Process run(const std::vector<std::string>& args) {
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, bench::secondsSince(t0), ru.ru_maxrss};
}

// The bundled melody with its tempo, rhythm and chords, played over and over until it
// lasts at least `seconds` (its own tempo gives its length), then its end.
std::string repeatedScore(const std::string& name, double seconds, int& rounds) {
    std::ifstream in(bundledScoresFolder() + name, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), {}};
    std::erase(text, '\r');
    std::erase(text, '\n');
    text.erase(text.rfind("TZ"));
    // 小星星: 48 beats at tempo 90 (a tick of 83 ms, eight to the beat).
    const double roundSeconds = 48 * 8 * 0.083;
    rounds = int(seconds / roundSeconds) + 1;
    std::string score;
    for (int i = 0; i < rounds; ++i) score += text + "\r\n";
    return score + "TZ\r\n";
}

struct ScoreSide {
    const char* name;
    std::vector<std::string> command;  // the output file goes where "OUT" stands
    bench::Runs wall = {}, realTime = {};
    double soundSeconds = 0;
    long maxRssKb = 0;
    bool failed = false;
};

void benchmarkScore(const std::string& dir, int runs) {
    const std::string lumor = LUMOR_BINARY;
    int rounds = 0;
    const std::string score = dir + "/score.txt";
    std::ofstream(score, std::ios::binary) << repeatedScore("小星星.txt", 180, rounds);
    const std::string home = dir + "/home", mid = dir + "/score.mid", wav = dir + "/score.wav";
    const Process midi = run({lumor, "render", score, "--home", home, "--midi", mid});
    if (midi.status != 0) {
        std::printf("score: lumor render --midi failed (status %d)\n", midi.status);
        return;
    }
    std::printf(
        "score: 小星星 (tempo 90, rhythm 01流行, chords) %d times over, with its rhythm and "
        "chords; %d runs of each side in turn, chorus and reverb on; load average %s\n",
        rounds, runs, loadAverage().c_str());
    for (const char* font : {kFluidR3Path, kTimGM6mbPath}) {
        ScoreSide sides[] = {
            {"lumor render --wav",
             {lumor, "render", score, "--home", home, "--soundfont", font, "--wav", "OUT"}},
            {"fluidsynth -F (64-frame block)",
             {"fluidsynth", "-ni", "-g", "0.5", "-r", "44100", "-F", "OUT", font, mid}},
            {"fluidsynth -F -z 4096",
             {"fluidsynth", "-ni", "-g", "0.5", "-r", "44100", "-z", "4096", "-F", "OUT", font,
              mid}},
        };
        // Each run starts with another side, so that no side always comes first.
        for (int i = 0; i < runs; ++i)
            for (int k = 0; k < 3; ++k) {
                ScoreSide& side = sides[(i + k) % 3];
                std::remove(wav.c_str());
                std::vector<std::string> args = side.command;
                std::replace(args.begin(), args.end(), std::string("OUT"), wav);
                const Process p = run(args);
                side.soundSeconds = wavSeconds(wav);
                if (p.status != 0 || side.soundSeconds <= 0) {
                    side.failed = true;
                    continue;
                }
                side.wall.add(p.seconds);
                side.realTime.add(side.soundSeconds / p.seconds);
                side.maxRssKb = std::max(side.maxRssKb, p.maxRssKb);
            }
        std::printf("%s; load average now %s\n", std::filesystem::path(font).filename().c_str(),
                    loadAverage().c_str());
        for (const ScoreSide& side : sides) {
            if (side.failed) {
                std::printf("  %-31s failed\n", side.name);
                continue;
            }
            std::printf("  %-31s %s wall (%.1f s of sound)\n", side.name,
                        bench::summary(side.wall, "s").c_str(), side.soundSeconds);
            std::printf("  %-31s real-time factor %s; peak memory %.0f MB\n", "",
                        bench::summary(side.realTime, "x", "%.0f").c_str(),
                        double(side.maxRssKb) / 1024);
        }
        for (const ScoreSide* theirs : {&sides[1], &sides[2]}) {
            if (sides[0].failed || theirs->failed) continue;
            bench::Runs ratio;  // run by run: wall time, ours over theirs
            for (int i = 0; i < runs; ++i)
                ratio.add(sides[0].wall.values[size_t(i)] / theirs->wall.values[size_t(i)]);
            std::printf("  ours / %-31s %s\n", (std::string(theirs->name) + ":").c_str(),
                        bench::summary(ratio, "").c_str());
        }
    }
}

// One short note on each channel the piece plays: a render that costs what making its
// synthesizers costs.
std::vector<TimedMidi> noteOnEachChannel(const std::vector<TimedMidi>& piece) {
    std::vector<TimedMidi> notes;
    for (int ch = 0; ch < 16; ++ch)
        if (std::any_of(piece.begin(), piece.end(), [&](const TimedMidi& e) {
                return (e.msg & 0xFF) == std::uint32_t(0x90 + ch);
            })) {
            notes.push_back({0, bench::pack(0x90 + ch, 60, 100)});
            notes.push_back({bench::at(0.05), bench::pack(0x80 + ch, 60, 0)});
        }
    return notes;
}

}  // namespace

int main() {
    const double pieceSeconds = 180;
    const int runs = 5;
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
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
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // The processes first, while this one is small: a child's peak memory counts what this
    // process held when it was forked.
    benchmarkScore(dir, runs);
    std::printf(
        "\npiece: %.0f s, %d notes, %zu messages; each side renders it %d times, in turn, at "
        "44100 Hz, gain 0.5, chorus and reverb on; %d cores, load average %s\n",
        pieceSeconds, notes, piece.size(), runs, cores, loadAverage().c_str());

    const std::vector<TimedMidi> setUpOnly = noteOnEachChannel(piece);
    for (const char* font : {kFluidR3Path, kTimGM6mbPath}) {
        Side sides[] = {{"ours (" + std::to_string(cores) + " cores)", 0, ""},
                        {"ours on one thread", 1, ""},
                        {"fluidsynth -F (64-frame block)", 0, " "},
                        {"fluidsynth -F -z 4096", 0, " -z 4096 "}};
        constexpr int kSides = 4;
        std::string ourBytes;
        bool sameBytes = true;
        bench::Runs setUp;
        // Each run starts with another side, so that no side always comes first.
        for (int i = 0; i < runs; ++i) {
            for (int k = 0; k < kSides; ++k) {
                Side& side = sides[(i + k) % kSides];
                const std::string wav = dir + "/out.wav";
                std::remove(wav.c_str());
                const auto t0 = std::chrono::steady_clock::now();
                if (side.options.empty()) {
                    RenderOptions o;
                    o.soundFont = font;
                    o.threads = side.threads;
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
                if (side.options.empty()) {
                    const std::string bytes = fileBytes(wav);
                    if (ourBytes.empty()) ourBytes = bytes;
                    sameBytes &= bytes == ourBytes;
                }
            }
            RenderOptions o;
            o.soundFont = font;
            const auto t0 = std::chrono::steady_clock::now();
            renderToWav(setUpOnly, {}, o, dir + "/setup.wav", error);
            setUp.add(bench::secondsSince(t0));
        }
        std::printf("%s; load average now %s\n", std::filesystem::path(font).filename().c_str(),
                    loadAverage().c_str());
        for (const Side& side : sides) {
            if (side.failed) {
                std::printf("  %-31s failed\n", side.name.c_str());
                continue;
            }
            std::printf("  %-31s %s wall, %.0fx real time at the median (%.1f s of sound)\n",
                        side.name.c_str(), bench::summary(side.wall, "s").c_str(),
                        side.soundSeconds / side.wall.median(), side.soundSeconds);
        }
        std::printf("  %-31s %s\n", "ours, every render the same:", sameBytes ? "yes" : "NO");
        std::printf("  %-31s %s wall (one note on each channel)\n",
                    "ours, making the synths:", bench::summary(setUp, "s").c_str());
        for (const Side* mine : {&sides[0], &sides[1]})
            for (const Side* theirs : {&sides[2], &sides[3]}) {
                if (mine->failed || theirs->failed) continue;
                bench::Runs ratio;  // run by run, the sides rendered one after the other
                for (int i = 0; i < runs; ++i)
                    ratio.add(mine->wall.values[size_t(i)] / theirs->wall.values[size_t(i)]);
                std::printf("  %s / %-31s %s\n", mine == &sides[0] ? "ours" : "one thread",
                            (theirs->name + ":").c_str(), bench::summary(ratio, "").c_str());
            }
    }
    std::filesystem::remove_all(dir);
    return 0;
}
