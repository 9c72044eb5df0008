// Playing the editor's piece: the current bar alone (ST1 "试听本节效果") or the whole piece
// from bar 0 (ST2 "从开始处启动" / "停止当前演奏"), one sixteenth-note cell per tick of the
// window's timer YYDS. Each tick sends the expression, vibrato and accent controllers,
// follows the playing position with the bar display, sounds the seven melodic rows and the
// percussion of the cell and advances.
#pragma once

namespace lumor {

class EditorForm;

// Gives the playback controls (ST1, ST2, Check1, HScroll3 and the timer YYDS) their
// captions, ranges and handlers. The form's constructor calls it once.
void wireEditorPlayback(EditorForm& form);

// True while a bar audition or the whole piece plays.
bool editorPlaying(const EditorForm& form);

}  // namespace lumor
