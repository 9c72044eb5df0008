// The main window "Lumor电子琴201801": renders the main form's controls and forwards the
// user's events to them. It keeps no state of the form's own; after every event and every
// timer run the widgets are read again from the form.
#pragma once

#include <functional>

#include "ui/form_window.h"

namespace lumor {

class MainForm;
class PianoWidget;

class MainWindow : public FormWindow {
    Q_OBJECT
  public:
    explicit MainWindow(MainForm& form, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Re-reads every widget from the form's controls (signals blocked). Called after
    // every forwarded event and after every timer run.
    void syncFromForm() override;
    // True when the control is shown: by a widget of its own, or drawn by another widget.
    bool shows(const Control& c) const override;

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    // A picture box painted over the window's picture as it lies at `at`.
    Look pictureLook(QPoint at, std::function<void(QPainter&, const QRect&)> paint) const;
    // A caption of the layout's own (not a control of the form).
    void caption(QWidget* parent, const QString& text, const QRect& rect);
    void buildHeader();
    void buildMiddleColumn();
    void buildScoreArea();
    void buildRecorder();
    void buildMelodyPanel(QWidget* panel);
    void buildChordPanel(QWidget* panel);
    void buildRhythmPanel(QWidget* panel);
    void buildHelpPanel(QWidget* panel);
    void buildSettingsPanel(QWidget* panel);
    void buildLayoutPicture();
    void buildKeyboard();
    void syncLooks();

    MainForm& form_;
    QWidget* scoreArea_ = nullptr;
    PianoWidget* piano_ = nullptr;
    QWidget* muteBoard_ = nullptr;
    bool freeAreaPressed_ = false;  // the left button went down on the free area
};

}  // namespace lumor
