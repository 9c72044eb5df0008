// A Standard MIDI File read and checked before FluidSynth's file player gets it: its length
// in milliseconds through the tempo map, the ticks of a millisecond position (the player
// seeks in ticks), the channels it plays on and the presets they may select. An RMI file is
// the same data in a RIFF wrapper.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lumor {

struct MidiFile {
    std::string bytes;  // the Standard MIDI File (unwrapped from RMI)
    int division = 0;   // ticks per quarter note
    std::int64_t lastTick = 0;
    long lengthMs = 0;
    std::uint16_t channels = 0;  // bit n: channel n carries messages
    // The presets its channels may select, (bank, program) with the drum channel's kits in
    // bank 128: each channel's banks (bank 0 among them) with each program it changes to
    // (program 0 among them), since every channel starts on program 0 of bank 0.
    std::vector<std::pair<int, int>> presets;

    // The tempo map: from `tick` on, `usPerQuarter`, the tick starting at `ms`.
    struct Tempo {
        std::int64_t tick;
        double usPerQuarter;
        double ms;
    };
    std::vector<Tempo> tempi;

    double msAt(std::int64_t tick) const;
    std::int64_t tickAt(double ms) const;
};

// The file's contents when it is a MIDI file FluidSynth's player can play (format 0, 1 or 2,
// ticks per quarter note, at most 128 tracks, at most 16 MB) and lasts at least a
// millisecond; null otherwise.
std::unique_ptr<MidiFile> readMidiFile(const std::string& path);

}  // namespace lumor
