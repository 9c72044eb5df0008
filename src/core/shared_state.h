// The module-level state that several parts of the main window share: the key,
// the per-key tables, the drum step table, the performance and accompaniment counters.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/note_codes.h"
#include "core/row_store.h"

namespace lumor {

// One slot of the drum step table: a prepared drum note-on.
struct DrumSlot {
    std::int16_t on = 0;  // -1 sounds when its row is played, 0 silent
    std::int16_t note = 0;
    std::int16_t velocity = 0;
    std::int32_t message = 0;  // 0x99 | note << 8 | velocity << 16
};

constexpr int kDrumRows = 10000;
constexpr int kDrumSlots = 7;
constexpr int kKeypadDrumSlot = 5;

struct DrumStepTable {
    DrumSlot& at(int row, int slot) { return rows[size_t(row)][size_t(slot)]; }
    const DrumSlot& at(int row, int slot) const { return rows[size_t(row)][size_t(slot)]; }
    RowStore<std::array<DrumSlot, kDrumSlots>> rows{size_t(kDrumRows)};
};

// Packs a drum note-on on channel index 9.
constexpr std::int32_t drumMessage(int note, int velocity) {
    return 153 + note * 256 + velocity * 65536;
}

// The chord model's tables (the accompaniment and the music editor read them).
inline constexpr int kChordSteps = 151;    // entries of templateCodes and chordPattern
inline constexpr int kMaxOrderLength = 9;  // chordOrder entries 1..9
struct ChordStep {
    int voice1 = 0, voice2 = 0, voice3 = 0;  // the code each chord voice acts on
};
struct ChordTables {
    // voicingTable(position p 1..3, degree d 1..7, note k 1..3) is entry
    // (p - 1) * 21 + (d - 1) * 3 + (k - 1): semitones above KeyBase. Zero until filled.
    std::array<int, 63> voicingTable{};
    // transposeTable[degree - 1][j - 1], j = 1..17.
    std::array<std::array<int, 17>, 7> transposeTable{};
    std::array<int, kChordSteps> templateCodes{};
    std::array<int, kMaxOrderLength + 1> chordOrder{};  // entries 1..chordBarCount
    std::array<ChordStep, kChordSteps> chordPattern{};
};

struct SharedState {
    // Key and pitch.
    int KeyBase = kKeyBaseC;
    int previousKeyBase = kKeyBaseC;
    std::array<int, 4> octaveDown{};
    KeyTables keys;

    // Voices: instrument positions and velocities per channel (0..2 melody, 3 chords).
    std::array<int, 16> voiceInstrument{};
    std::array<int, 16> voiceVelocity{};
    std::array<int, 16> voiceVolume{};  // per-channel velocity of the chord triad player

    DrumStepTable drumStepTable;

    // Performance clock.
    int TickMs = 107;
    int BeatTick = 0;
    int CurrentNote = 0;
    int SoundingNote = 0;
    int TickInEvent = 0;
    int EventTicks = 0;

    // Accompaniment counters.
    int drumStep = 0;
    int lastDrumStep = 15;
    int chordStep = 0;
    int chordBar = 1;
    int chordBarCount = 3;
    int stepsPerBar = 8;
    int chordStepCount = 24;
    ChordTables chords;

    bool syncOn = false;

    // The accompaniment back to its first step: drumStep, chordStep and TickInEvent 0,
    // chordBar 1; with `beat`, the tick counter BeatTick back to 0 as well.
    void restartAccompaniment(bool beat = false) {
        drumStep = 0;
        chordStep = 0;
        TickInEvent = 0;
        chordBar = 1;
        if (beat) BeatTick = 0;
    }

    // The folder the score and rhythm file dialogs open in (absolute, ends with '/').
    std::string fileDialogFolder;
    // Absolute path of the file the score delete button acts on: the last score opened or
    // saved, rhythm saved or effect played from the settings tab. Empty at first.
    std::string rememberedFile;
};

}  // namespace lumor
