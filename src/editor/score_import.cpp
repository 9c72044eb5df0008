/*
 * Turns a score text into a two-row melody on the editor's cell grid. DRYP clears the piece, reads
 * the chosen file and hands its joined lines to YUEPUSB, which writes codes and numbers into the
 * store and reports the cell it reached. DRYP derives the last bar from that cell, and DrYpsb then
 * rebuilds the row texts and fills the boxes. The store's lastBar and the form's currentBar have
 * to be set before DrYpsb, which reads both.
 */
#include "editor/score_import.h"

#include <algorithm>
#include <string>
#include <vector>

#include "accomp/chord_model.h"
#include "accomp/editor_accompaniment.h"
#include "core/note_codes.h"
#include "editor/editor_form.h"
#include "score/score_file_io.h"

namespace lumor {

namespace {

bool isBlank(std::string_view c) {
    return c == " " || c == "\t" || c == "\r" || c == "\n" || c == "\v" || c == "\f" ||
           c == "\u3000" || c == "\u00A0";
}

bool isDigit(std::string_view c) { return c.size() == 1 && c[0] >= '0' && c[0] <= '9'; }

bool isMarker(std::string_view token) {
    return token == "VS" || token == "YQ" || token == "YX" || token == "JP" || token == "HX";
}

bool isPlaced(std::string_view token) {
    return token == "XZ" || token == "TZ" || token == "MA" || semitoneOfCode(token).has_value();
}

// Code and number describe the same cell, so both are written together; TZ, for instance, is
// stored as text with number 255.
void placeInRows(EditorStore& store, int cell, const std::string& code) {
    for (int slot = 0; slot < 2; ++slot) {
        store.CellCodes[size_t(cell)][size_t(slot)] = code;
        store.CellNotes[size_t(cell)][size_t(slot)] = std::int16_t(SYYPSB(code));
    }
}

}  // namespace

ImportWalk YUEPUSB(EditorStore& store, std::string_view score, int barLastCell, int& duration) {
    std::vector<std::string_view> chars;
    for (std::string_view c : textCharacters(score))
        if (!isBlank(c)) chars.push_back(c);
    // First cell past the last whole bar: 625 * 16 = 10000 in 2/4, but 416 * 24 = 9984 in 3/4,
    // where the walk leaves the last 16 cells alone.
    const int storeEnd = (lastBarLimit(barLastCell) + 1) * cellsPerBarOf(barLastCell);
    ImportWalk walk;
    int& cell = walk.endCell;
    const size_t n = chars.size();
    size_t i = 0;
    // Traced on "LC12MA8": LC takes 12, lands on cell 0 and moves on 12 / 2 = 6 cells; MA takes 8,
    // lands on cell 6 and moves the walk to cell 10.
    while (i < n) {
        std::string token(chars[i]);
        if (i + 1 < n) token += chars[i + 1];
        // The duration: one or two digits after the token; the position ends on the last
        // character read (the token's second letter when no digit follows).
        if (i + 2 < n) {
            if (isDigit(chars[i + 2])) {
                i += 2;
                duration = chars[i][0] - '0';
                if (i + 1 < n && isDigit(chars[i + 1])) {
                    duration = duration * 10 + (chars[i + 1][0] - '0');
                    ++i;
                }
            } else {
                ++i;
            }
        }
        if (isMarker(token)) {
            ++i;
            continue;
        }
        if (isPlaced(token)) {
            if (cell >= storeEnd) {
                // An end mark just past the store loses no note, so it does not count as cut.
                walk.cut = token != "TZ";
                break;
            }
            placeInRows(store, cell, token);
            // Halving drops the odd tick: 3 advances one cell, and 1 advances none, so the next
            // token overwrites this one.
            cell += duration / 2;
            ++i;
            if (token == "TZ") break;
            continue;
        }
        if (cell < storeEnd) placeInRows(store, cell, "--");
        ++i;
    }
    return walk;
}

void rebuildImportedRows(EditorStore& store, int barLastCell) {
    const int cells = cellsPerBarOf(barLastCell);
    const int lastBar = std::clamp(store.lastBar, 0, lastBarLimit(barLastCell));
    for (int cell = 0; cell < (lastBar + 1) * cells; ++cell) {
        for (int slot = 0; slot < 2; ++slot) {
            std::string& code = store.CellCodes[size_t(cell)][size_t(slot)];
            if (code.empty()) code = "--";
        }
    }
    rowsFromCells(store, lastBar, 0, kMelodicRows - 1, barLastCell);
}

void DrYpsb(EditorForm& f) {
    rebuildImportedRows(f.store, f.barLastCell);
    for (int slot = 0; slot < kMelodicRows; ++slot)
        f.YF1[slot].setText(f.store.BarRows[size_t(f.currentBar)][size_t(slot)]);
    // Last cell of the last bar: with lastBar 2 in 4/4, 2 * 32 + 31 = 95.
    f.endCell = f.store.lastBar * f.cellsPerBar() + f.barLastCell;
}

void DRYP(EditorForm& f) {
    f.link.setMainScoreText({});
    f.QKYP();
    for (int slot = 0; slot < kMelodicRows; ++slot) f.YF1[slot].setText({});
    FileDialogRequest request;
    request.title = "打开";
    request.filter = kImportFilter;
    request.initialDir = f.fileDialogFolder;
    const auto chosen = f.context.ports.dialogs.fileDialog(request);
    if (!chosen || chosen->empty()) return;
    const auto text = readScoreFile(*chosen);
    if (!text) return;
    const std::string score = joinScoreLines(*text);
    f.link.setMainScoreText(score);
    const ImportWalk walk = YUEPUSB(f.store, score, f.barLastCell, f.importDuration);
    // A walk that fills the 4/4 store ends at cell 9984, and 9984 / 32 = 312 is one bar too many;
    // the limit brings it back to 311.
    f.store.lastBar = std::min(walk.endCell / f.cellsPerBar(), lastBarLimit(f.barLastCell));
    f.endCell = f.store.lastBar * f.cellsPerBar() + f.barLastCell;
    f.HScroll1.max = f.store.lastBar;
    f.HScroll1.value = 0;
    f.currentBar = 0;
    DrYpsb(f);
    ZNHXTJ(f);
    if (walk.cut)
        showEditorNotice(f.context.ports,
                         "乐谱太长，只导入了能放进编辑器的部分：" + beyondStoreText(f.barLastCell));
}

}  // namespace lumor
