#include "app/program_windows.h"

#include "app/main_form.h"

namespace lumor {

ProgramWindows::ProgramWindows(Ports& ports, MainForm& main) : ports_(ports), main_(main) {}

ProgramWindows::~ProgramWindows() = default;

bool ProgramWindows::open(WindowId window) {
    if (window != WindowId::ScoreEntry || scoreEntry_) return false;
    scoreEntry_ = std::make_unique<ScoreEntryForm>(ports_);
    scoreEntry_->load();
    return true;
}

bool ProgramWindows::close(WindowId window) {
    if (window != WindowId::ScoreEntry || !scoreEntry_) return false;
    // What the window held goes with it; it is not reachable from here on.
    scoreEntry_->controls.setFocus(nullptr);
    closed_.push_back(std::move(scoreEntry_));
    main_.activate();
    return true;
}

void ProgramWindows::release() { closed_.clear(); }

ControlRegistry* ProgramWindows::registryOf(std::string_view formName) const {
    if (formName == kScoreEntryFormName && scoreEntry_) return &scoreEntry_->controls;
    return nullptr;
}

ControlRegistry* ProgramWindows::shownControls() const {
    return scoreEntry_ ? &scoreEntry_->controls : nullptr;
}

}  // namespace lumor
