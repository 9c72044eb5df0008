// The music editor's piece in memory: a grid of sixteenth-note cells, twelve voice rows a
// cell (seven melodic, five percussion), the stores that hold them and the code table that
// numbers a cell's code. The stores outlive the editor window: the program keeps one.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/row_store.h"

namespace lumor {

struct DrumStepTable;
struct Ports;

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
// The code text of a number, the other way: a note code for 0..55 (the natural notes), a
// chord code for 65..85, "XZ" for 254, and "--" for every other number.
std::string codeOfNumber(int number);

// Cells a software bar holds for its last cell index (15, 23, 31).
constexpr int cellsPerBarOf(int barLastCell) { return barLastCell + 1; }
// The highest bar whose cells all lie in the cell store: 624 in 2/4, 415 in 3/4, 311 in 4/4.
constexpr int lastBarLimit(int barLastCell) {
    return kEditorCells / cellsPerBarOf(barLastCell) - 1;
}
constexpr bool isMelodicSlot(int slot) { return slot >= 0 && slot < kMelodicRows; }
constexpr bool isPercussionSlot(int slot) { return slot >= kMelodicRows && slot < kEditorRows; }

// The stores that live for the whole run of the program.
struct EditorStore {
    // [cell][slot]: a melodic slot's two-letter code ("" = "--"); a percussion slot's "O"
    // or "-" ("" = "-").
    RowStore<std::array<std::string, kEditorSlots>> CellCodes{size_t(kEditorCells)};
    // [cell][slot]: SYYPSB of the melodic code; 0 until the score is first cleared.
    RowStore<std::array<std::int16_t, kEditorSlots>> CellNotes{size_t(kEditorCells)};
    // [bar][slot]: the rows as the user sees and types them.
    RowStore<std::array<std::string, kEditorSlots>> BarRows{size_t(kEditorBars)};

    int lastBar = 0;  // the piece is bars 0..lastBar
    int cellsLeft = 0;
    // Per row (slot): the General MIDI program of a melodic row (selector position - 1), the
    // selector position of a percussion row.
    std::array<std::int32_t, 16> voiceProgram{};
};

// What the stores' operations act on. Every one refuses (returns false, writes nothing)
// for a bar whose cells lie beyond the cell store or a slot that is not a row of its kind.

// Row entry: the typed text of melodic row `slot` in bar `bar`, upper-cased, cut or filled
// with "-" to two characters a cell, becomes the bar's row text; each pair of characters
// becomes its cell's code and number. `shown` receives the row text.
bool enterRow(EditorStore& store, int bar, int slot, std::string_view typed, int barLastCell,
              std::string* shown = nullptr);
// Percussion mark: cell `position` of percussion row `slot` in bar `bar` strikes ("O") or not
// ("-"); the row's empty marks in the bar become "-" and its row text is rebuilt.
bool markPercussion(EditorStore& store, int bar, int slot, int position, bool strike,
                    int barLastCell);
// Rows from cells: the row texts of slots first..last of bars 0..lastBar emptied, then the
// cells' codes appended in cell order.
void rowsFromCells(EditorStore& store, int lastBar, int firstSlot, int lastSlot, int barLastCell);
// The score cleared for bars 0..lastBar (QKYP): settings, row texts and cells emptied, melodic
// numbers 255; lastBar 0.
void clearScore(EditorStore& store, std::vector<std::string>& barSettings, int barLastCell);
// Before playback: every melodic number of bars 0..lastBar from its code, and each percussion
// row's strike flag in the drum step table ("O" strikes).
void renumberCells(EditorStore& store, DrumStepTable& drums, int barLastCell);

// A volume as it goes out: MIDI velocities have seven bits.
int clampVolume(int volume);
// The prepared drum note-on of a percussion row: note 35 + selector position, its volume.
std::int32_t percussionMessage(int position, int volume);
// Milliseconds of one cell at `speed` beats per minute.
constexpr int tickMsForSpeed(int speed) { return speed > 0 ? 15000 / speed : 15000; }
// The whole part of the number a selector's text starts with; 0 when there is none.
int wholeNumberInText(const std::string& text);

// Selector lists and the rows' defaults at editor start.
struct EditorRowDefault {
    int position;  // instrument selector position
    int volume;    // volume selector text
};
const std::array<EditorRowDefault, kEditorRows>& editorRowDefaults();
// Row labels: "含颤音", "乐器2" … "乐器12".
const std::array<std::string_view, kEditorRows>& editorRowLabels();
// Volume selector entries "20", "30" … "120".
const std::array<std::string_view, 11>& editorVolumeItems();
// Speed selector entries "40", "45" … "130".
const std::array<std::string_view, 19>& editorSpeedItems();
inline constexpr int kDefaultSpeed = 70;
inline constexpr int kLowestSpeed = 40;    // the list's first entry
inline constexpr int kHighestSpeed = 255;  // two hexadecimal digits in the settings record

// How the editor refuses what its stores cannot hold: a box titled "提示" that closes by
// itself after five seconds.
void showEditorNotice(Ports& ports, const std::string& text);
// The notice for a bar beyond the cell store in the time signature of `barLastCell`.
std::string beyondStoreText(int barLastCell);

}  // namespace lumor
