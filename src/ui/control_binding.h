// Binds control models to Qt widgets: one widget per placed control, re-read from its
// model on every sync (signals blocked), and the user's actions on the widget forwarded
// to the model's setters and handlers, each followed by the after-event sync.
#pragma once

#include <QColor>
#include <QObject>
#include <QRect>
#include <QSize>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/controls.h"

class QPainter;
class QWidget;

namespace lumor {

// Where a bound widget takes its position and size from.
enum class Placement {
    Layout,        // the layout's rectangle
    ModelRect,     // the model's left, top, width, height once the form has set a size
    ModelLeft,     // the layout's rectangle moved to the model's left once it is set
    ModelHeight,   // the layout's rectangle with the model's height once it is set
    ModelWidth,    // the layout's rectangle with the model's width once it is set
    ParentBottom,  // the parent's full width along its bottom, the layout's height
};

// How a control is shown.
struct Look {
    const char* styleName = nullptr;  // the style sheet's "look" property
    bool push = false;                // check box or option button drawn as a push button
    bool step = false;                // check box drawn as a coloured step box
    bool list = false;                // list box shown as an open list, not a drop-down
    bool glass = false;               // text box drawn over the background picture
    bool mono = false;                // fixed-pitch font
    bool wrap = false;                // label text wraps
    // A score box: its text, one long line without blanks, is broken anywhere, as it shows
    // anyway. Laid out as words, every change to it takes time that grows with the square of
    // its length (0.2 s past 60 000 characters); broken anywhere, only with the length.
    bool score = false;
    bool split = false;               // label caption at both ends
    bool keyboard = false;            // the button takes every key
    bool link = false;                // a label that acts as a button: pointing-hand cursor
    bool passThrough = false;         // clicks go to what lies beneath
    bool progress = false;            // slider shown as a progress bar, which takes no input
    int fontPx = 0;                   // 0: the window's font size
    bool bold = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    QColor text{};  // a label's colour where its model keeps the default black
    Placement placement = Placement::Layout;
    std::function<void(QPainter&, const QRect&)> paint{};  // pictures
};

class ControlBinder : public QObject {
    Q_OBJECT
  public:
    // `root` is the window; `afterEvent` re-syncs it after every forwarded event.
    ControlBinder(QWidget& root, ControlRegistry& registry, std::function<void()> afterEvent);
    ~ControlBinder() override;

    // Creates the widget that shows `c` inside `parent`. A control may be shown by more
    // than one widget.
    QWidget* bind(Control& c, QWidget* parent, const QRect& rect, const Look& look = {});

    // Re-reads every widget from its model. Widgets placed directly on the window that
    // do not fit inside `area` are hidden. The keyboard focus follows the form's.
    void sync(const QSize& area);
    bool syncing() const { return syncing_; }

    // Runs a user's event on the form, then the after-event sync. Ignored while syncing,
    // so that setting a widget never sends an event back.
    void forward(const std::function<void()>& event);

    QWidget* widgetOf(const Control* c) const;
    Control* controlOf(const QWidget* w) const;  // the control of w or of its nearest bound parent

    class Binding;

  protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

  private:
    void onFocusChanged(QWidget* now);
    bool forwardKey(QObject* obj, QEvent* e);

    QWidget& root_;
    ControlRegistry& registry_;
    std::function<void()> afterEvent_;
    std::vector<std::unique_ptr<Binding>> bindings_;
    std::unordered_map<const QWidget*, Binding*> byWidget_;
    const Control* lastFocus_ = nullptr;  // the form's focus as last given to a widget
    bool syncing_ = false;
};

}  // namespace lumor
