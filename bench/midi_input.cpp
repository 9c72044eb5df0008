// MIDI input floods: a reader thread feeds note-ons and note-offs (and the pedal now and
// then) through the input queue at 10 000 messages a second, and as fast as it can, into
// the main form on stand-in ports, whose window thread takes them when woken and runs its
// timers on the real time passed. Prints how long the window thread was held by one delivery
// (the longest a window would wait to repaint or take a key), what was delivered and dropped,
// and how the resident memory changed over the flood. The stand-in MIDI device forgets what
// it was sent after each delivery, as a synthesizer does.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "app/main_form.h"
#include "bench_program.h"
#include "platform/midi_input_queue.h"
#include "platform/recording_midi.h"
#include "platform/scripted.h"
#include "platform/virtual_clock.h"

using namespace lumor;
using namespace lumor::bench;

namespace {

using Steady = std::chrono::steady_clock;

long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Figures {
    long sent = 0;
    long delivered = 0;
    std::uint64_t dropped = 0;
    Timings deliveries;
    double longestCpuUs = 0;  // the window thread's own time in its longest delivery
    long rssBeforeKb = 0, rssAfterKb = 0;
    size_t scoreBytes = 0;
};

// The program's ports on stand-ins, with the MIDI input.
struct BenchPorts : StandInPorts {
    BenchPorts(const std::string& folder, MidiInput& input) : StandInPorts(folder) {
        ports.midiIn = &input;
    }
};

// `perSecond` 0: as fast as the reader can.
Figures flood(const std::string& folder, bool releaseMutes, int perSecond, double seconds) {
    MidiInputQueue queue;
    BenchPorts p(folder, queue);
    MainForm form(p.ports);
    form.load();
    form.activate();
    if (releaseMutes) form.live.Check1.userClick();

    Figures f;
    long delivered = 0;
    queue.onMessage = [&delivered, inner = queue.onMessage](std::uint32_t m) {
        ++delivered;
        inner(m);
    };
    std::mutex m;
    std::condition_variable cv;
    bool woken = false;
    queue.setWake([&] {
        const std::lock_guard<std::mutex> lock(m);
        woken = true;
        cv.notify_one();
    });

    // The timings' own memory is taken before the flood, so that it shows the program's.
    f.deliveries.us.assign(1 << 20, 0.0);
    f.deliveries.us.clear();
    f.rssBeforeKb = residentKb();
    const auto t0 = Steady::now();
    const auto end =
        t0 + std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(seconds));
    std::atomic<bool> done{false};
    std::thread reader([&] {
        long n = 0;
        while (Steady::now() < end) {
            // Notes 48..72 up and down, every other message a note-off; the pedal now and then.
            const int note = 48 + int(n / 2 % 25);
            std::uint8_t bytes[3] = {std::uint8_t(n % 2 ? 0x80 : 0x90), std::uint8_t(note), 90};
            if (n % 500 == 499) bytes[0] = 0xB0, bytes[1] = 64, bytes[2] = n % 1000 > 500 ? 0 : 127;
            queue.feed(bytes, 3);
            ++n;
            if (perSecond > 0)
                std::this_thread::sleep_until(
                    t0 + std::chrono::duration_cast<Steady::duration>(
                             std::chrono::duration<double>(double(n) / perSecond)));
        }
        f.sent = n;
        done = true;
    });
    while (!done.load()) {
        {
            std::unique_lock<std::mutex> lock(m);
            cv.wait_for(lock, std::chrono::milliseconds(5), [&] { return woken; });
            woken = false;
        }
        const auto d0 = Steady::now();
        const double c0 = threadCpuUs();
        queue.deliver();
        f.longestCpuUs = std::max(f.longestCpuUs, threadCpuUs() - c0);
        f.deliveries.add(d0);
        advanceVirtualTime(
            p.clock, p.timers,
            TimeUs(std::chrono::duration<double, std::micro>(Steady::now() - t0).count()));
        p.midi.sent.clear();
    }
    reader.join();
    for (int k = 0; k < 64; ++k) queue.deliver();
    f.rssAfterKb = residentKb();
    f.delivered = delivered;
    f.dropped = queue.dropped();
    f.scoreBytes = form.performance.Text3.text.size();
    return f;
}

void report(const char* what, Figures f, double seconds) {
    std::printf("%s\n", what);
    std::printf("  sent %ld (%.0f a second), delivered %ld, dropped %llu\n", f.sent,
                double(f.sent) / seconds, f.delivered, static_cast<unsigned long long>(f.dropped));
    std::printf(
        "  one delivery held the window thread: median %.1f us, p99 %.1f us, longest %.2f ms"
        " (%zu deliveries);\n  the thread's own CPU time in one delivery at most %.2f ms\n",
        f.deliveries.at(0.5), f.deliveries.at(0.99), f.deliveries.at(1.0) / 1000,
        f.deliveries.us.size(), f.longestCpuUs / 1000);
    std::printf("  resident memory %ld kB before, %ld kB after (%+ld kB); score box %zu bytes\n",
                f.rssBeforeKb, f.rssAfterKb, f.rssAfterKb - f.rssBeforeKb, f.scoreBytes);
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    const std::string folder = makeProgramFolder("bench-midi");
    if (folder.empty()) {
        std::fprintf(stderr, "cannot make a program folder\n");
        return 1;
    }
    std::printf("MIDI input flood, %.0f s each, queue of %zu, batches of %d\n", seconds,
                MidiInputQueue::kCapacity, MidiInputQueue::kBatch);
    report("10 000 messages a second, sustain mode (every code note written)",
           flood(folder, false, 10000, seconds), seconds);
    report("10 000 messages a second, release-mutes mode", flood(folder, true, 10000, seconds),
           seconds);
    report("as fast as the reader can, release-mutes mode", flood(folder, true, 0, seconds),
           seconds);
    std::filesystem::remove_all(folder);
    return 0;
}
