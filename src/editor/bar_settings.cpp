// The per-bar settings record and the stores' operations the window runs: saving and
// restoring a bar's settings, renumbering before playback, clearing the score.
#include "editor/editor_form.h"

namespace lumor {

void EditorForm::BCXJ() {}
void EditorForm::CXTSB() {}
bool EditorForm::hasSavedSettings(int bar) const {
    return bar >= 0 && bar < int(BarSettings.size()) && BarSettings[size_t(bar)].size() > 4;
}
void EditorForm::renumber() {}
void EditorForm::QKYP() {}

}  // namespace lumor
