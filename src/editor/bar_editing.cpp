// Editing one software bar at a time: the bar display, the time signature and its layout,
// the rows typed and the grid struck, and the bar buttons (clear, insert, number of bars).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "editor/editor_form.h"

namespace lumor {

namespace {

// Per time signature (JPFL position): the bar's last cell, the note rows' width in pixels and
// the window's width in twips.
struct SignatureLayout {
    int barLastCell;
    int rowWidth;
    int widthTwips;
};
constexpr SignatureLayout kLayouts[3] = {{15, 325, 11300}, {23, 486, 11670}, {31, 648, 14100}};

constexpr int kGridPitch = 20;  // pixels a grid box, one more after each beat of four

// Where grid box i stands in its row: 20 pixels a box and a pixel's gap after each beat.
constexpr int gridBoxLeft(int i) { return kGridPitch * i + i / 4; }

// Empties the rows of the current bar: the row boxes, the twelve row texts, the melodic
// cells, and the grid (every untick marks its cell "-"). The melodic cells are numbered as
// empty at once and a strike the grid did not show goes too, so the bar is silent however it
// was shown, and also beyond the end of the piece, which renumbering does not reach.
void clearCurrentBar(EditorForm& f) {
    const int bar = f.currentBar;
    for (int r = 0; r < kMelodicRows; ++r) f.YF1[r].setText({});
    for (auto& row : f.store.BarRows[size_t(bar)]) row.clear();
    const int cells = f.cellsPerBar();
    for (int p = 0; p < cells; ++p) {
        for (int slot = 0; slot < kMelodicRows; ++slot) {
            f.store.CellCodes[size_t(bar * cells + p)][size_t(slot)].clear();
            f.store.CellNotes[size_t(bar * cells + p)][size_t(slot)] = kNothingNumber;
        }
    }
    for (int k = 0; k < kPercussionRows; ++k) {
        const int slot = kMelodicRows + k;
        for (int p = 0; p <= f.gridCells; ++p) f.gridBox(k, p).setValue(0);
        for (int p = 0; p < cells; ++p)
            if (f.store.CellCodes[size_t(bar * cells + p)][size_t(slot)] == "O")
                markPercussion(f.store, bar, slot, p, false, f.barLastCell);
    }
}

// The answer of the number-of-bars box as a whole number (a number rounded to the nearest
// whole one, a huge one held at a billion); nothing when the answer is no number.
std::optional<long> wholeNumberAnswer(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    if (end == begin || std::isnan(v)) return std::nullopt;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end != '\0') return std::nullopt;
    return std::lround(std::clamp(v, -1e9, 1e9));
}

}  // namespace

void EditorForm::showBar(int bar) {
    if (bar < 0 || bar > lastBarLimit(barLastCell)) {
        showEditorNotice(context.ports, beyondStoreText(barLastCell));
        // The scroll bar goes back to the bar shown, which is shown as it was.
        HScroll1.value = currentBar;
        return;
    }
    currentBar = bar;
    // A bar shown by the program has the scroll bar on it too; its own change shows nothing
    // more.
    HScroll1.value = bar;
    XJZS.setText(std::to_string(bar));
    XJXSS.caption =
        "实际小节数是(" + std::to_string(2 * bar + 1) + "-" + std::to_string(2 * bar + 2) + ")小节";
    if (hasSavedSettings(bar)) CXTSB();
    for (int r = 0; r < kMelodicRows; ++r) YF1[r].setText(store.BarRows[size_t(bar)][size_t(r)]);
    // Each box shows its cell; the box's click rewrites the same mark.
    const int cells = cellsPerBar();
    for (int k = 0; k < kPercussionRows; ++k)
        for (int p = 0; p <= gridCells; ++p)
            gridBox(k, p).setValue(
                store.CellCodes[size_t(bar * cells + p)][size_t(kMelodicRows + k)] == "O" ? 1 : 0);
}

void EditorForm::applyTimeSignature(int position) {
    if (position < 0 || position > 2) return;
    const SignatureLayout& layout = kLayouts[position];
    // A piece whose bars would reach beyond the cell store keeps the signature it has.
    if (std::max(currentBar, store.lastBar) > lastBarLimit(layout.barLastCell)) {
        showEditorNotice(context.ports, beyondStoreText(layout.barLastCell));
        for (int i = 0; i < 3; ++i) JPFL[i].value = kLayouts[i].barLastCell == barLastCell;
        return;
    }
    for (int i = 0; i < 3; ++i) JPFL[i].value = i == position;
    barLastCell = layout.barLastCell;
    for (int r = 0; r < kMelodicRows; ++r) YF1[r].width = layout.rowWidth;
    widthTwips = layout.widthTwips;
    // The built boxes go (a box removed clicks nothing) and the grid is built again.
    for (int k = 0; k < kPercussionRows; ++k) {
        for (int p = 1; p <= gridCells; ++p) {
            gridBox(k, p).visible = false;
            gridBox(k, p).value = 0;
        }
    }
    gridCells = 0;
    JZXSGC();
}

void EditorForm::JZXSGC() {
    for (int i = 1; i <= barLastCell && i < kGridBoxes; ++i) {
        for (int k = 0; k < kPercussionRows; ++k) {
            CheckBox& box = gridBox(k, i);
            // A new box is unticked.
            box.value = 0;
            box.visible = true;
            box.left = gridBoxLeft(i);
            box.backColor = kBeatColors[(i / 4) % 4];
        }
    }
    gridCells = std::min(barLastCell, kGridBoxes - 1);
}

void EditorForm::leaveRow(int row) {
    std::string shown;
    if (!enterRow(store, currentBar, row, YF1[row].text, barLastCell, &shown)) {
        showEditorNotice(context.ports, beyondStoreText(barLastCell));
        return;
    }
    YF1[row].setText(shown);
}

void EditorForm::clickGridBox(int k, int p) {
    if (p > gridCells) return;  // a box not built takes no mark
    markPercussion(store, currentBar, kMelodicRows + k, p, gridBox(k, p).value != 0, barLastCell);
}

void EditorForm::QinKongClick() {
    if (currentBar < 0 || currentBar > lastBarLimit(barLastCell)) return;
    clearCurrentBar(*this);
}

void EditorForm::CHARUClick() {
    const int limit = lastBarLimit(barLastCell);
    if (currentBar + 1 > limit) {
        showEditorNotice(context.ports, beyondStoreText(barLastCell));
        return;
    }
    // The bar after the current one is emptied as the new current bar, so the grid's unticks
    // mark the new bar's cells, not those of the bar that was current.
    ++currentBar;
    clearCurrentBar(*this);
    XJZS.setText(std::to_string(currentBar));
    if (currentBar >= store.lastBar) store.lastBar = std::min(currentBar + 1, limit);
    endCell = store.lastBar * cellsPerBar() + barLastCell;
    HScroll1.max = store.lastBar;
}

void EditorForm::ZDXJZSClick() {
    const auto answer = context.ports.dialogs.inputBox(
        "请输入音乐需要的小节总数\n     （音乐每两小节为软件的一小节）", "选择小节总数", "");
    const int limit = lastBarLimit(barLastCell);
    const std::string range =
        "请输入1到" + std::to_string(limit) + "之间的整数，小节总数没有改变！";
    if (!answer) {
        showEditorNotice(context.ports, "没有输入小节总数，小节总数没有改变！");
        return;
    }
    const std::optional<long> n = wholeNumberAnswer(*answer);
    if (!n) {
        showEditorNotice(context.ports, "“" + *answer + "”不是整数。" + range);
        return;
    }
    if (*n == 0) return;  // 0 keeps the number there is
    if (*n < 0 || *n > limit) {
        showEditorNotice(context.ports, range);
        return;
    }
    store.lastBar = int(*n);
    endCell = store.lastBar * cellsPerBar() + barLastCell;
    HScroll1.max = store.lastBar;
    // The scroll bar cannot stand beyond its end: it moves to the last bar, which is shown.
    if (HScroll1.value > HScroll1.max) HScroll1.setValue(HScroll1.max);
}

}  // namespace lumor
