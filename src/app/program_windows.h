// The program's windows that show in place of the main window (the score entry window
// YYLR, the music editor YYBJ): their forms are made when they open and go when they close,
// and the main window is activated again on the way back. The editor's stores are made when
// it first opens and kept for the whole run. Both front ends compose them through this; a
// front end only shows and hides the windows themselves.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "core/app_ports.h"
#include "core/controls.h"
#include "core/part_context.h"
#include "editor/editor_form.h"
#include "editor/editor_store.h"
#include "score/score_entry.h"

namespace lumor {

class MainForm;

class ProgramWindows {
  public:
    ProgramWindows(Ports& ports, MainForm& main);
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    // Window `window` opens: its form is made, loaded and (the editor) activated. False when
    // a window shows in place of the main one already or `window` is not one of these.
    bool open(WindowId window);
    // Window `window` closes: the main window is activated again (the front end shows it
    // first). The form is kept until release(), so the handler that closed it can return
    // into it. False when it was not open.
    bool close(WindowId window);
    // Frees the forms of closed windows. The front end calls it when none of their
    // handlers runs.
    void release();

    // The open score entry form, or nothing.
    ScoreEntryForm* scoreEntry() const { return scoreEntry_.get(); }
    // The open editor form, or nothing; the editor's stores, once it has been opened.
    EditorForm* editor() const { return editor_.get(); }
    EditorStore* editorStore() const { return editorStore_.get(); }
    // The controls of the open window whose form is named `formName` ("YYLR", "YYBJ"), or
    // nothing.
    ControlRegistry* registryOf(std::string_view formName) const;
    // The controls of the window shown in place of the main one, or nothing.
    ControlRegistry* shownControls() const;

  private:
    // What the editor may ask of the main window.
    EditorLink editorLink();

    Ports& ports_;
    MainForm& main_;
    std::unique_ptr<ScoreEntryForm> scoreEntry_;
    std::vector<std::unique_ptr<ScoreEntryForm>> closed_;
    // The editor's context: the program's shared state, MIDI module and ports; the main
    // window's keyboard and labels are none of its business.
    PartContext editorContext_;
    std::unique_ptr<EditorStore> editorStore_;
    std::unique_ptr<EditorForm> editor_;
    std::vector<std::unique_ptr<EditorForm>> closedEditors_;
};

}  // namespace lumor
