// The music editor's piece in memory: a grid of sixteenth-note cells, twelve voice rows a
// cell (seven melodic, five percussion), the stores that hold them and the code table that
// numbers a cell's code. The stores outlive the editor window: the program keeps one.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumor {

inline constexpr int kEditorCells = 10000;  // cells of CellCodes and CellNotes
inline constexpr int kEditorBars = 10000;   // bars of BarRows and BarSettings
inline constexpr int kEditorSlots = 17;     // slots a cell or bar reserves (0..11 used)
inline constexpr int kEditorRows = 12;      // rows 1..12 are slots 0..11
inline constexpr int kMelodicRows = 7;      // rows 1..7 (slots 0..6), channels 0..6
inline constexpr int kPercussionRows = 5;   // rows 8..12 (slots 7..11), channel 9
inline constexpr int kSettingsBars = 256;   // bars whose settings can be saved and restored
inline constexpr int kSettingsRecordLength = 60;

// The numbers of a cell's code (SYYPSB): 0..55 note semitones, 65..85 chord codes.
inline constexpr int kRestNumber = 254;     // "XZ"
inline constexpr int kNothingNumber = 255;  // "--", "TZ", anything else

// The code table: the number of a cell's code text (exact and case-sensitive).
int SYYPSB(std::string_view code);

// Cells a software bar holds for its last cell index (15, 23, 31).
constexpr int cellsPerBarOf(int barLastCell) { return barLastCell + 1; }

// The stores that live for the whole run of the program.
struct EditorStore {
    EditorStore();

    // [cell][slot]: a melodic slot's two-letter code ("" = "--"); a percussion slot's "O"
    // or "-" ("" = "-").
    std::vector<std::array<std::string, kEditorSlots>> CellCodes;
    // [cell][slot]: SYYPSB of the melodic code; 0 until the score is first cleared.
    std::vector<std::array<std::int16_t, kEditorSlots>> CellNotes;
    // [bar][slot]: the rows as the user sees and types them.
    std::vector<std::array<std::string, kEditorSlots>> BarRows;

    int lastBar = 0;  // the piece is bars 0..lastBar
    int cellsLeft = 0;
    int noteNumber = 0;
    // Per row (slot): the General MIDI program of a melodic row (selector position - 1), the
    // selector position of a percussion row.
    std::array<std::int32_t, 16> voiceProgram{};
};

}  // namespace lumor
