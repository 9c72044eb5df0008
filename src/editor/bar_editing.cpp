// Editing one software bar at a time: the bar display, the time signature and its layout.
#include "editor/editor_form.h"

namespace lumor {

void EditorForm::showBar(int) {}
void EditorForm::applyTimeSignature(int) {}

}  // namespace lumor
