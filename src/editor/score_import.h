// Importing a recorded score ("导入记录乐谱", DRYP): a score text file's melody placed on the
// cell grid, doubled on rows 1 and 2, by the import's own token walk (YUEPUSB); the bar rows
// rebuilt (DrYpsb) and the accompaniment generated from the main window's chords and rhythm.
#pragma once

#include <string_view>

#include "editor/editor_store.h"

namespace lumor {

class EditorForm;

inline constexpr const char* kImportFilter = "编辑记录txt|*.txt";

// Where the walk ended.
struct ImportWalk {
    int endCell = 0;   // the cell the next note would have been placed in
    bool cut = false;  // the score went on beyond the last bar the cell store holds
};

// YUEPUSB: the tokens of `score` from its start. A note code ("LC" … "MG", "MA"), "XZ" or
// "TZ" is placed in rows 1 and 2 of the current cell, which then advances by half the current
// duration; the markers "VS", "YQ", "YX", "JP", "HX" are passed over; any other pair puts "--"
// in rows 1 and 2 of the current cell without advancing. One or two digits after any token
// become the current duration (`duration`, score ticks, kept from one import to the next).
// The walk ends after "TZ" or at the end of the text. Blanks and line breaks anywhere in the
// text are passed over, so a score written with spaces between its tokens reads as without.
// Nothing is placed beyond the last bar the cell store holds in the time signature of
// `barLastCell`: a note that would fall there ends the walk as cut.
ImportWalk YUEPUSB(EditorStore& store, std::string_view score, int barLastCell, int& duration);
// DrYpsb on the stores: for bars 0..lastBar, the empty cells of rows 1 and 2 become "--" and
// the texts of rows 1..7 are rebuilt from the cells.
void rebuildImportedRows(EditorStore& store, int barLastCell);

// DRYP: the score buffer emptied and the piece cleared, a score text file chosen and walked,
// the rows rebuilt and shown from bar 0, the accompaniment generated (ZNHXTJ). A cancel or
// a file that cannot be read leaves the piece cleared.
void DRYP(EditorForm& form);
// DrYpsb: the rows rebuilt, the note row boxes showing bar 0, endCell over the piece.
void DrYpsb(EditorForm& form);

}  // namespace lumor
