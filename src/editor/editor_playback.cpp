// Playing the piece: a bar or the whole of it, one cell per tick of YYDS.
#include "editor/editor_form.h"

namespace lumor {

void EditorForm::silenceChannels() {}
void EditorForm::stopPlayback() {}

}  // namespace lumor
