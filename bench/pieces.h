// The sessions the sound benchmarks render, built from fixed seeds so every run plays
// the same notes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/recording_midi.h"

namespace lumor::bench {

inline std::uint32_t pack(int s, int a, int b) { return std::uint32_t(s | a << 8 | b << 16); }
inline TimeUs at(double seconds) { return TimeUs(seconds * 1e6); }

// A small linear congruential generator: the same numbers on every machine.
struct SeededNumbers {
    std::uint32_t seed;
    // 0..n-1
    int operator()(int n) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % std::uint32_t(n));
    }
};

inline void sortByTime(std::vector<TimedMidi>& ev) {
    std::stable_sort(ev.begin(), ev.end(),
                     [](const TimedMidi& a, const TimedMidi& b) { return a.t < b.t; });
}

// About 3000 notes at tempo 70 on channels 0-5 and 9, from a fixed seed.
inline std::vector<TimedMidi> makePiece(double seconds) {
    std::vector<TimedMidi> ev;
    SeededNumbers rnd{12345u};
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
    // Drums: sixteenth hats, kick and snare, a crash every four bars.
    for (int i = 0; i < beats * 4; ++i) {
        const double t = i * beat / 4;
        ev.push_back({at(t), pack(0x99, i % 2 ? 42 : 44, 70 + rnd(30))});
        if (i % 4 == 0) ev.push_back({at(t), pack(0x99, (i / 4) % 2 ? 38 : 36, 100)});
        if (i % 64 == 0) ev.push_back({at(t), pack(0x99, 49, 110)});
    }
    for (auto& o : offs) ev.push_back({o.first, o.second});
    sortByTime(ev);
    return ev;
}

// Everything at full volume, the loudest a session can ask for: three voices (piano,
// strings, brass) each playing a melody over four-note chords, a bass and the drums,
// all at velocity 127 with channel volume and expression at 127, at tempo 120.
inline std::vector<TimedMidi> makeFullVolumeSession(double seconds) {
    std::vector<TimedMidi> ev;
    SeededNumbers rnd{777u};
    const int programs[4] = {0, 48, 61, 33};  // three voices and the bass
    for (int ch : {0, 1, 2, 3, 9}) {
        ev.push_back({0, pack(0xB0 + ch, 7, 127)});
        ev.push_back({0, pack(0xB0 + ch, 11, 127)});
        if (ch != 9) ev.push_back({0, pack(0xC0 + ch, programs[ch], 0)});
    }
    const double beat = 0.5;
    const int beats = int(seconds / beat);
    const int roots[4] = {48, 53, 55, 45};  // C F G Am
    const int chordShapes[2][4] = {{0, 4, 7, 12}, {0, 3, 7, 12}};
    auto note = [&](double t, double length, int ch, int n) {
        ev.push_back({at(t), pack(0x90 + ch, n, 127)});
        ev.push_back({at(t + length), pack(0x80 + ch, n, 0)});
    };
    for (int b = 0; b < beats; ++b) {
        const double t = b * beat;
        const int bar = b / 4;
        const int root = roots[bar % 4];
        const int* shape = chordShapes[bar % 4 == 3 ? 1 : 0];
        for (int ch = 0; ch < 3; ++ch) {
            // Each voice holds the chord in its own octave and plays a melody on top.
            for (int k = 0; k < 4; ++k) note(t, beat * 0.95, ch, root + 12 * ch + shape[k]);
            for (int half = 0; half < 2; ++half)
                note(t + half * beat / 2, beat / 2 * 0.9, ch,
                     root + 24 + 12 * (ch % 2) + shape[rnd(4)]);
        }
        note(t, beat * 0.9, 3, root - 12);
        for (int q = 0; q < 4; ++q) note(t + q * beat / 4, 0.05, 9, q % 2 ? 42 : 46);
        note(t, 0.1, 9, b % 2 ? 38 : 36);
        if (b % 16 == 0) note(t, 0.1, 9, 49);
    }
    sortByTime(ev);
    return ev;
}

}  // namespace lumor::bench
