// The score entry window "乐谱录入201801": renders the score entry form's controls and
// forwards the user's events to them; after every event the widgets are read again from
// the form. It keeps no state of the form's own.
#pragma once

#include <QPixmap>
#include <QWidget>
#include <memory>

namespace lumor {

class ScoreEntryForm;
class ControlBinder;
struct Control;
struct Look;

class ScoreEntryWindow : public QWidget {
    Q_OBJECT
  public:
    explicit ScoreEntryWindow(ScoreEntryForm& form, QWidget* parent = nullptr);
    ~ScoreEntryWindow() override;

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
    QWidget* place(const char* name, const QRect& rect, const Look& look);

    ScoreEntryForm& form_;
    std::unique_ptr<ControlBinder> binder_;
    QPixmap background_;
};

}  // namespace lumor
