// The music editor's heavy operations on the largest pieces it holds: renumbering a full
// store before playback (10000 cells × 12 rows), saving and opening an editor file through
// the window's buttons (the largest piece the store holds, and a file of the most lines a
// file may have, 769 bars, which is read, checked and refused), and the playback tick of a
// whole piece built to make its ticks heavy (the seven rows alternate a chord and a note, so
// on every other cell each row silences its channel's 65 notes before its note sounds; every
// percussion row strikes on every cell; bars 0..255 restore settings of their own as
// playback reaches them). Each figure over several runs: min, median and max.
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "app/startup.h"
#include "bench_program.h"
#include "editor/editor_form.h"
#include "editor/editor_playback.h"
#include "editor/editor_store.h"
#include "measure.h"
#include "platform/recording_midi.h"
#include "platform/scripted.h"
#include "platform/virtual_clock.h"

using namespace lumor;
using Steady = std::chrono::steady_clock;

namespace {

double msSince(Steady::time_point t0) {
    return std::chrono::duration<double, std::milli>(Steady::now() - t0).count();
}

// A started main form and an editor on its state, as the editor button opens it, on a
// recording MIDI device that has room for every message of a whole piece.
struct Program : bench::StandInPorts {
    explicit Program(const std::string& folder)
        : StandInPorts(folder),
          form(ports),
          context{form.s, form.midi, ports},
          editor(context, store, EditorLink{}) {
        // Touched beforehand: the recording stand-in's first writes into fresh pages are
        // page faults of the test device, no work of the program's (a synthesizer keeps no
        // record).
        midi.sent.resize(8'000'000);
        midi.sent.clear();
        form.load();
        form.activate();
        editor.load();
        editor.activate();
    }
    MainForm form;
    EditorStore store;
    PartContext context;
    EditorForm editor;
};

// Bars 0..lastBar of the time signature: the seven melodic rows alternate a chord and a note
// on every cell, the five percussion rows strike on every cell.
void fillPiece(EditorForm& e, int lastBar) {
    const int cells = e.cellsPerBar();
    std::string melodic;
    for (int p = 0; p < cells; ++p) melodic += p % 2 ? "KC" : "CL";
    for (int bar = 0; bar <= lastBar; ++bar) {
        for (int slot = 0; slot < kMelodicRows; ++slot)
            enterRow(e.store, bar, slot, melodic, e.barLastCell);
        for (int slot = kMelodicRows; slot < kEditorRows; ++slot)
            for (int p = 0; p < cells; ++p)
                markPercussion(e.store, bar, slot, p, true, e.barLastCell);
    }
    e.store.lastBar = lastBar;
}

// Bars 0..255 get saved settings, each with other instruments and a speed of its own.
void saveBarSettings(EditorForm& e) {
    for (int bar = 0; bar < kSettingsBars; ++bar) {
        e.HScroll1.setValue(bar);
        for (int slot = 0; slot < kMelodicRows; ++slot) e.SYYQ[slot].choose(1 + (bar + slot) % 100);
        e.DQSUDU.choose(bar % 2 ? 16 : 18);  // 120 and 130 beats a minute
        e.BCBXJ.userClick();
    }
    e.HScroll1.setValue(0);
}

void printRuns(const char* what, const bench::Runs& runs, const char* unit, const char* target) {
    std::printf("%s\n  %s%s%s\n", what, bench::summary(runs, unit, "%.3f").c_str(),
                *target ? "  target " : "", target);
}

}  // namespace

int main() {
    const std::string folder = bench::makeProgramFolder("editor");
    if (folder.empty()) return 1;
    constexpr int kLastBar = kEditorCells / 16 - 1;  // 624: 2/4 fills the cell store

    {
        Program p(folder);
        fillPiece(p.editor, kLastBar);
        bench::Runs runs;
        for (int run = 0; run < 20; ++run) {
            const auto t0 = Steady::now();
            p.editor.renumber();
            runs.add(msSince(t0));
        }
        printRuns("renumber before playback, a full store (625 bars of 2/4: 10000 cells x 12 rows)",
                  runs, "ms", "< 5 ms");
    }

    {
        Program p(folder);
        fillPiece(p.editor, kLastBar);
        saveBarSettings(p.editor);
        const std::string file = folder + "演奏记录/largest.lnk";
        bench::Runs save, open;
        for (int run = 0; run < 10; ++run) {
            p.dialogs.queueAnswer(file);
            auto t0 = Steady::now();
            p.editor.BCBJ.userClick();
            save.add(msSince(t0));
            p.dialogs.queueAnswer(file);
            t0 = Steady::now();
            p.editor.DkBianji.userClick();
            open.add(msSince(t0));
        }
        std::printf("editor file of the largest piece: %ju bytes, %d lines\n",
                    std::uintmax_t(std::filesystem::file_size(file)), (kLastBar + 1) * 13);
        printRuns("  save (保存编辑: cells normalised, rows rebuilt, file written and replaced)",
                  save, "ms", "");
        printRuns(
            "  open (打开编辑文件: read, every line checked, piece cleared and loaded, bar 0 "
            "shown)",
            open, "ms", "< 50 ms");
        if (!p.dialogs.boxes.empty())
            std::printf("  unexpected box: %s\n", p.dialogs.boxes[0].text.c_str());
    }

    {
        // 769 bars of 4/4 rows (10000 lines less three): more than the store holds.
        std::string bytes;
        for (int bar = 0; bar < 769; ++bar) {
            char number[8];
            std::snprintf(number, sizeof number, "%04d", bar);
            bytes += std::string(number) + "\r\n";
            for (int r = 0; r < kMelodicRows; ++r) bytes += "KC" + std::string(62, '-') + "\r\n";
            for (int r = 0; r < kPercussionRows; ++r) bytes += std::string(32, 'O') + "\r\n";
        }
        const std::string file = folder + "演奏记录/769.lnk";
        std::ofstream(file, std::ios::binary) << bytes;
        Program p(folder);
        bench::Runs open;
        for (int run = 0; run < 10; ++run) {
            p.dialogs.queueAnswer(file);
            const auto t0 = Steady::now();
            p.editor.DkBianji.userClick();
            open.add(msSince(t0));
        }
        std::printf("editor file of 769 bars (%zu bytes, %d lines, the most a file may have)\n",
                    bytes.size(), 769 * 13);
        printRuns("  open: read, checked and refused (more bars than the cell store holds)", open,
                  "ms", "< 50 ms");
    }

    {
        // Wall time is what a tick costs the window; the thread's CPU time leaves out the
        // moments the system gave the processor to something else.
        bench::Runs longest, longestCpu, median, p99;
        size_t ticks = 0;
        for (int run = 0; run < 7; ++run) {
            Program p(folder);
            fillPiece(p.editor, kLastBar);
            saveBarSettings(p.editor);
            std::vector<double> us, cpuUs;
            us.reserve(kEditorCells + 1);
            cpuUs.reserve(kEditorCells + 1);
            const auto tick = p.editor.YYDS.onTimer;
            p.editor.YYDS.onTimer = [&] {
                const double cpu0 = bench::threadCpuUs();
                const auto t0 = Steady::now();
                tick();
                us.push_back(std::chrono::duration<double, std::micro>(Steady::now() - t0).count());
                cpuUs.push_back(bench::threadCpuUs() - cpu0);
            };
            p.editor.ST2.userClick();
            while (editorPlaying(p.editor))
                advanceVirtualTime(p.clock, p.timers, p.timers.nextDeadline());
            std::sort(us.begin(), us.end());
            ticks = us.size();
            longest.add(us.back() / 1000);
            longestCpu.add(*std::max_element(cpuUs.begin(), cpuUs.end()) / 1000);
            median.add(us[us.size() / 2]);
            p99.add(us[us.size() * 99 / 100]);
        }
        std::printf(
            "playback tick, the whole piece from 从开始处启动 (%zu ticks a run; 7 x 65 "
            "note-offs every other cell, 7 sounds and 5 drums a cell; 256 bars restore their "
            "settings)\n",
            ticks);
        printRuns("  longest tick of a run, wall time", longest, "ms", "< 0.2 ms");
        printRuns("  longest tick of a run, the thread's CPU time", longestCpu, "ms", "< 0.2 ms");
        std::printf("  median tick: %s\n  p99 tick:    %s\n",
                    bench::summary(median, "us", "%.1f").c_str(),
                    bench::summary(p99, "us", "%.1f").c_str());
    }
    std::filesystem::remove_all(folder);
    return 0;
}
