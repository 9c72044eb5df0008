// The music editor's generated accompaniment (ZNHXTJ): after a score is imported, the main
// window's chord accompaniment is written into the editor's chord rows 5 and 6 and the
// last-bar row 7, its drum pattern into percussion rows 8, 9 and 10, with the matching
// instruments and tempo. The imported melody is not looked at.
#pragma once

#include "core/shared_state.h"
#include "editor/editor_store.h"

namespace lumor {

class EditorForm;
struct MainAccompaniment;

// FXJSHX: the numbers of rows 5..7 (slots 4..6) turned back into code text, cells
// 0..endCell: a note code for a natural note, a chord code, "XZ", and "--" for the rest.
void FXJSHX(EditorStore& store, int endCell);
// The rows of the piece (bars 0..lastBar, cells 0..endCell): chord step i of the main
// window's pattern in cell 2i of rows 5..7 and nothing new in cell 2i + 1; the rows' texts;
// then step box l of the three drum tracks in cell 2l of each bar of rows 8..10 ("O" or "-")
// and "-" in every odd cell. A chord pattern of no steps leaves the chord rows without chords.
void fillEditorAccompaniment(EditorStore& store, const SharedState& s,
                             const MainAccompaniment& main, int barLastCell, int endCell);
// ZNHXTJ: the rows above, rows 5..7 shown, the instruments of rows 5, 6 and 8..10 and the
// speed taken from the main window as a user's choices, and bar 0 shown.
void ZNHXTJ(EditorForm& form);

}  // namespace lumor
