// The goodbye window: grey, shaped like the two large characters of its text.
#pragma once

#include <QBitmap>
#include <QFont>
#include <QWidget>

#include "app/goodbye_form.h"

namespace lumor {

class GoodbyeWindow : public QWidget {
  public:
    explicit GoodbyeWindow(GoodbyeForm& form, QWidget* parent = nullptr);

    // The Kai typeface at the form's size (150 points at 96 dots an inch, 200 pixels).
    static QFont textFont();
    // The window's shape: the outline of the form's text drawn with its top-left corner at
    // (0, 0), clipped to a window of the given size.
    static QBitmap shape(const QSize& size);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    GoodbyeForm& form_;
};

}  // namespace lumor
