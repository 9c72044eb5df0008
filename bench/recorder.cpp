// The recorder's figures, on the live engine driven the way the null device drives it (one
// period per callback, the clock moved on a period each time, the MIDI messages sent as the
// callbacks reach their times) but by hand, so that it can run faster than real time:
//  - MP3 export of a three-minute take: the 3-minute piece of bench_render (six voices and
//    drums) played through the engine and recorded by the take recorder, as the recorder's
//    temp.wav is; then encoded by the window's encoder (LameMp3Encoder at the recorder's
//    bit rate, its long job run to its end on this thread) against the `lame -b 128`
//    command on the same file, several runs of each in turn, wall time to the file written;
//  - a long take (ten minutes unless `--minutes N`): a few notes sounding all the time,
//    recorded by the take recorder while its writer thread runs: frames rendered during the
//    take against frames taken, written and lost, the file read back against what was
//    rendered; and the callback's time with recording off and on, the same performance
//    alternately. The callbacks run back to back (the ring and the writer then have to keep
//    up with many times real time), or on absolute deadlines like the null device with
//    `--real-time`.
#include <mpg123.h>
#include <sndfile.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench_program.h"
#include "measure.h"
#include "pieces.h"
#include "platform/audio_engine.h"
#include "platform/file_bytes.h"
#include "platform/mp3_encoder.h"
#include "platform/pcm16.h"
#include "platform/sound_system.h"
#include "platform/soundfont.h"
#include "platform/take_recorder.h"
#include "platform/virtual_clock.h"
#include "recorder/wave_recording.h"

using namespace lumor;
using Steady = std::chrono::steady_clock;

namespace {

// FNV-1a over 16-bit samples: the same sound gives the same value.
struct SampleHash {
    std::uint64_t value = 1469598103934665603ull;
    void add(std::int16_t s) {
        const auto u = std::uint16_t(s);
        for (int shift : {0, 8}) {
            value ^= (u >> shift) & 0xFF;
            value *= 1099511628211ull;
        }
    }
};

// What one pass of a performance through the engine gave.
struct Pass {
    bench::Timings callbackUs;
    // The same callbacks in the thread's CPU time: a long wall time with a short CPU time is
    // the thread waiting for a core, not the callback's work.
    bench::Timings callbackCpuUs;
    std::uint64_t frames = 0;  // rendered during the pass
    int overruns = 0;          // callbacks that took longer than a period
    SampleHash rendered;       // the output as the take should hold it
    double wallSeconds = 0;
};

// The live engine with the built-in synthesizer and no output of its own: this drives its
// callback.
class Rig {
  public:
    explicit Rig(const std::string& soundFont) : sound_(clock_, options(soundFont)) {
        sound_.startLoading();
        loaded_ = sound_.waitLoaded(20000);
    }
    bool loaded() const { return loaded_; }
    AudioEngine& engine() { return sound_.engine(); }

    // Plays `events` (times from the start of the pass) for `seconds`, each callback one
    // period on from the last; `paced` waits for each period's deadline as the null device
    // does. `recorder` records the pass, when given, from its first callback to its last.
    Pass play(const std::vector<TimedMidi>& events, double seconds, bool paced,
              TakeRecorder* recorder, const std::string& path) {
        AudioEngine& engine = sound_.engine();
        const int period = engine.periodFrames();
        const std::int64_t callbacks =
            std::int64_t(seconds * AudioEngine::kSampleRate + period - 1) / period;
        const double passStartUs = frameUs(frame_);
        std::vector<float> block(size_t(period) * 2);
        Pass pass;
        pass.callbackUs.us.reserve(size_t(callbacks));
        pass.callbackCpuUs.us.reserve(size_t(callbacks));
        size_t next = 0;
        if (recorder && !recorder->start(path)) return pass;
        const auto start = Steady::now();
        for (std::int64_t k = 0; k < callbacks; ++k) {
            clock_.set(TimeUs(frameUs(frame_)));
            for (; next < events.size() && passStartUs + double(events[next].t) <= frameUs(frame_);
                 ++next)
                engine.sendMidi(events[next].msg);
            const double cpu0 = bench::threadCpuUs();
            const auto t0 = Steady::now();
            engine.render(block.data(), period);
            pass.callbackUs.add(t0);
            pass.callbackCpuUs.us.push_back(bench::threadCpuUs() - cpu0);
            if (pass.callbackUs.us.back() > period * 1e6 / AudioEngine::kSampleRate)
                ++pass.overruns;
            for (float v : block) pass.rendered.add(toPcm16(v));
            frame_ += period;
            pass.frames += std::uint64_t(period);
            if (paced)
                std::this_thread::sleep_until(
                    start + std::chrono::nanoseconds((k + 1) * period * 1'000'000'000LL /
                                                     AudioEngine::kSampleRate));
        }
        pass.wallSeconds = bench::secondsSince(start);
        // All sound off on every channel, so that the next pass starts from silence.
        for (int ch = 0; ch < 16; ++ch) engine.sendMidi(bench::pack(0xB0 + ch, 120, 0));
        if (recorder) recorder->stop();
        return pass;
    }

  private:
    static SoundOptions options(const std::string& soundFont) {
        SoundOptions o;
        o.soundFont = soundFont;
        o.runOutput = false;
        return o;
    }
    static double frameUs(std::int64_t frame) {
        return double(frame) * 1e6 / AudioEngine::kSampleRate;
    }

    VirtualClock clock_;
    SoundSystem sound_;
    bool loaded_ = false;
    std::int64_t frame_ = 0;  // the stream position, kept across passes
};

// A few notes sounding all the time, at tempo 120: a piano chord of three notes struck on
// every beat, a string chord held through each bar and a bass note on every beat, over
// C F G Am.
std::vector<TimedMidi> fewNotes(double seconds) {
    using bench::at;
    using bench::pack;
    std::vector<TimedMidi> ev;
    ev.push_back({0, pack(0xC0, 0, 0)});
    ev.push_back({0, pack(0xC1, 48, 0)});
    ev.push_back({0, pack(0xC2, 33, 0)});
    const int roots[4] = {60, 65, 67, 57};
    const int minor[4] = {0, 0, 0, 1};
    const double beat = 0.5;
    auto note = [&](double t, double length, int ch, int n, int velocity) {
        ev.push_back({at(t), pack(0x90 + ch, n, velocity)});
        ev.push_back({at(t + length), pack(0x80 + ch, n, 0)});
    };
    for (int b = 0; b < int(seconds / beat); ++b) {
        const double t = b * beat;
        const int bar = b / 4 % 4;
        const int chord[3] = {roots[bar], roots[bar] + 4 - minor[bar], roots[bar] + 7};
        for (int n : chord) note(t, beat * 0.9, 0, n, 90);
        if (b % 4 == 0)
            for (int n : chord) note(t, beat * 4 * 0.98, 1, n - 12, 70);
        note(t, beat * 0.8, 2, roots[bar] - 24, 100);
    }
    bench::sortByTime(ev);
    return ev;
}

struct FileSound {
    long frames = -1;
    SampleHash hash;
};

FileSound readTake(const std::string& path) {
    FileSound out;
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return out;
    out.frames = long(info.frames);
    std::vector<short> buffer(8192 * 2);
    sf_count_t n = 0;
    while ((n = sf_readf_short(f, buffer.data(), 8192)) > 0)
        for (sf_count_t i = 0; i < n * info.channels; ++i) out.hash.add(buffer[size_t(i)]);
    sf_close(f);
    return out;
}

// Sample frames mpg123 decodes from an MP3 file (gapless, as players read it) and its bit
// rate; -1 when it does not decode.
struct Mp3Facts {
    long frames = -1;
    int kbps = 0;
};

Mp3Facts mp3Facts(const std::string& path) {
    Mp3Facts out;
    int err = 0;
    mpg123_handle* h = mpg123_new(nullptr, &err);
    if (!h) return out;
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    if (mpg123_open(h, path.c_str()) == MPG123_OK && mpg123_scan(h) == MPG123_OK) {
        out.frames = long(mpg123_length(h));
        mpg123_frameinfo info{};
        if (mpg123_info(h, &info) == MPG123_OK) out.kbps = info.bitrate;
    }
    mpg123_close(h);
    mpg123_delete(h);
    return out;
}

long fileBytes(const std::string& path) {
    std::error_code ec;
    const auto n = std::filesystem::file_size(path, ec);
    return ec ? -1 : long(n);
}

struct ExportSide {
    std::string name;
    std::string options;  // the command's; empty for our encoder
    std::string out;
    bench::Runs wall = {};
    bool failed = false;
    std::string failure = {};
};

// How another encoder's file differs from ours: the bytes that differ and where.
std::string difference(const std::string& ours, const std::string& theirs) {
    if (ours == theirs) return "the same file as ours, byte for byte";
    if (ours.size() != theirs.size()) return "a file of another size than ours";
    size_t differ = 0, last = 0;
    for (size_t i = 0; i < ours.size(); ++i)
        if (ours[i] != theirs[i]) {
            ++differ;
            last = i;
        }
    // An MPEG-1 layer III frame is 144 × bit rate / sample rate bytes (one more when padded).
    const size_t firstFrame = size_t(144) * kMp3BitRate / AudioEngine::kSampleRate;
    return "the same size as ours; " + std::to_string(differ) + " bytes differ, " +
           (last < firstFrame ? std::string("all in the first frame (the Info tag)")
                              : "the last at offset " + std::to_string(last));
}

// More than any MP3 of the take can be.
constexpr std::uintmax_t kMaxMp3 = std::uintmax_t(1) << 30;

void benchmarkExport(Rig& rig, const std::string& dir, int runs) {
    const double seconds = 180;
    const std::string take = dir + "/temp.wav";
    TakeRecorder recorder(rig.engine());
    const std::vector<TimedMidi> piece = bench::makePiece(seconds);
    rig.play(piece, seconds, false, &recorder, take);
    const FileSound file = readTake(take);
    if (file.frames <= 0 || recorder.framesLost() != 0) {
        std::printf("MP3 export: the take could not be recorded\n");
        return;
    }
    std::printf(
        "MP3 export: a take of %.1f s (%ld frames, %.1f MB: bench_render's 3-minute piece played "
        "through the engine and recorded by the take recorder), %d runs of each side in turn at "
        "%d kbit/s\n",
        double(file.frames) / AudioEngine::kSampleRate, file.frames, fileBytes(take) / 1e6, runs,
        kMp3BitRate / 1000);

    const bool haveLame = std::system("command -v lame >/dev/null 2>&1") == 0;
    if (!haveLame)
        std::printf(
            "  the `lame` command is not installed (Debian package lame, which scripts/setup.sh "
            "installs): the comparison with it is left out\n");
    const std::string rate = std::to_string(kMp3BitRate / 1000);
    // The command computes the take's ReplayGain for its tag unless told not to; our encoder
    // does not, so both ways are timed.
    ExportSide sides[] = {{"ours (LameMp3Encoder)", {}, dir + "/ours.mp3"},
                          {"lame -b " + rate, "-b " + rate, dir + "/lame.mp3"},
                          {"lame -b " + rate + " --noreplaygain", "-b " + rate + " --noreplaygain",
                           dir + "/lame-norg.mp3"}};
    const int count = haveLame ? 3 : 1;
    int reports = 0;
    for (int i = 0; i < runs; ++i)
        // Each run starts with another side, so that no side always goes first.
        for (int k = 0; k < count; ++k) {
            ExportSide& side = sides[(i + k) % count];
            std::filesystem::remove(side.out);
            const auto t0 = Steady::now();
            if (side.options.empty()) {
                bench::BenchApp app;
                LameMp3Encoder encoder(app);
                encoder.setBitRate(kMp3BitRate);
                encoder.setFiles(take, side.out);
                bool done = false;
                reports = 0;
                encoder.onProgress = [&](long) { ++reports; };
                encoder.onComplete = [&] { done = true; };
                encoder.onFailure = [&](const std::string& e) { side.failure = e; };
                encoder.start();
                side.failed |= !done;
            } else {
                const std::string command = "lame " + side.options + " " + bench::quoted(take) +
                                            " " + bench::quoted(side.out) + " >/dev/null 2>&1";
                side.failed |= std::system(command.c_str()) != 0;
            }
            side.wall.add(bench::secondsSince(t0));
        }
    const double takeSeconds = double(file.frames) / AudioEngine::kSampleRate;
    const std::string ours = readFileBytes(sides[0].out, kMaxMp3).bytes;
    for (int k = 0; k < count; ++k) {
        const ExportSide& side = sides[k];
        if (side.failed) {
            std::printf("  %-34s failed%s%s\n", side.name.c_str(), side.failure.empty() ? "" : ": ",
                        side.failure.c_str());
            continue;
        }
        const Mp3Facts mp3 = mp3Facts(side.out);
        std::printf("  %-34s %s wall, %.0fx real time at the median\n", side.name.c_str(),
                    bench::summary(side.wall, "s", "%.3f").c_str(),
                    takeSeconds / side.wall.median());
        std::printf("  %-34s %ld bytes, %d kbit/s, decodes to %ld frames (%s the take)\n", "",
                    fileBytes(side.out), mp3.kbps, mp3.frames,
                    mp3.frames == file.frames ? "exactly" : "NOT");
        if (k == 0) {
            std::printf("  %-34s %d progress reports\n", "", reports);
            continue;
        }
        std::printf("  %-34s %s\n", "",
                    difference(ours, readFileBytes(side.out, kMaxMp3).bytes).c_str());
        if (sides[0].failed) continue;
        bench::Runs ratio;  // run by run, the sides encoded one after the other
        for (int i = 0; i < runs; ++i)
            ratio.add(sides[0].wall.values[size_t(i)] / side.wall.values[size_t(i)]);
        std::printf("  %-34s %s\n", ("ours / " + side.name + ":").c_str(),
                    bench::summary(ratio, "").c_str());
    }
}

void printCallbacks(const char* what, Pass& p, int period) {
    std::printf(
        "  %-14s wall median %6.1f  p99 %6.1f  p99.9 %6.1f  max %7.1f us; %d of %zu callbacks "
        "longer than the period (%.0f us)\n",
        what, p.callbackUs.at(0.5), p.callbackUs.at(0.99), p.callbackUs.at(0.999),
        p.callbackUs.at(1.0), p.overruns, p.callbackUs.us.size(),
        period * 1e6 / AudioEngine::kSampleRate);
    std::printf("  %-14s CPU  median %6.1f  p99 %6.1f  p99.9 %6.1f  max %7.1f us\n", "",
                p.callbackCpuUs.at(0.5), p.callbackCpuUs.at(0.99), p.callbackCpuUs.at(0.999),
                p.callbackCpuUs.at(1.0));
}

void benchmarkLongTake(Rig& rig, const std::string& dir, double minutes, bool paced) {
    const double seconds = minutes * 60;
    const std::vector<TimedMidi> performance = fewNotes(seconds);
    const int period = rig.engine().periodFrames();
    std::printf(
        "\nlong take: %g minutes of a few notes sounding (a piano chord of three notes every "
        "beat, a held string chord, a bass note; tempo 120, chorus and reverb on), %d-frame "
        "callbacks %s; recording off and on in turn, twice each\n",
        minutes, period,
        paced ? "on absolute deadlines, like the null device (real time)"
              : "back to back (faster than real time; the writer must keep up)");
    const std::string take = dir + "/long.wav";
    TakeRecorder recorder(rig.engine());
    Pass off, on;
    bool allWritten = true;
    for (int round = 0; round < 2; ++round) {
        Pass quiet = rig.play(performance, seconds, paced, nullptr, {});
        Pass taken = rig.play(performance, seconds, paced, &recorder, take);
        const FileSound file = readTake(take);
        const bool same =
            file.frames == long(taken.frames) && file.hash.value == taken.rendered.value;
        std::printf(
            "  take %d: rendered %llu frames during the take, taken %llu, written %llu, lost "
            "%llu; the file holds %ld frames, %s what was rendered; %.1f s wall (%.0fx real "
            "time)\n",
            round + 1, static_cast<unsigned long long>(taken.frames),
            static_cast<unsigned long long>(recorder.framesTaken()),
            static_cast<unsigned long long>(recorder.framesWritten()),
            static_cast<unsigned long long>(recorder.framesLost()), file.frames,
            same ? "sample for sample" : "NOT", taken.wallSeconds, seconds / taken.wallSeconds);
        allWritten &= same && recorder.framesWritten() == taken.frames &&
                      recorder.framesTaken() == taken.frames && recorder.framesLost() == 0;
        for (auto [from, to] : {std::pair{&quiet, &off}, std::pair{&taken, &on}}) {
            to->callbackUs.us.insert(to->callbackUs.us.end(), from->callbackUs.us.begin(),
                                     from->callbackUs.us.end());
            to->callbackCpuUs.us.insert(to->callbackCpuUs.us.end(), from->callbackCpuUs.us.begin(),
                                        from->callbackCpuUs.us.end());
        }
        off.overruns += quiet.overruns;
        on.overruns += taken.overruns;
    }
    std::printf("  written == rendered, nothing lost: %s\n", allWritten ? "yes" : "NO");
    std::printf("  the callback's time (both rounds):\n");
    printCallbacks("recording off", off, period);
    printCallbacks("recording on", on, period);
}

}  // namespace

int main(int argc, char** argv) {
    double minutes = 10;
    bool paced = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--minutes") == 0 && i + 1 < argc) {
            minutes = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--real-time") == 0) {
            paced = true;
        } else {
            std::fprintf(stderr, "usage: %s [--minutes N] [--real-time]\n", argv[0]);
            return 2;
        }
    }
    if (minutes <= 0) {
        std::fprintf(stderr, "--minutes wants a positive number\n");
        return 2;
    }
    const SoundFontChoice font = chooseSoundFont("", "");
    Rig rig(font.path);
    if (!rig.loaded()) {
        std::fprintf(stderr, "no SoundFont could be loaded\n");
        return 1;
    }
    std::string dir = (std::filesystem::temp_directory_path() / "lumor-recorder-XXXXXX").string();
    if (!mkdtemp(dir.data())) return 1;
    std::printf("SoundFont %s; files in %s\n", font.path.c_str(), dir.c_str());
    benchmarkExport(rig, dir, 5);
    benchmarkLongTake(rig, dir, minutes, paced);
    std::filesystem::remove_all(dir);
    return 0;
}
