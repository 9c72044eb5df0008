// The music editor window "音乐编辑器": renders the editor form's controls and forwards the
// user's events to them; after every event (and every tick of its playback) the widgets are
// read again from the form. Its width follows the form's time signature. It keeps no state
// of the form's own.
#pragma once

#include "ui/form_window.h"

namespace lumor {

class EditorForm;

class EditorWindow : public FormWindow {
    Q_OBJECT
  public:
    explicit EditorWindow(EditorForm& form, QWidget* parent = nullptr);
    ~EditorWindow() override;

    // Re-reads every widget from the form's controls, the layout of its time signature first.
    void syncFromForm() override;

  private:
    // Binds the form's control `name`, as every window does; a click on a scroll bar also
    // takes the focus.
    QWidget* place(const char* name, QWidget* parent, const QRect& rect, const Look& look);
    void caption(const QString& text, const QRect& rect);
    void buildTop();
    void buildRows();
    void buildBottom();
    // The window's width, the note rows' font and length and the background, from the form.
    void syncLayout();

    EditorForm& form_;
    QWidget* ruler_ = nullptr;
    int shownWidth_ = 0;
    int shownCells_ = 0;
};

}  // namespace lumor
