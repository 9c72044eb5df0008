/*
 * Keeps the piece in two forms, text per bar and codes with numbers per cell, and converts between
 * them. Typed melodic rows and percussion clicks update both forms at once, rowsFromCells rebuilds
 * the text from the codes, and renumberCells derives the note numbers and drum flags that playback
 * reads. A cell's index is bar * cells per bar + position, so calls on one piece must agree on
 * barLastCell. Small lookup tables and parsing helpers for the window's controls follow.
 */
#include "editor/editor_store.h"

#include <algorithm>
#include <cstdlib>

#include "accomp/chord_model.h"
#include "core/app_ports.h"
#include "core/instruments.h"
#include "core/note_codes.h"
#include "core/shared_state.h"

namespace lumor {

namespace {

// The widest software bar (4/4): clearing covers the cells a piece of lastBar + 1 bars held in
// any time signature, since a change of signature reinterprets the cells without moving them.
constexpr int kWidestBar = 32;

// Guards the indexing below; a negative barLastCell is rejected before lastBarLimit sees it.
bool barInStore(int bar, int barLastCell) {
    return barLastCell >= 0 && bar >= 0 && bar <= lastBarLimit(barLastCell);
}

char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

}  // namespace

// The length test comes first, so an empty code or a one-character percussion mark counts as
// nothing. Notes are tried before chords.
int SYYPSB(std::string_view code) {
    if (code.size() != 2) return kNothingNumber;
    if (code == "XZ") return kRestNumber;
    if (const auto semitone = semitoneOfCode(code)) return *semitone;
    const int chord = chordCodeNumber(code);
    return chord >= 0 ? chord : kNothingNumber;
}

// Reverse of SYYPSB for rests, chords and notes; a number without a code becomes "--", which still
// fills the two characters of a cell.
std::string codeOfNumber(int number) {
    if (number == kRestNumber) return "XZ";
    if (isChordCode(number)) return chordCodeName(number);
    // Built once, on the first call. Every code in noteCodes() must have a semitone within 0..55,
    // because the result is dereferenced and used as an index unchecked. Numbers without a code
    // stay empty.
    static const std::array<std::string_view, 56> notes = [] {
        std::array<std::string_view, 56> byNumber{};
        for (std::string_view code : noteCodes()) byNumber[size_t(*semitoneOfCode(code))] = code;
        return byNumber;
    }();
    if (number >= 0 && number < int(notes.size()) && !notes[size_t(number)].empty())
        return std::string(notes[size_t(number)]);
    return "--";
}

// Returns false with the store and shown untouched when the slot is not melodic or the bar does
// not fit.
bool enterRow(EditorStore& store, int bar, int slot, std::string_view typed, int barLastCell,
              std::string* shown) {
    if (!isMelodicSlot(slot) || !barInStore(bar, barLastCell)) return false;
    const int cells = cellsPerBarOf(barLastCell);
    const std::vector<std::string_view> chars = textCharacters(typed);
    // The row box holds two characters a cell; what is typed beyond that is not kept.
    std::vector<std::string> row;
    row.reserve(size_t(cells) * 2);
    // Counts characters, not bytes, so a multi-byte character takes one place. With 16 cells the
    // row holds 32 characters: five typed ones are followed by 27 dashes, and the fifth pairs with
    // a dash.
    for (size_t i = 0; i < chars.size() && row.size() < size_t(cells) * 2; ++i) {
        std::string c(chars[i]);
        if (c.size() == 1) c[0] = upper(c[0]);
        row.push_back(std::move(c));
    }
    while (row.size() < size_t(cells) * 2) row.emplace_back("-");
    std::string text;
    for (const std::string& c : row) text += c;
    store.BarRows[size_t(bar)][size_t(slot)] = text;
    for (int p = 0; p < cells; ++p) {
        // With 16 cells a bar, position 3 of bar 2 is cell 35 and takes characters 6 and 7 of the
        // row.
        const size_t cell = size_t(bar * cells + p);
        std::string code = row[size_t(2 * p)] + row[size_t(2 * p + 1)];
        // The number has to be taken before the next statement moves the code away.
        store.CellNotes[cell][size_t(slot)] = std::int16_t(SYYPSB(code));
        store.CellCodes[cell][size_t(slot)] = std::move(code);
    }
    if (shown) *shown = std::move(text);
    return true;
}

// Sets one cell's mark, then rebuilds the whole row text from the marks, one character a cell
// where melodic rows use two.
bool markPercussion(EditorStore& store, int bar, int slot, int position, bool strike,
                    int barLastCell) {
    if (!isPercussionSlot(slot) || !barInStore(bar, barLastCell) || position < 0 ||
        position > barLastCell)
        return false;
    const int cells = cellsPerBarOf(barLastCell);
    store.CellCodes[size_t(bar * cells + position)][size_t(slot)] = strike ? "O" : "-";
    std::string& row = store.BarRows[size_t(bar)][size_t(slot)];
    row.clear();
    for (int p = 0; p < cells; ++p) {
        std::string& mark = store.CellCodes[size_t(bar * cells + p)][size_t(slot)];
        // The reference writes the dash back into the cell too. An empty mark would add nothing to
        // the row and shift every later mark to the left.
        if (mark.empty()) mark = "-";
        row += mark;
    }
    return true;
}

// Out-of-range slots and bars are clamped, and a negative lastBar changes nothing. Codes are
// joined as they stand, so text and positions line up only when the cells are filled.
void rowsFromCells(EditorStore& store, int lastBar, int firstSlot, int lastSlot, int barLastCell) {
    if (barLastCell < 0) return;
    const int cells = cellsPerBarOf(barLastCell);
    const int bars = std::min(lastBar, lastBarLimit(barLastCell));
    firstSlot = std::max(firstSlot, 0);
    lastSlot = std::min(lastSlot, kEditorRows - 1);
    for (int b = 0; b <= bars; ++b) {
        for (int slot = firstSlot; slot <= lastSlot; ++slot) {
            std::string& row = store.BarRows[size_t(b)][size_t(slot)];
            row.clear();
            for (int p = 0; p < cells; ++p)
                row += store.CellCodes[size_t(b * cells + p)][size_t(slot)];
        }
    }
}

void clearScore(EditorStore& store, std::vector<std::string>& barSettings, int barLastCell) {
    // A piece of one bar (lastBar 0) is cleared too: every activation clears the score, and
    // a bar left over would come back in the next piece.
    const int lastBar = std::clamp(store.lastBar, 0, kEditorBars - 1);
    for (int b = 0; b <= lastBar; ++b) {
        // The settings list may be shorter than the piece.
        if (size_t(b) < barSettings.size()) barSettings[size_t(b)].clear();
        for (int slot = 0; slot < kEditorRows; ++slot)
            store.BarRows[size_t(b)][size_t(slot)].clear();
    }
    // With lastBar 2 this clears 96 cells, even if the current signature uses only 16 a bar.
    const int cells = std::min(kEditorCells, (lastBar + 1) * std::max(kWidestBar, barLastCell + 1));
    for (int cell = 0; cell < cells; ++cell) {
        auto& codes = store.CellCodes[size_t(cell)];
        auto& notes = store.CellNotes[size_t(cell)];
        for (int slot = 0; slot < kEditorRows; ++slot) {
            codes[size_t(slot)].clear();
            // Only melodic slots need a number reset; percussion is recognised by its "O" code
            // alone.
            if (isMelodicSlot(slot)) notes[size_t(slot)] = kNothingNumber;
        }
    }
    store.lastBar = 0;
}

// Must run after codes change by other ways than enterRow, and before playback, which sounds the
// numbers and the drum table. It covers bars 0..lastBar, cut at the end of the store.
void renumberCells(EditorStore& store, DrumStepTable& drums, int barLastCell) {
    if (barLastCell < 0) return;
    const int cells =
        std::min(kEditorCells, (std::max(store.lastBar, 0) + 1) * cellsPerBarOf(barLastCell));
    for (int cell = 0; cell < cells; ++cell) {
        const auto& codes = store.CellCodes[size_t(cell)];
        auto& notes = store.CellNotes[size_t(cell)];
        for (int slot = 0; slot < kMelodicRows; ++slot)
            notes[size_t(slot)] = std::int16_t(SYYPSB(codes[size_t(slot)]));
        for (int k = 0; k < kPercussionRows; ++k)
            drums.at(cell, k).on = codes[size_t(kMelodicRows + k)] == "O" ? -1 : 0;
    }
}

int clampVolume(int volume) { return std::clamp(volume, 0, 127); }

// Both inputs are clamped: a negative position gives the first percussion note, and the volume
// stays within a MIDI data byte.
std::int32_t percussionMessage(int position, int volume) {
    return drumMessage(kFirstPercussionNote + std::clamp(position, 0, kPercussionCount - 1),
                       clampVolume(volume));
}

// Reads the leading number and ignores what follows: "12abc" gives 12, "3.9" gives 3, and text
// without a number gives 0.
int wholeNumberInText(const std::string& text) {
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    const double v = std::strtod(p, nullptr);
    // Written as a negated range test so that NaN fails it as well; converting an out-of-range
    // double to int would be undefined.
    if (!(v > -2147483648.0 && v < 2147483648.0)) return 0;
    return int(v);
}

// Indexed by slot: seven melodic rows, then five percussion rows. Playback keeps a melodic row
// silent at instrument position 0, so the melodic defaults start above it.
const std::array<EditorRowDefault, kEditorRows>& editorRowDefaults() {
    static const std::array<EditorRowDefault, kEditorRows> defaults = {{
        {1, 80},   // 1.明亮钢琴
        {50, 80},  // 50.弦乐合奏2
        {79, 80},  // 79.口哨
        {83, 80},  // 83.诗歌
        {35, 60},  // 35.手弹贝司
        {25, 60},  // 25.尼龙弦吉它
        {5, 60},   // 5.合唱电钢琴
        {1, 80},   // 低音鼓
        {3, 80},   // 小鼓
        {4, 80},   // 拍掌
        {41, 80},  // 木鱼-高音
        {17, 60},  // 中国铜钹
    }};
    return defaults;
}

const std::array<std::string_view, kEditorRows>& editorRowLabels() {
    static const std::array<std::string_view, kEditorRows> labels = {
        "含颤音", "乐器2", "乐器3", "乐器4",  "乐器5",  "乐器6",
        "乐器7",  "乐器8", "乐器9", "乐器10", "乐器11", "乐器12"};
    return labels;
}

const std::array<std::string_view, 11>& editorVolumeItems() {
    static const std::array<std::string_view, 11> items = {"20", "30", "40",  "50",  "60", "70",
                                                           "80", "90", "100", "110", "120"};
    return items;
}

// Item i reads 40 + 5 * i, so "120" is at position 16.
const std::array<std::string_view, 19>& editorSpeedItems() {
    static const std::array<std::string_view, 19> items = {
        "40", "45", "50",  "55",  "60",  "65",  "70",  "75",  "80", "85",
        "90", "95", "100", "105", "110", "115", "120", "125", "130"};
    return items;
}

void showEditorNotice(Ports& ports, const std::string& text) {
    ports.messageBox("提示", text, BoxIcon::Information, 5000);
}

std::string beyondStoreText(int barLastCell) {
    return "编辑器在这种节奏类型下只能容纳软件第0到第" + std::to_string(lastBarLimit(barLastCell)) +
           "小节！";
}

}  // namespace lumor
