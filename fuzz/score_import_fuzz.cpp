// A score imported into the music editor ("导入记录乐谱"): the score file chosen and read, its
// melody walked onto the cell grid of the editor's stores, the rows rebuilt and the
// accompaniment generated; then the bars shown and the piece played for a while. The first
// byte picks the editor's time signature (2/4, 3/4, 4/4) for the import.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "editor_run.h"
#include "fuzz_check.h"

using namespace lumor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::EditorRun run("score_import");
    fuzz::FuzzProgram& p = *run.program;
    EditorForm& editor = *run.editor;
    p.midi.sent.clear();
    p.dialogs.boxes.clear();
    p.dialogs.fileRequests.clear();

    if (size > 0 && !editor.JPFL[data[0] % 3].value) editor.JPFL[data[0] % 3].select();
    const std::string path = run.folder.put("score.txt", data, size);
    p.clickWithFile(*run.controls, "DRYP", path);
    const int lastBar = editor.store.lastBar;
    fuzz::check(lastBar >= 0 && lastBar <= lastBarLimit(editor.barLastCell),
                "the piece lies within the stores");
    editor.HScroll1.setValue(lastBar);
    editor.HScroll1.setValue(0);
    editor.ST2.setValue(1);
    p.wait(800);
    editor.ST2.setValue(0);
    return 0;
}
