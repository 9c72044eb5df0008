// Small widgets of our own that show control models the standard widgets cannot:
// labels and pictures that take their own clicks, coloured step boxes, and
// the keyboard button that takes every key.
#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <functional>

namespace lumor {

// A label that reports clicks. With splitCaption, a caption made of two
// parts separated by a wide run of spaces shows one part at each end.
class BoundLabel : public QLabel {
    Q_OBJECT
  public:
    explicit BoundLabel(QWidget* parent = nullptr);
    bool splitCaption = false;

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
};

// A picture box: painted by a function, reports clicks.
class PictureBox : public QWidget {
    Q_OBJECT
  public:
    explicit PictureBox(QWidget* parent = nullptr);
    std::function<void(QPainter&, const QRect&)> painter;

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
};

// One step of a drum track: a small square in its model's background colour that lights
// up when ticked.
class StepBox : public QAbstractButton {
    Q_OBJECT
  public:
    explicit StepBox(QWidget* parent = nullptr);
    void setBackColor(const QColor& c);  // invalid: the design colour

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    QColor back_;
};

// The keyboard button: every key goes to the form, none to Qt's focus chain, shortcuts or
// the button's own Space handling, and input methods stay off so keys arrive under
// ibus or fcitx.
class KeyboardButton : public QPushButton {
    Q_OBJECT
  public:
    explicit KeyboardButton(QWidget* parent = nullptr);

  protected:
    bool event(QEvent* e) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
};

}  // namespace lumor
