// The 65-key on-screen piano: shows the key models Picture1(0..64) and reports the key
// under the pointer while the mouse button is held.
#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "core/controls.h"

namespace lumor {

class PianoWidget : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kKeys = 65;

    PianoWidget(ControlArray<Picture>& keys, QWidget* parent = nullptr);

    // Repaints the keys whose picture, enabled or visible state changed.
    void sync();
    // The key under a point (black keys lie over the white ones), or -1.
    int keyAt(const QPointF& pos) const;
    QRectF keyRect(int j) const;
    static bool isBlack(int j);

    // A report over key j while the button is held (a key that takes mouse input).
    std::function<void(int j)> onKeyReport;
    // A report while the button is held and the pointer has left the piano.
    std::function<void(const QPoint& globalPos)> onReportOutside;

  protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    struct Shown {
        int image = -1;
        bool enabled = false, visible = false;
        bool operator==(const Shown&) const = default;
    };
    void report(const QMouseEvent* e);

    ControlArray<Picture>& keys_;
    std::array<Shown, kKeys> shown_{};  // what was last painted
};

}  // namespace lumor
