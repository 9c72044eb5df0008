/*
 * Saves the piece to an editor file and loads one back. Saving normalises the stores, joins
 * settings and row texts into lines, converts the encoding and hands the bytes to an atomic write.
 * Opening runs the other way: the bytes are parsed into a separate EditorFile, and the stores are
 * touched once that has passed every check. DKBJ then clears the old piece, loads the new one and
 * sets the window up for its time signature. The loading code indexes without checks and relies on
 * parseEditorFile for sizes and row lengths.
 */
#include "editor/editor_file.h"

#include <algorithm>
#include <filesystem>

#include "accomp/chord_model.h"
#include "editor/bar_record.h"
#include "editor/editor_form.h"
#include "editor/score_import.h"
#include "platform/atomic_file.h"
#include "platform/file_bytes.h"
#include "platform/text_codec.h"

namespace lumor {

namespace {

// Far above the largest editor file (10000 lines of 64 characters of at most 4 bytes).
constexpr std::uintmax_t kMostFileBytes = 4u << 20;

// Row lengths are compared in characters, since one character may take several bytes in UTF-8.
size_t characterCount(std::string_view text) { return textCharacters(text).size(); }

// Lines as splitLines counts them, without making them.
size_t lineCount(std::string_view text) {
    // A last line counts with or without its line end: "a\nb" and "a\nb\n" both give 2.
    if (text.empty()) return 0;
    const size_t ends = size_t(std::count(text.begin(), text.end(), '\n'));
    return text.back() == '\n' ? ends : ends + 1;
}

std::string fourDigits(int bar) {
    std::string text = std::to_string(bar);
    if (text.size() < 4) text.insert(0, 4 - text.size(), '0');
    return text;
}

// "软件第b小节" as the window numbers bars, for the messages.
std::string barName(size_t bar) { return "软件第" + std::to_string(bar) + "小节"; }

std::string fileNameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

FileDialogRequest dialogRequest(const EditorForm& f, bool save) {
    FileDialogRequest request;
    request.title = save ? "另存为" : "打开";
    request.filter = save ? kEditorSaveFilter : kEditorOpenFilter;
    request.initialDir = f.fileDialogFolder;
    request.save = save;
    return request;
}

}  // namespace

// The name is examined by character but cut by byte. In "tune.乐谱a" the fourth character from the
// end is ".", and the cut removes 1 + 3 + 3 + 1 = 8 bytes, leaving "tune".
std::string lnkFileName(const std::string& chosen) {
    const size_t slash = chosen.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::vector<std::string_view> chars =
        textCharacters(std::string_view(chosen).substr(nameStart));
    // A longer extension fails this test: "tune.html" has "h" in that place and becomes
    // "tune.html.lnk".
    if (chars.size() >= 4 && chars[chars.size() - 4] == ".") {
        size_t cut = chosen.size();
        for (size_t i = 0; i < 4; ++i) cut -= chars[chars.size() - 1 - i].size();
        return chosen.substr(0, cut) + ".lnk";
    }
    return chosen + ".lnk";
}

void normaliseForSave(EditorStore& store, std::vector<std::string>& barSettings, int barLastCell) {
    const int cells = cellsPerBarOf(barLastCell);
    const int lastBar = std::clamp(store.lastBar, 0, lastBarLimit(barLastCell));
    // The cells run without gaps from bar to bar, so bars 0..3 of 16 cells are cells 0 to 63.
    for (int cell = 0; cell < (lastBar + 1) * cells; ++cell) {
        auto& codes = store.CellCodes[size_t(cell)];
        for (int slot = 0; slot < kEditorRows; ++slot) {
            std::string& code = codes[size_t(slot)];
            // The comparison is by text order, so an empty string or one starting with "-" is
            // replaced, while a code starting with a letter stays.
            if (code < "1") code = isMelodicSlot(slot) ? "--" : "-";
        }
    }
    // Must follow the filling above: each row text needs a fixed number of characters a cell, and
    // an empty cell would shorten the row so that parseEditorFile refuses the file.
    rowsFromCells(store, lastBar, 0, kEditorRows - 1, barLastCell);
    for (int b = 0; b <= lastBar; ++b)
        if (barSettings[size_t(b)].size() < 5) barSettings[size_t(b)] = fourDigits(b);
}

// Writes the row texts as they stand and does not look at the cells, so normaliseForSave has to
// run first. A negative lastBar still writes bar 0.
std::string editorFileBytes(const EditorStore& store, const std::vector<std::string>& barSettings) {
    std::string text;
    const int lastBar = std::clamp(store.lastBar, 0, kEditorBars - 1);
    for (int b = 0; b <= lastBar; ++b) {
        text += barSettings[size_t(b)];
        text += "\r\n";
        for (int slot = 0; slot < kEditorRows; ++slot) {
            text += store.BarRows[size_t(b)][size_t(slot)];
            text += "\r\n";
        }
    }
    return utf8ToGb18030(text);
}

// The checks go from cheap to detailed, and later ones depend on earlier ones: the line count
// comes before the split, and a nonzero multiple of 13 guarantees that lines[1] exists.
EditorFileParse parseEditorFile(std::string_view bytes) {
    EditorFileParse result;
    const std::string text = decodeTextFile(bytes);
    const size_t count = lineCount(text);
    if (count == 0) {
        result.error = "文件是空的";
        return result;
    }
    if (count > size_t(kEditorFileLines)) {
        result.error = "文件超过" + std::to_string(kEditorFileLines) + "行";
        return result;
    }
    if (count % kLinesPerBar != 0) {
        result.error = "文件有" + std::to_string(count) + "行，不是每小节13行";
        return result;
    }
    const std::vector<std::string> lines = splitLines(text);
    const size_t firstRow = characterCount(lines[1]);
    // The first row is melodic with two characters a cell, so 32, 48 and 64 characters mean 16, 24
    // and 32 cells, that is 2/4, 3/4 and 4/4.
    if (firstRow != 32 && firstRow != 48 && firstRow != 64) {
        result.error =
            "软件第0小节第一行音符有" + std::to_string(firstRow) + "个字符，应为32、48或64个";
        return result;
    }
    EditorFile file;
    file.cellsPerBar = int(firstRow / 2);
    const size_t bars = count / kLinesPerBar;
    const int limit = lastBarLimit(file.cellsPerBar - 1);
    // lastBarLimit is the highest bar index, hence the + 1 for a count. loadEditorFile relies on
    // this test to stay inside the store.
    if (bars > size_t(limit) + 1) {
        result.error = "文件有" + std::to_string(bars) + "个软件小节，" +
                       beyondStoreText(file.cellsPerBar - 1);
        return result;
    }
    file.bars.resize(bars);
    for (size_t b = 0; b < bars; ++b) {
        EditorFileBar& bar = file.bars[b];
        bar.settings = lines[b * kLinesPerBar];
        // Up to four characters is taken as a bar without saved settings, and the text is kept
        // without checking that it is a number.
        if (bar.settings.size() > 4) {
            if (!decodeBarRecord(bar.settings)) {
                result.error = barName(b) + "的设置记录不完整或有错误";
                return result;
            }
            if (b >= size_t(kSettingsBars)) {
                result.error = barName(b) + "有保存的设置，只有软件第0到第" +
                               std::to_string(kSettingsBars - 1) + "小节能保存设置";
                return result;
            }
        }
        for (int slot = 0; slot < kEditorRows; ++slot) {
            std::string row = lines[b * kLinesPerBar + 1 + size_t(slot)];
            // At 24 cells a bar a melodic row needs 48 characters and a percussion row 24.
            const size_t wanted = size_t(file.cellsPerBar) * (isMelodicSlot(slot) ? 2 : 1);
            if (characterCount(row) != wanted) {
                result.error = barName(b) + "第" + std::to_string(slot + 1) + "行的长度不对，应为" +
                               std::to_string(wanted) + "个字符";
                return result;
            }
            bar.rows[size_t(slot)] = std::move(row);
        }
    }
    result.file = std::move(file);
    return result;
}

void loadEditorFile(EditorStore& store, std::vector<std::string>& barSettings,
                    const EditorFile& file) {
    // Cells are laid out by the file's own time signature, not the window's, which DKBJ changes
    // afterwards.
    const int cells = file.cellsPerBar;
    for (size_t b = 0; b < file.bars.size(); ++b) {
        const EditorFileBar& bar = file.bars[b];
        barSettings[b] = bar.settings;
        for (int slot = 0; slot < kEditorRows; ++slot) {
            const std::string& row = bar.rows[size_t(slot)];
            store.BarRows[b][size_t(slot)] = row;
            const std::vector<std::string_view> chars = textCharacters(row);
            for (int p = 0; p < cells; ++p) {
                const size_t cell = b * size_t(cells) + size_t(p);
                if (isMelodicSlot(slot)) {
                    std::string code =
                        std::string(chars[size_t(2 * p)]) + std::string(chars[size_t(2 * p + 1)]);
                    // The note number is worked out before the code is moved into the store, as
                    // the string is no longer usable after that. Percussion cells get no number
                    // here.
                    store.CellNotes[cell][size_t(slot)] = std::int16_t(SYYPSB(code));
                    store.CellCodes[cell][size_t(slot)] = std::move(code);
                } else {
                    store.CellCodes[cell][size_t(slot)] = std::string(chars[size_t(p)]);
                }
            }
        }
    }
    store.lastBar = int(file.bars.size()) - 1;
}

void BCBJWJ(EditorForm& f) {
    if (f.store.lastBar < 0 || f.store.lastBar > lastBarLimit(f.barLastCell)) {
        showEditorNotice(f.context.ports, beyondStoreText(f.barLastCell) + "编辑没有保存。");
        return;
    }
    // Done before the dialog opens, so the stores stay normalised even if the user cancels.
    normaliseForSave(f.store, f.BarSettings, f.barLastCell);
    const auto chosen = f.context.ports.dialogs.fileDialog(dialogRequest(f, true));
    if (!chosen || chosen->empty()) return;
    const std::string path = lnkFileName(*chosen);
    std::string error;
    if (!writeFileAtomically(path, editorFileBytes(f.store, f.BarSettings), error)) {
        // The previous file is still there, whole; the user learns why nothing was saved.
        f.context.ports.messageBox("提示", "无法保存编辑文件 " + fileNameOf(path) + "：" + error,
                                   BoxIcon::Warning, 0);
    }
}

void openEditorFile(EditorForm& f) {
    const auto chosen = f.context.ports.dialogs.fileDialog(dialogRequest(f, false));
    if (!chosen || chosen->empty()) return;
    const FileBytes file = readFileBytes(*chosen, kMostFileBytes);
    const std::string refused = "无法打开编辑文件 " + fileNameOf(*chosen) + "：";
    // Tested ahead of the general failure check so that an oversized file gets its own message;
    // other read failures end without one here.
    if (file.outcome == FileRead::TooLarge) {
        showEditorNotice(f.context.ports, refused + "文件太大，不是编辑文件。");
        return;
    }
    if (!file) return;
    const EditorFileParse parsed = parseEditorFile(file.bytes);
    if (!parsed.file) {
        showEditorNotice(f.context.ports, refused + parsed.error + "。");
        return;
    }
    DKBJ(f, *parsed.file);
}

void DKBJ(EditorForm& f, const EditorFile& file) {
    // Clearing comes before barLastCell changes, so the old piece is cleared under its own time
    // signature.
    f.QKYP();
    loadEditorFile(f.store, f.BarSettings, file);
    // The position is the index in JPFL: 16 cells select 0, 24 select 1 and 32 select 2.
    const int position = file.cellsPerBar == 16 ? 0 : file.cellsPerBar == 24 ? 1 : 2;
    f.barLastCell = file.cellsPerBar - 1;
    // The bar shown before may lie beyond the store in the file's time signature; the piece
    // starts at bar 0 in any case.
    f.currentBar = 0;
    for (int i = 0; i < 3; ++i) f.JPFL[i].value = i == position;
    f.applyTimeSignature(position);
    f.HScroll1.max = f.store.lastBar;
    f.HScroll1.value = 0;
    // The last cell of the last bar: with 16 cells and lastBar 3 this is 16 * 3 + 15 = 63.
    f.endCell = f.cellsPerBar() * f.store.lastBar + f.barLastCell;
    f.showBar(0);
}

// The handlers keep a reference to the form, so it must stay at the same address for as long as
// the buttons can be clicked.
void wireEditorFileButtons(EditorForm& f) {
    f.BCBJ.onClick = [&f] { BCBJWJ(f); };
    f.DkBianji.onClick = [&f] { openEditorFile(f); };
    f.DRYP.onClick = [&f] { DRYP(f); };
}

}  // namespace lumor
