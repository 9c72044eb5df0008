// Editor files (.lnk): a piece as plain text, thirteen lines a software bar — the bar's
// settings record or its number, seven melodic rows of two characters a cell, five
// percussion rows of one — in the system code page with CR LF line ends. The buttons
// "保存编辑" (BCBJ) and "打开编辑文件" (DkBianji) write and read them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_store.h"

namespace lumor {

class EditorForm;

inline constexpr const char* kEditorSaveFilter = "乐谱编辑|*.lnk";
inline constexpr const char* kEditorOpenFilter = "编辑记录|*.lnk";
inline constexpr int kEditorFileLines = 10000;  // the most lines a file may have
inline constexpr int kLinesPerBar = 13;

// The name a piece is saved under: a file name whose fourth character from the end is "."
// has its last four characters replaced by ".lnk" ("tune.txt" → "tune.lnk"), any other gets
// ".lnk" added ("tune" → "tune.lnk"). Only the file's own name is looked at, not its folder.
std::string lnkFileName(const std::string& chosen);

// Before a save, for bars 0..lastBar: empty melodic cells (every text that sorts before "1")
// become "--", empty percussion cells "-"; the twelve row texts are rebuilt from the cells;
// a bar without saved settings gets its number as four digits.
void normaliseForSave(EditorStore& store, std::vector<std::string>& barSettings, int barLastCell);
// The file's bytes for bars 0..lastBar: each bar's settings text and its twelve row texts,
// one a line, GB18030 with CR LF.
std::string editorFileBytes(const EditorStore& store, const std::vector<std::string>& barSettings);

// A file's content as read, before it replaces the piece.
struct EditorFileBar {
    std::string settings;                       // the record, or at most 4 characters
    std::array<std::string, kEditorRows> rows;  // rows 1..12
};
struct EditorFile {
    int cellsPerBar = 16;  // 16, 24 or 32: from the length of bar 0's first row
    std::vector<EditorFileBar> bars;
};
struct EditorFileParse {
    std::optional<EditorFile> file;
    std::string error;  // why the bytes are no editor file (in the words the program shows)
};
// Reads a file's bytes. Refused, with the reason: no lines, more than 10000 lines, a line
// count that is not a multiple of 13, a first row of bar 0 that is not 32, 48 or 64
// characters, any other row not as long as that time signature requires, a first line longer
// than 4 characters that is not a settings record, saved settings on a bar above 255, or more
// bars than the cell store holds in that time signature.
EditorFileParse parseEditorFile(std::string_view bytes);
// The piece becomes the file's (as parseEditorFile returned it): settings, row texts, cells
// and their numbers of every bar, and lastBar. The caller clears the stores first.
void loadEditorFile(EditorStore& store, std::vector<std::string>& barSettings,
                    const EditorFile& file);

// BCBJ "保存编辑": the piece normalised and written to a chosen .lnk file (replaced whole).
void BCBJWJ(EditorForm& form);
// DkBianji "打开编辑文件": a chosen file read and checked; only a good file clears the piece
// and replaces it (DKBJ); a cancel, an unreadable file or a refused one leave it untouched.
void openEditorFile(EditorForm& form);
// DKBJ: the piece replaced by a checked file and the window set up for it (its time
// signature, the bar scroll bar over its bars, bar 0 shown with its saved settings).
void DKBJ(EditorForm& form, const EditorFile& file);

// Hangs the handlers of the window's file buttons: 保存编辑, 打开编辑文件 and 导入记录乐谱.
void wireEditorFileButtons(EditorForm& form);

}  // namespace lumor
