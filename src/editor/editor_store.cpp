#include "editor/editor_store.h"

namespace lumor {

EditorStore::EditorStore()
    : CellCodes(size_t(kEditorCells)),
      CellNotes(size_t(kEditorCells)),
      BarRows(size_t(kEditorBars)) {}

int SYYPSB(std::string_view) { return kNothingNumber; }

}  // namespace lumor
