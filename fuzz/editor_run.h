// The program with its music editor open, for the targets that read a file through the
// editor's buttons. The program keeps the editor's stores for its whole run; so does a target,
// one program for every input (each file read replaces the piece, as reading one after
// another does).
#pragma once

#include <memory>
#include <string>

#include "app/startup.h"
#include "fuzz_check.h"
#include "fuzz_program.h"
#include "scratch_folder.h"

namespace lumor::fuzz {

struct EditorRun {
    explicit EditorRun(const char* tag) : folder(tag) {
        const std::string home = folder.path() + "home/";
        prepareProgramFiles(home);
        program = std::make_unique<FuzzProgram>(home);
        program->windows.open(WindowId::Editor);
        editor = program->windows.editor();
        controls = program->windows.registryOf(kEditorFormName);
        check(editor && controls, "the editor opens");
    }

    ScratchFolder folder;
    std::unique_ptr<FuzzProgram> program;
    EditorForm* editor = nullptr;
    ControlRegistry* controls = nullptr;
};

}  // namespace lumor::fuzz
