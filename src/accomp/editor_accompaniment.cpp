/*
 * Copies the main window's chord pattern and drum boxes into the editor's store, then brings the
 * form into line with it. Chords pass through two stages: numbers go into CellNotes, and FXJSHX
 * turns them into the texts of CellCodes before rowsFromCells runs. Drums have no number stage and
 * go straight into CellCodes. ZNHXTJ takes one snapshot of the main window and touches the form's
 * controls only after the store is filled.
 */
#include "accomp/editor_accompaniment.h"

#include <algorithm>

#include "editor/editor_form.h"

namespace lumor {

namespace {

constexpr int kFirstChordSlot = 4;  // rows 5, 6, 7: chord voice 1, voice 2, last-bar voice
constexpr int kFirstDrumSlot = 7;   // rows 8, 9, 10: drum tracks A, B, C

}  // namespace

void FXJSHX(EditorStore& store, int endCell) {
    // endCell is inclusive, so the cap is the last index; a negative endCell writes nothing.
    const int last = std::min(endCell, kEditorCells - 1);
    for (int cell = 0; cell <= last; ++cell)
        for (int slot = kFirstChordSlot; slot < kFirstChordSlot + 3; ++slot)
            store.CellCodes[size_t(cell)][size_t(slot)] =
                codeOfNumber(store.CellNotes[size_t(cell)][size_t(slot)]);
}

void fillEditorAccompaniment(EditorStore& store, const SharedState& s,
                             const MainAccompaniment& main, int barLastCell, int endCell) {
    const int last = std::min(endCell, kEditorCells - 1);
    // The upper bound keeps the pattern index inside chordPattern; zero steps skip the block,
    // where i % steps would divide by zero.
    const int steps = std::clamp(s.chordStepCount, 0, kChordSteps);
    if (steps > 0) {
        // The test looks at the odd cell, so a pair is written only when both cells fit: with last
        // = 4, cells 0..3 are filled and cell 4 keeps its notes. The modulo repeats the pattern:
        // with 8 steps, i = 9 puts step 1 into cells 18 and 19.
        for (int i = 0; 2 * i + 1 <= last; ++i) {
            const ChordStep& e = s.chords.chordPattern[size_t(i % steps)];
            auto& notes = store.CellNotes[size_t(2 * i)];
            notes[kFirstChordSlot] = std::int16_t(e.voice1);
            notes[kFirstChordSlot + 1] = std::int16_t(e.voice2);
            notes[kFirstChordSlot + 2] = std::int16_t(e.voice3);
            for (int k = 0; k < 3; ++k)
                store.CellNotes[size_t(2 * i + 1)][size_t(kFirstChordSlot + k)] = kNothingNumber;
        }
    }
    FXJSHX(store, last);
    const int lastBar = std::clamp(store.lastBar, 0, lastBarLimit(barLastCell));
    rowsFromCells(store, lastBar, kFirstChordSlot, kFirstChordSlot + 2, barLastCell);
    // One main-window step is half a beat, two cells; its pattern runs over two music bars,
    // as an editor bar does.
    const int cells = cellsPerBarOf(barLastCell);
    // Each bar gets the same boxes again. If a bar has 32 cells, l runs 0..15, and box 3 of bar 1
    // lands in cell 38 with "-" in cell 39.
    for (int b = 0; b <= lastBar; ++b) {
        for (int l = 0; l < cells / 2; ++l) {
            auto& strike = store.CellCodes[size_t(b * cells + 2 * l)];
            auto& between = store.CellCodes[size_t(b * cells + 2 * l + 1)];
            for (int k = 0; k < 3; ++k) {
                strike[size_t(kFirstDrumSlot + k)] = main.steps[size_t(k)][size_t(l)] ? "O" : "-";
                between[size_t(kFirstDrumSlot + k)] = "-";
            }
        }
    }
}

void ZNHXTJ(EditorForm& f) {
    const MainAccompaniment main = f.link.mainAccompaniment();
    fillEditorAccompaniment(f.store, f.context.s, main, f.barLastCell, f.endCell);
    for (int slot = kFirstChordSlot; slot < kFirstChordSlot + 3; ++slot)
        f.YF1[slot].setText(f.store.BarRows[size_t(f.currentBar)][size_t(slot)]);
    for (int k = 0; k < 3; ++k) f.SYYQ[kFirstDrumSlot + k].choose(main.drums[size_t(k)]);
    f.SYYQ[kFirstChordSlot].choose(main.chordInstrument1);
    f.SYYQ[kFirstChordSlot + 1].choose(main.chordInstrument2);
    f.DQSUDU.choose(main.tempoPosition);
    f.HScroll1.value = 0;
    f.showBar(0);
}

}  // namespace lumor
