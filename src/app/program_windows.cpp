/*
 * Opens and closes the two windows that take the main window's place, and tells the main form's
 * MIDI keyboard when that window loses and regains the screen. Opening builds a form and loads it;
 * closing moves it to a list of closed forms, which release() empties later. The link handed to
 * the editor holds callbacks that read and change the main form's parts through this object.
 */
#include "app/program_windows.h"

#include "app/editor_export.h"
#include "app/main_form.h"

namespace lumor {

ProgramWindows::ProgramWindows(Ports& ports, MainForm& main)
    : ports_(ports), main_(main), editorContext_{main.s, main.midi, ports} {}

ProgramWindows::~ProgramWindows() = default;

bool ProgramWindows::open(WindowId window) {
    // One window at a time shows in place of the main one.
    if (editor_ || scoreEntry_) return false;
    if (window == WindowId::Editor) {
        main_.midiKeyboard.setMainWindowShown(false);
        // Later editors reuse this store. It is declared before the form members, so it is
        // destroyed after open and closed editors alike.
        if (!editorStore_) editorStore_ = std::make_unique<EditorStore>();
        editor_ = std::make_unique<EditorForm>(editorContext_, *editorStore_, editorLink());
        wireEditorExport(*editor_);
        editor_->load();
        editor_->activate();
        return true;
    }
    if (window != WindowId::ScoreEntry) return false;
    main_.midiKeyboard.setMainWindowShown(false);
    scoreEntry_ = std::make_unique<ScoreEntryForm>(ports_);
    scoreEntry_->load();
    return true;
}

bool ProgramWindows::close(WindowId window) {
    // What the window held goes with it; it is not reachable from here on.
    if (window == WindowId::Editor) {
        if (!editor_) return false;
        editor_->controls.setFocus(nullptr);
        // The move leaves editor_ null, so editor(), registryOf() and shownControls() no longer
        // find the form although it still exists.
        closedEditors_.push_back(std::move(editor_));
    } else if (window == WindowId::ScoreEntry && scoreEntry_) {
        scoreEntry_->controls.setFocus(nullptr);
        closed_.push_back(std::move(scoreEntry_));
    } else {
        return false;
    }
    // The pointer is already null here, so whatever the activation runs finds no window open.
    main_.midiKeyboard.setMainWindowShown(true);
    main_.activate();
    return true;
}

void ProgramWindows::release() {
    closed_.clear();
    closedEditors_.clear();
}

ControlRegistry* ProgramWindows::registryOf(std::string_view formName) const {
    if (formName == kScoreEntryFormName && scoreEntry_) return &scoreEntry_->controls;
    if (formName == kEditorFormName && editor_) return &editor_->controls;
    return nullptr;
}

ControlRegistry* ProgramWindows::shownControls() const {
    if (editor_) return &editor_->controls;
    return scoreEntry_ ? &scoreEntry_->controls : nullptr;
}

EditorLink ProgramWindows::editorLink() {
    // The callbacks read the main form when called, not when the link is made.
    EditorLink link;
    link.restoreMainVoices = [this] { main_.RestoreMainVoices(); };
    link.mainAccompaniment = [this] {
        MainAccompaniment a;
        const RhythmPart& rhythm = main_.rhythm;
        for (int k = 0; k < 3; ++k) {
            const auto& row = k == 0 ? rhythm.BZA : k == 1 ? rhythm.BZB : rhythm.BZC;
            // The destination array sets the step count, so the row must hold at least as many.
            for (int i = 0; i < int(a.steps[size_t(k)].size()); ++i)
                a.steps[size_t(k)][size_t(i)] = row[i].value != 0;
            a.drums[size_t(k)] = rhythm.LblInst[k].position;
        }
        a.chordInstrument1 = main_.voices.Combo1.position;
        a.chordInstrument2 = main_.voices.Combo2.position;
        a.tempoPosition = main_.performance.SD.position;
        return a;
    };
    link.setMainScoreText = [this](const std::string& text) { main_.performance.ScoreText = text; };
    return link;
}

}  // namespace lumor
