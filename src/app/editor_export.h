// The music editor's export "导出": the whole piece performed as "从开始处启动" would play it
// now (the stores, the bar settings and the window's selectors) and written to a WAV file or
// a Standard MIDI File. The performance runs on a worker, in a program of its own on virtual
// time, from a snapshot of the window; the window stays usable and shows the progress.
// `lumor render PIECE.lnk` goes the same way from an editor file.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/headless_program.h"
#include "app/score_export.h"
#include "app/score_render.h"
#include "editor/editor_form.h"
#include "editor/editor_store.h"

namespace lumor {

// What a performance of the piece depends on, taken from the editor window at one moment.
struct EditorPiece {
    std::string programFolder;
    EditorStore store;
    std::vector<std::string> barSettings;
    int signature = 0;  // JPFL: 0 "2/4", 1 "3/4", 2 "4/4"
    struct Row {
        int instrument = -1;  // SYYQ position
        int volumePosition = -1;
        std::string volumeText;  // YQYL
    };
    std::array<Row, kEditorRows> rows;
    int keyPosition = 0;  // DQYD
    int speedPosition = -1;
    std::string speedText;       // DQSUDU
    int depth = 0;               // HScroll3
    std::array<int, 2> boxes{};  // Check1: vibrato, crescendo
    // What the selectors led to: the key base, the tick length and the rows' volumes.
    int keyBase = 0;
    int tickMs = 0;
    std::array<int, kEditorRows> volumes{};
};

// The window's piece and selectors now.
EditorPiece takeEditorPiece(const EditorForm& form);

// The editor of a started program without a window, opened as the editor button opens it.
EditorForm& openHeadlessEditor(HeadlessProgram& program);

// Puts the piece into a freshly activated editor: the time signature and the selectors
// chosen as a user would choose them, then the stores, the bar settings and the state the
// selectors had led to in the window.
void applyEditorPiece(EditorForm& editor, const EditorPiece& piece);

// Ticks "从开始处启动" and moves the program's virtual time on until the piece no longer
// plays; the virtual time it played.
TimeUs performEditorPiece(HeadlessProgram& program, EditorForm& editor);

// A program of its own, started in the piece's program folder, whose editor was given the
// piece and has played the whole of it; the virtual time it played.
struct PlayedPiece {
    std::unique_ptr<HeadlessProgram> program;
    TimeUs playedUs = 0;
};
PlayedPiece playEditorPiece(const EditorPiece& piece);

// The worker's part: the piece played in a program of its own and what it played written.
// `progress` hears how far the WAV render has come and stops it by answering false.
ScoreExport exportEditorPiece(const EditorPiece& piece, const ScoreOutputs& outputs,
                              const std::function<bool(double)>& progress);

// Gives the editor window's "导出" (DaoChu) and its progress bar (DCJD) their handlers.
void wireEditorExport(EditorForm& editor);

}  // namespace lumor
