// The music editor window "音乐编辑器": renders the editor form's controls and forwards the
// user's events to them; after every event (and every tick of its playback) the widgets are
// read again from the form. Its width follows the form's time signature. It keeps no state
// of the form's own.
#pragma once

#include <QPixmap>
#include <QWidget>
#include <memory>

namespace lumor {

class EditorForm;
class ControlBinder;
struct Control;
struct Look;

class EditorWindow : public QWidget {
    Q_OBJECT
  public:
    explicit EditorWindow(EditorForm& form, QWidget* parent = nullptr);
    ~EditorWindow() override;

    // Re-reads every widget from the form's controls (signals blocked).
    void syncFromForm();
    // True when a widget shows the control.
    bool shows(const Control& c) const;

  signals:
    void closeRequested();  // the user closed the window (the close is ignored)

  protected:
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    // Binds the form's control `name`; a name the form does not know is a fault of the layout.
    QWidget* place(const char* name, QWidget* parent, const QRect& rect, const Look& look);
    void caption(const QString& text, const QRect& rect);
    void buildTop();
    void buildRows();
    void buildBottom();
    // The window's width, the note rows' font and length and the background, from the form.
    void syncLayout();

    EditorForm& form_;
    std::unique_ptr<ControlBinder> binder_;
    QPixmap background_;
    QWidget* ruler_ = nullptr;
    int shownWidth_ = 0;
    int shownCells_ = 0;
};

}  // namespace lumor
