// An editor file (.lnk) as the music editor's "打开编辑文件" reads it: chosen, read, checked and,
// when good, put in place of the piece. Then the bars it holds are shown (their saved settings
// restored), the piece plays from its start for a while, and "保存编辑" saves it again: a file
// the editor opened and saved opens again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "editor/editor_file.h"
#include "editor_run.h"
#include "fuzz_check.h"
#include "platform/file_bytes.h"

using namespace lumor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::EditorRun run("editor_file");
    fuzz::FuzzProgram& p = *run.program;
    EditorForm& editor = *run.editor;
    p.midi.sent.clear();
    p.dialogs.boxes.clear();
    p.dialogs.fileRequests.clear();

    const std::string path = run.folder.put("piece.lnk", data, size);
    const std::size_t boxes = p.dialogs.boxes.size();
    p.clickWithFile(*run.controls, "DkBianji", path);
    const bool opened = p.dialogs.boxes.size() == boxes;
    const int lastBar = editor.store.lastBar;
    fuzz::check(lastBar >= 0 && lastBar <= lastBarLimit(editor.barLastCell),
                "the piece lies within the stores");
    if (!opened) return 0;

    for (const int bar : {1, 2, lastBar, 0})
        if (bar <= lastBar) editor.HScroll1.setValue(bar);
    editor.ST2.setValue(1);
    p.wait(800);
    editor.ST2.setValue(0);

    const std::string saved = run.folder.path() + "saved.lnk";
    std::remove(saved.c_str());
    p.clickWithFile(*run.controls, "BCBJ", saved);
    const FileBytes again = readFileBytes(saved, std::uintmax_t(64) << 20);
    fuzz::check(bool(again), "the piece opened is saved");
    const EditorFileParse reread = parseEditorFile(again.bytes);
    fuzz::check(reread.file.has_value(), "the piece saved opens again");
    fuzz::check(int(reread.file->bars.size()) == lastBar + 1, "the piece saved keeps its bars");
    return 0;
}
