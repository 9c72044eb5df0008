// What every window of the program shares: it renders one form, its controls bound to
// widgets that are read again from the form after every event, its picture painted behind
// them, and the user's close handed to the form. A layout name the form does not know is a
// fault of the layout and fails loudly.
#pragma once

#include <QPixmap>
#include <QWidget>
#include <memory>
#include <string>

namespace lumor {

class ControlBinder;
class ControlRegistry;
struct Control;
struct Look;

class FormWindow : public QWidget {
    Q_OBJECT
  public:
    // `what` names the window in the fault a wrong layout raises ("the main window").
    FormWindow(ControlRegistry& controls, const char* caption, std::string what,
               QWidget* parent = nullptr);
    ~FormWindow() override;

    // Re-reads every widget from the form's controls (signals blocked).
    virtual void syncFromForm();
    // True when a widget shows the control.
    virtual bool shows(const Control& c) const;

  signals:
    void closeRequested();  // the user closed the window (the close is ignored)

  protected:
    // Binds the form's control `name` inside `parent`.
    QWidget* place(const char* name, QWidget* parent, const QRect& rect, const Look& look);
    ControlBinder& binder() const { return *binder_; }
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

    // The window's picture, painted behind its widgets.
    QPixmap background_;

  private:
    ControlRegistry& controls_;
    std::string what_;
    std::unique_ptr<ControlBinder> binder_;
};

}  // namespace lumor
