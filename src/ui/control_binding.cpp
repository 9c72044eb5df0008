/*
 * Keeps Qt widgets and control models in step through one adapter object per bound widget. bind()
 * picks the adapter and widget from the control's kind, and sync() then pushes placement, enabled
 * state, content and visibility from model to widget. User actions travel the other way: a widget
 * signal or filtered event reaches forward(), which runs the model's setter or handler and then
 * the after-event callback. The shared syncing_ flag separates the two directions, so whatever a
 * widget emits while it is being refreshed is dropped. Carets and selections are the exception:
 * they are written straight into the model, with no after-event sync.
 */
#include "ui/control_binding.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTextBlock>
#include <algorithm>

#include "ui/bound_widgets.h"
#include "ui/key_map.h"
#include "ui/style.h"

namespace lumor {

namespace {

QString toQ(const std::string& s) { return QString::fromStdString(s); }

// Model texts end their lines with CR LF; widgets use LF.
QString shown(const std::string& s) {
    QString t = toQ(s);
    // The pair goes first: "a\r\nb\rc" becomes "a\nb\nc". With lone CRs replaced first, each CR LF
    // would turn into two line breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QChar('\r'), QChar('\n'));
    return t;
}

// Expects widget text, where a line break is a bare LF: "a\nb" is stored as "a\r\nb". A CR already
// present would be kept and doubled up.
std::string stored(QString t, bool multiline) {
    if (multiline) t.replace(QChar('\n'), QStringLiteral("\r\n"));
    return t.toStdString();
}

// A position in a model text (CR LF counting two) as a position in the widget's text.
int widgetPos(const QString& modelText, int pos) {
    pos = std::clamp(pos, 0, int(modelText.size()));
    int crlf = 0;
    // Counts just the pairs that end before pos. In "ab\r\ncd" position 4, the start of "cd",
    // gives 4 - 1 = 3; position 3, between CR and LF, has no whole pair before it and also gives
    // 3.
    for (int i = 0; i + 1 < pos; ++i)
        if (modelText[i] == '\r' && modelText[i + 1] == '\n') ++crlf;
    return pos - crlf;
}

// The reverse: a widget position as a model position.
int modelPos(const QString& widgetText, int pos) {
    pos = std::clamp(pos, 0, int(widgetText.size()));
    // Adds one for every LF left of the position, as each stands for CR LF in the model: in
    // "ab\ncd" position 3 becomes 4, while 2, before the break, stays 2.
    return pos + int(widgetText.left(pos).count(QChar('\n')));
}

}  // namespace

// Ties one control to one widget. It holds the control by reference, so the control must outlive
// it, and it leaves deleting the widget to the widget's Qt parent. Subclasses connect the user's
// signals in their constructors and fill in syncContent().
class ControlBinder::Binding {
  public:
    Binding(ControlBinder& b, Control& c, QWidget* w, const QRect& r, Look l)
        : control(c), widget(w), rect(r), look(std::move(l)), binder(b) {}
    virtual ~Binding() = default;

    QRect placed() const {
        switch (look.placement) {
            case Placement::ModelRect:
                // Both sizes must be positive, otherwise the model's left and top are ignored too
                // and the layout's rectangle holds.
                if (control.width > 0 && control.height > 0)
                    return QRect(control.left, control.top, control.width, control.height);
                return rect;
            case Placement::ModelLeft:
                // A left of 0 counts as not set. With a layout left of 10 and a model left of 50
                // the rectangle moves by 40, keeping its size and top.
                return control.left > 0 ? rect.translated(control.left - rect.left(), 0) : rect;
            case Placement::ModelHeight:
                return control.height > 0
                           ? QRect(rect.topLeft(), QSize(rect.width(), control.height))
                           : rect;
            case Placement::ModelWidth:
                return control.width > 0
                           ? QRect(rect.topLeft(), QSize(control.width, rect.height()))
                           : rect;
            case Placement::ParentBottom: {
                // Read anew at each sync, so the strip follows a resized parent: a height of 40 in
                // an 800 by 600 parent gives (0, 560, 800, 40).
                const QSize parent = widget->parentWidget()->size();
                return QRect(0, parent.height() - rect.height(), parent.width(), rect.height());
            }
            case Placement::Layout:
                break;
        }
        return rect;
    }

    void sync(const QSize& area, const QWidget& root) {
        const QRect r = placed();
        // Here and below, values are compared before they are set, so a sync that changes nothing
        // causes no layout or repaint work.
        if (widget->geometry() != r) widget->setGeometry(r);
        const QString tip = toQ(control.tooltip);
        if (widget->toolTip() != tip) widget->setToolTip(tip);
        // WA_Disabled is the opposite of enabled, so equality means that widget and model
        // disagree.
        if (widget->testAttribute(Qt::WA_Disabled) == control.enabled)
            widget->setEnabled(control.enabled);
        // Content comes before visibility, so a widget that is about to appear already shows its
        // model's current state.
        syncContent();
        // Only direct children of the window are measured against the area. In an area 800 wide,
        // one at left 700 with width 120 reaches 820 and is hidden; a widget inside another
        // container passes here whatever its position.
        const bool fits = widget->parentWidget() != &root || QRect(QPoint(), area).contains(r);
        const bool visible = control.visible && fits;
        // isHidden() reports the widget's own flag. isVisible() would also be false under a hidden
        // parent and make the comparison fail for no reason.
        if (widget->isHidden() == visible) widget->setVisible(visible);
    }

    virtual void syncContent() = 0;

    Control& control;
    QWidget* const widget;
    // The layout's rectangle as given to bind(); placed() falls back to it when the model has no
    // value of its own.
    const QRect rect;
    const Look look;

  protected:
    ControlBinder& binder;
};

namespace {

using Binding = ControlBinder::Binding;

class LabelBinding : public Binding {
  public:
    LabelBinding(ControlBinder& b, Label& m, BoundLabel* w, const QRect& r, const Look& l)
        : Binding(b, m, w, r, l), label_(w) {
        w->splitCaption = l.split;
        w->setWordWrap(l.wrap);
        w->setAlignment(l.align);
        if (l.link) w->setCursor(Qt::PointingHandCursor);
        QObject::connect(w, &BoundLabel::clicked, &b,
                         [this] { binder.forward([this] { control.userClick(); }); });
    }
    void syncContent() override {
        // The cast relies on bind() creating this class for label controls alone; the other
        // adapters cast on the same ground.
        const auto& m = static_cast<const Label&>(control);
        const QString t = shown(m.caption);
        if (label_->text() != t) label_->setText(t);
        // The look's colour replaces black only. A model that sets another colour keeps it, passed
        // through the style's mapping, and so does black when the look names no colour.
        const QColor c = m.foreColor == kBlack && look.text.isValid()
                             ? look.text
                             : style::labelTextColor(m.foreColor);
        if (label_->palette().color(QPalette::WindowText) != c) {
            QPalette p = label_->palette();
            // Every colour group: a disabled label keeps its colour.
            p.setColor(QPalette::WindowText, c);
            label_->setPalette(p);
        }
    }

  private:
    BoundLabel* label_;
};

// Buttons, check boxes, push-style toggles, step boxes and option buttons.
class ButtonBinding : public Binding {
  public:
    ButtonBinding(ControlBinder& b, Control& m, QAbstractButton* w, const QRect& r, const Look& l)
        : Binding(b, m, w, r, l), button_(w) {
        // Qt does not emit clicked for setChecked(). For a checkable button it has already flipped
        // the check when the signal comes, so the model has the last word: the following sync sets
        // the check back if the model's value did not change.
        QObject::connect(w, &QAbstractButton::clicked, &b,
                         [this] { binder.forward([this] { control.userClick(); }); });
    }
    void syncContent() override {
        std::string caption;
        // -1 marks a model without a checked state, so a plain button's check is never touched.
        int checked = -1;
        if (auto* c = dynamic_cast<const CheckBox*>(&control)) {
            caption = c->caption;
            checked = c->value ? 1 : 0;
            // A negative backColor means none is set; the invalid QColor then selects the step
            // box's design colour.
            if (auto* step = qobject_cast<StepBox*>(button_))
                step->setBackColor(c->backColor >= 0 ? style::fromBgr(c->backColor) : QColor());
        } else if (auto* o = dynamic_cast<const OptionButton*>(&control)) {
            caption = o->caption;
            checked = o->value ? 1 : 0;
        } else if (auto* btn = dynamic_cast<const Button*>(&control)) {
            caption = btn->caption;
        }
        const QString t = toQ(caption);
        if (button_->text() != t) button_->setText(t);
        if (checked >= 0 && button_->isChecked() != (checked == 1))
            button_->setChecked(checked == 1);
    }

  private:
    QAbstractButton* button_;
};

class ComboBinding : public Binding {
  public:
    ComboBinding(ControlBinder& b, ListBox& m, QComboBox* w, const QRect& r, const Look& l)
        : Binding(b, m, w, r, l), combo_(w) {
        // This has to precede the use of lineEdit(), which is null until the combo box is
        // editable. The flag is read here for the signals, so a model that changes it after
        // binding would not get them.
        w->setEditable(m.editable);
        w->setMaxVisibleItems(16);
        if (m.editable) {
            // Without this, Enter would add the typed text to the widget's list, which would then
            // differ from items_. Dropping the completer keeps Qt from completing what the user
            // types.
            w->setInsertPolicy(QComboBox::NoInsert);
            w->setCompleter(nullptr);
            QObject::connect(w->lineEdit(), &QLineEdit::textEdited, &b, [this](const QString& t) {
                binder.forward([this, &t] { list().type(t.toStdString()); });
            });
        }
        // activated comes from the user's choice, also when the current entry is chosen again, and
        // not from setCurrentIndex().
        QObject::connect(w, &QComboBox::activated, &b,
                         [this](int i) { binder.forward([this, i] { list().choose(i); }); });
    }
    void syncContent() override {
        const ListBox& m = list();
        if (m.items != items_) {
            combo_->clear();
            for (const auto& item : m.items) combo_->addItem(toQ(item));
            items_ = m.items;
        }
        // Worked out after the rebuild, because clearing and adding items can change the widget's
        // current index. A position outside the list selects nothing.
        const int pos = (m.position >= 0 && m.position < m.count()) ? m.position : -1;
        if (combo_->currentIndex() != pos) combo_->setCurrentIndex(pos);
        // The text follows the index, since setting the index of an editable combo box also
        // rewrites its edit text.
        const QString t = toQ(m.text);
        if (m.editable) {
            if (combo_->lineEdit()->text() != t) combo_->setEditText(t);
        } else {
            // A fixed drop-down cannot hold free text, so a model text that matches no position
            // appears as the placeholder: position -1 with text "Custom" shows "Custom". Once an
            // entry is selected the placeholder is emptied.
            const QString placeholder = pos < 0 ? t : QString();
            if (combo_->placeholderText() != placeholder) combo_->setPlaceholderText(placeholder);
        }
    }

  private:
    ListBox& list() { return static_cast<ListBox&>(control); }
    const ListBox& list() const { return static_cast<const ListBox&>(control); }
    QComboBox* combo_;
    std::vector<std::string> items_;  // the items the widget shows
};

// A list box shown open, or a file list.
class ListViewBinding : public Binding {
  public:
    ListViewBinding(ControlBinder& b, Control& m, QListWidget* w, const QRect& r, const Look& l)
        : Binding(b, m, w, r, l), view_(w) {
        QObject::connect(w, &QListWidget::itemClicked, &b, [this](QListWidgetItem* item) {
            // The row is taken before forwarding, because the event's sync may rebuild the list
            // and delete the item.
            const int row = view_->row(item);
            binder.forward([this, row] { choose(row); });
        });
        // Moving through the list with the keyboard chooses too; a mouse press is left to the
        // click.
        QObject::connect(w, &QListWidget::currentRowChanged, &b, [this](int row) {
            // Row -1 means that no row is current, which is no choice by the user.
            if (row >= 0 && QApplication::mouseButtons() == Qt::NoButton)
                binder.forward([this, row] { choose(row); });
        });
    }
    void syncContent() override {
        // The explicit this-> is needed: the local variable being declared hides the method of the
        // same name.
        const auto& items = this->items();
        if (items != items_) {
            view_->clear();
            for (const auto& item : items) view_->addItem(toQ(item));
            items_ = items;
        }
        const int pos = position();
        const int row = (pos >= 0 && pos < view_->count()) ? pos : -1;
        if (view_->currentRow() != row) {
            view_->setCurrentRow(row);
            // Qt keeps the current row and the selection as separate states, so the highlight is
            // cleared explicitly.
            if (row < 0) view_->clearSelection();
        }
    }

  private:
    // bind() makes this adapter for list boxes and file lists, so whatever is not a FileList is a
    // ListBox. position() and choose() rest on the same rule.
    const std::vector<std::string>& items() const {
        if (auto* f = dynamic_cast<const FileList*>(&control)) return f->items;
        return static_cast<const ListBox&>(control).items;
    }
    int position() const {
        if (auto* f = dynamic_cast<const FileList*>(&control)) return f->position;
        return static_cast<const ListBox&>(control).position;
    }
    void choose(int row) {
        if (auto* f = dynamic_cast<FileList*>(&control))
            f->choose(row);
        else
            static_cast<ListBox&>(control).choose(row);
    }
    QListWidget* view_;
    std::vector<std::string> items_;
};

class LineEditBinding : public Binding {
  public:
    LineEditBinding(ControlBinder& b, TextBox& m, QLineEdit* w, const QRect& r, const Look& l)
        : Binding(b, m, w, r, l), edit_(w) {
        QObject::connect(w, &QLineEdit::textEdited, &b, [this](const QString& t) {
            // The caret goes into the model ahead of the text, so whatever setText() sets off
            // finds the position after the edit.
            writeSelection();
            binder.forward([this, &t] { box().setText(t.toStdString()); });
        });
        // Caret and selection moves skip forward(), so merely moving through the text causes no
        // full sync.
        QObject::connect(w, &QLineEdit::cursorPositionChanged, &b, [this] { writeSelection(); });
        QObject::connect(w, &QLineEdit::selectionChanged, &b, [this] { writeSelection(); });
    }
    void syncContent() override {
        const TextBox& m = box();
        const QString t = toQ(m.text);
        if (edit_->text() != t) edit_->setText(t);
        if (edit_->isReadOnly() != m.locked) edit_->setReadOnly(m.locked);
        // Computed after setText(), which moves the widget's caret. Values beyond the text are
        // cut: for "hello", a start of 3 and a length of 10 become 3 and 2.
        const int start = std::clamp(m.selStart, 0, int(t.size()));
        const int length = std::clamp(m.selLength, 0, int(t.size()) - start);
        // Setting an equal selection again would lose its direction, since setSelection() puts the
        // caret at the end even if the user selected backwards.
        if (selection() != std::pair(start, length)) {
            if (length > 0)
                edit_->setSelection(start, length);
            else
                edit_->setCursorPosition(start);
        }
    }

  private:
    TextBox& box() { return static_cast<TextBox&>(control); }
    const TextBox& box() const { return static_cast<const TextBox&>(control); }
    std::pair<int, int> selection() const {
        if (edit_->hasSelectedText())
            return {edit_->selectionStart(), int(edit_->selectedText().size())};
        return {edit_->cursorPosition(), 0};
    }
    // The caret and selection are the box's own values: keep the model's copy current.
    void writeSelection() {
        // During a sync the widget may be half updated, and its passing caret must not overwrite
        // the model's.
        if (binder.syncing()) return;
        std::tie(box().selStart, box().selLength) = selection();
    }
    QLineEdit* edit_;
};

// Follows the model by its version counter instead of comparing whole texts at every sync, and
// translates positions between the model's CR LF and the widget's single line break.
class PlainTextBinding : public Binding {
  public:
    PlainTextBinding(ControlBinder& b, TextBox& m, QPlainTextEdit* w, const QRect& r, const Look& l)
        : Binding(b, m, w, r, l), edit_(w) {
        if (l.score) w->setWordWrapMode(QTextOption::WrapAnywhere);
        if (l.glass) {
            // The viewport normally fills its own background; without the fill, what lies behind
            // the text box shows through.
            w->viewport()->setAutoFillBackground(false);
            w->setBackgroundVisible(false);
        }
        // Unlike QLineEdit's textEdited, textChanged also fires when code changes the text, so it
        // is the blocked signals and the syncing flag that keep a sync from coming back as an
        // edit.
        QObject::connect(w, &QPlainTextEdit::textChanged, &b, [this] {
            writeSelection();
            const std::string t = stored(edit_->toPlainText(), true);
            binder.forward([this, &t] { box().setText(t); });
        });
        QObject::connect(w, &QPlainTextEdit::cursorPositionChanged, &b,
                         [this] { writeSelection(); });
        QObject::connect(w, &QPlainTextEdit::selectionChanged, &b, [this] { writeSelection(); });
    }
    void syncContent() override {
        const TextBox& m = box();
        if (edit_->isReadOnly() != m.locked) edit_->setReadOnly(m.locked);
        // Only a change of the model is shown; a text that has only grown since it was last
        // shown gets the new end appended, so a long take costs no more per note than a short
        // one.
        const bool changed = m.version != shownVersion_;
        // Growth means no rewrite since the shown version and no loss of bytes. With version 7 and
        // 120 bytes shown, a model at version 9, rewrittenAt 5 and 150 bytes gets its last 30
        // bytes appended; rewrittenAt 8 leads to the full comparison. kNeverShown needs its own
        // test because, as the largest value, it would pass the second condition.
        const bool grown = shownVersion_ != kNeverShown && m.rewrittenAt <= shownVersion_ &&
                           m.text.size() >= shownBytes_;
        if (changed && grown) {
            // A cursor of its own on the document: inserting through the widget's cursor would
            // replace the user's selection.
            QTextCursor end(edit_->document());
            end.movePosition(QTextCursor::End);
            end.insertText(shown(m.text.substr(shownBytes_)));
        } else if (changed) {
            const QString t = shown(m.text);
            // After the user's own typing the widget already holds this text. Setting it again
            // would reset the caret and the undo history.
            if (edit_->toPlainText() != t) edit_->setPlainText(t);
        }
        if (changed) {
            // Positions map one to one unless the text holds a CR (CR LF is one position in the
            // widget) or a character beyond U+FFFF (two in the widget); only then is the model
            // text needed to map them. A grown text is looked at only where it grew.
            const std::string_view fresh = grown && plain_
                                               ? std::string_view(m.text).substr(shownBytes_)
                                               : std::string_view(m.text);
            // F0 to F4 are the bytes that start a four-byte UTF-8 character. Scanning just the new
            // end is enough while the earlier part was plain; once plain_ is false, the whole text
            // is scanned again at each change.
            plain_ = fresh.find_first_of("\r\xF0\xF1\xF2\xF3\xF4") == std::string_view::npos;
        }
        shownVersion_ = m.version;
        shownBytes_ = m.text.size();
        // The caret at the end, where the live writer leaves it, needs no position mapping.
        const int length = m.length();
        QTextCursor c = edit_->textCursor();
        // A start beyond the end counts as the end. If the widget's caret is already there nothing
        // is set, so the view does not scroll.
        if (m.selLength <= 0 && m.selStart >= length) {
            if (c.hasSelection() || !c.atEnd()) {
                c.movePosition(QTextCursor::End);
                edit_->setTextCursor(c);
                edit_->ensureCursorVisible();
            }
            return;
        }
        // In a plain text model and widget positions are equal, so clamping is enough: start 5 and
        // length 3 in 20 characters select 5 to 8.
        int start = std::clamp(m.selStart, 0, length);
        int end = std::clamp(m.selStart + std::max(0, m.selLength), 0, length);
        if (!plain_) {
            // Converts the entire text, which is why plain texts avoid it. In "ab\r\ncd", start 4
            // and length 2 become 3 to 5; widgetPos() does its own clamping.
            const QString modelText = toQ(m.text);
            start = widgetPos(modelText, m.selStart);
            end = widgetPos(modelText, m.selStart + std::max(0, m.selLength));
        }
        if (c.selectionStart() != start || c.selectionEnd() != end) {
            // The first call drops the old selection and sets the anchor, the second moves the
            // caret and keeps that anchor.
            c.setPosition(start);
            c.setPosition(end, QTextCursor::KeepAnchor);
            edit_->setTextCursor(c);
            edit_->ensureCursorVisible();
        }
    }

  private:
    TextBox& box() { return static_cast<TextBox&>(control); }
    const TextBox& box() const { return static_cast<const TextBox&>(control); }
    void writeSelection() {
        if (binder.syncing()) return;
        const QString t = edit_->toPlainText();
        const QTextCursor c = edit_->textCursor();
        const int start = modelPos(t, c.selectionStart());
        box().selStart = start;
        // Both ends are mapped before subtracting, so a line break inside the selection counts
        // two: all of "ab\ncd" gives length 6, not 5.
        box().selLength = modelPos(t, c.selectionEnd()) - start;
    }
    QPlainTextEdit* edit_;
    // The model's version and size the widget shows.
    static constexpr std::uint64_t kNeverShown = ~std::uint64_t(0);
    std::uint64_t shownVersion_ = kNeverShown;
    // Bytes of the model's UTF-8 text, not widget characters, because it serves as the offset for
    // cutting out the new end.
    std::size_t shownBytes_ = 0;
    bool plain_ = true;  // the shown text has no CR and no character beyond U+FFFF
};

class SliderBinding : public Binding {
  public:
    SliderBinding(ControlBinder& b, Slider& m, QSlider* w, const QRect& r, const Look& l)
        : Binding(b, m, w, r, l), slider_(w) {
        QObject::connect(w, &QSlider::valueChanged, &b, [this](int v) {
            binder.forward([this, v] { static_cast<Slider&>(control).setValue(v); });
        });
    }
    void syncContent() override {
        const auto& m = static_cast<const Slider&>(control);
        // The range goes first because setValue() clamps to it: going from 0..10 to 0..100 with
        // value 60, the value would otherwise stop at 10.
        if (slider_->minimum() != m.min || slider_->maximum() != m.max)
            slider_->setRange(m.min, m.max);
        if (slider_->value() != m.value) slider_->setValue(m.value);
    }

  private:
    QSlider* slider_;
};

// Connects no signal, so this view of a slider model only displays it.
class ProgressBinding : public Binding {
  public:
    ProgressBinding(ControlBinder& b, Slider& m, QProgressBar* w, const QRect& r, const Look& l)
        : Binding(b, m, w, r, l), bar_(w) {
        w->setTextVisible(true);
    }
    void syncContent() override {
        const auto& m = static_cast<const Slider&>(control);
        // QProgressBar ignores a value outside its range, so the new range has to be in place
        // before the value.
        if (bar_->minimum() != m.min || bar_->maximum() != m.max) bar_->setRange(m.min, m.max);
        if (bar_->value() != m.value) bar_->setValue(m.value);
    }

  private:
    QProgressBar* bar_;
};

class PictureBinding : public Binding {
  public:
    PictureBinding(ControlBinder& b, Picture& m, PictureBox* w, const QRect& r, const Look& l)
        : Binding(b, m, w, r, l), box_(w) {
        w->painter = l.paint;
        QObject::connect(w, &PictureBox::clicked, &b,
                         [this] { binder.forward([this] { control.userClick(); }); });
    }
    void syncContent() override {
        const int image = static_cast<const Picture&>(control).image;
        // Only a changed image number asks for a repaint. A paint function that draws from other
        // state needs its own update().
        if (image != image_) {
            image_ = image;
            box_->update();
        }
    }

  private:
    PictureBox* box_;
    int image_ = -1;
};

// The order of the tests sets the priority: for a Button the step and push looks are not
// considered, and step wins over push for the other kinds.
QAbstractButton* makeButton(const Control& c, const Look& look, QWidget* parent) {
    if (c.kind == Control::Kind::Button) {
        if (look.keyboard) return new KeyboardButton(parent);
        auto* b = new QPushButton(parent);
        // In a dialog, an auto-default button would take Enter as a click.
        b->setAutoDefault(false);
        return b;
    }
    if (look.step) return new StepBox(parent);
    if (look.push) {
        auto* b = new QPushButton(parent);
        // setChecked() has no effect on a button that is not checkable, so the model's value would
        // not show.
        b->setCheckable(true);
        b->setAutoDefault(false);
        return b;
    }
    if (c.kind == Control::Kind::OptionButton) {
        auto* r = new QRadioButton(parent);
        r->setAutoExclusive(false);  // the form decides which button of a group is on
        return r;
    }
    return new QCheckBox(parent);
}

}  // namespace

ControlBinder::ControlBinder(QWidget& root, ControlRegistry& registry,
                             std::function<void()> afterEvent)
    : root_(root), registry_(registry), afterEvent_(std::move(afterEvent)) {
    // The signal covers the whole application; onFocusChanged() sorts out other windows.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { onFocusChanged(now); });
}

// Defined here because destroying the unique_ptrs needs the complete Binding class, which the
// header only declares.
ControlBinder::~ControlBinder() = default;

QWidget* ControlBinder::bind(Control& c, QWidget* parent, const QRect& rect, const Look& look) {
    std::unique_ptr<Binding> b;
    // Every kind needs a case that fills b, which is used right after the switch.
    switch (c.kind) {
        case Control::Kind::Label:
            b = std::make_unique<LabelBinding>(*this, static_cast<Label&>(c),
                                               new BoundLabel(parent), rect, look);
            break;
        case Control::Kind::Button:
        case Control::Kind::CheckBox:
        case Control::Kind::OptionButton:
            b = std::make_unique<ButtonBinding>(*this, c, makeButton(c, look, parent), rect, look);
            break;
        case Control::Kind::List:
            if (look.list)
                b = std::make_unique<ListViewBinding>(*this, c, new QListWidget(parent), rect,
                                                      look);
            else
                b = std::make_unique<ComboBinding>(*this, static_cast<ListBox&>(c),
                                                   new QComboBox(parent), rect, look);
            break;
        case Control::Kind::FileList:
            b = std::make_unique<ListViewBinding>(*this, c, new QListWidget(parent), rect, look);
            break;
        case Control::Kind::TextBox: {
            auto& box = static_cast<TextBox&>(c);
            // multiline is read once, at binding; changing it later does not swap the widget.
            if (box.multiline)
                b = std::make_unique<PlainTextBinding>(*this, box, new QPlainTextEdit(parent), rect,
                                                       look);
            else
                b = std::make_unique<LineEditBinding>(*this, box, new QLineEdit(parent), rect,
                                                      look);
            break;
        }
        case Control::Kind::Slider:
            if (look.progress)
                b = std::make_unique<ProgressBinding>(*this, static_cast<Slider&>(c),
                                                      new QProgressBar(parent), rect, look);
            else
                b = std::make_unique<SliderBinding>(*this, static_cast<Slider&>(c),
                                                    new QSlider(Qt::Horizontal, parent), rect,
                                                    look);
            break;
        case Control::Kind::Picture:
            b = std::make_unique<PictureBinding>(*this, static_cast<Picture&>(c),
                                                 new PictureBox(parent), rect, look);
            break;
    }
    QWidget* w = b->widget;
    w->setObjectName(toQ(c.name));
    if (look.styleName) w->setProperty("look", QString::fromLatin1(look.styleName));
    // Without a size, the fixed-pitch font gets 13 and a bold one 12. With no font option at all
    // the widget keeps its inherited font.
    if (look.mono)
        w->setFont(style::monoFont(look.fontPx > 0 ? look.fontPx : 13));
    else if (look.fontPx > 0 || look.bold)
        w->setFont(style::uiFont(look.fontPx > 0 ? look.fontPx : 12, look.bold));
    w->setGeometry(rect);
    // A style sheet on the window stops the palette passing down to children: each widget
    // gets the theme's palette itself.
    w->setPalette(style::palette());
    if (look.passThrough) w->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Key events arrive at whichever part of the widget holds the focus, pointer moves at
    // whichever part lies under the pointer; the form may want either.
    w->setMouseTracking(true);
    w->installEventFilter(this);
    // Reaches the inner parts that exist by now, such as a text box's viewport or the line edit a
    // combo box got in its adapter's constructor. A part created later would have no filter.
    for (QWidget* child : w->findChildren<QWidget*>()) {
        child->setMouseTracking(true);
        child->installEventFilter(this);
    }
    // The raw pointer has to be taken before the move, and it stays valid because the vector moves
    // the unique_ptr, not the object.
    byWidget_[w] = b.get();
    bindings_.push_back(std::move(b));
    return w;
}

void ControlBinder::sync(const QSize& area) {
    syncing_ = true;
    for (auto& b : bindings_) {
        // Silences the bound widget alone. Signals of its inner parts still go out and are stopped
        // by syncing_.
        const QSignalBlocker block(b->widget);
        b->sync(area, root_);
    }
    // The keyboard focus follows the form's whenever the form moved it.
    const Control* f = registry_.focused();
    // Comparing with the last focus leaves the keyboard where the user put it when the form did
    // not move it. The change is recorded even if no widget can take the focus, so it is not tried
    // again at the next sync.
    if (f != lastFocus_) {
        lastFocus_ = f;
        QWidget* w = widgetOf(f);
        // Runs after the loop, so a control shown or enabled in this very sync can take the focus.
        // syncing_ is still set, so onFocusChanged() ignores the change.
        if (w && w->isVisibleTo(&root_) && w->isEnabled() && w->focusPolicy() != Qt::NoFocus)
            w->setFocus(Qt::OtherFocusReason);
    }
    syncing_ = false;
}

void ControlBinder::forward(const std::function<void()>& event) {
    if (syncing_) return;
    // Runs before forward() returns, which is why callers may capture their locals by reference.
    event();
    afterEvent_();
}

QWidget* ControlBinder::widgetOf(const Control* c) const {
    if (!c) return nullptr;
    QWidget* any = nullptr;
    for (const auto& b : bindings_) {
        if (&b->control != c) continue;
        // Of several widgets for one control the first visible one wins; failing that, the first
        // one bound is returned, and null if there is none.
        if (b->widget->isVisibleTo(&root_)) return b->widget;
        if (!any) any = b->widget;
    }
    return any;
}

Control* ControlBinder::controlOf(const QWidget* w) const {
    // Starts at w itself and climbs, so an inner part such as a viewport leads to its bound
    // widget's control. Null gives null.
    for (; w; w = w->parentWidget()) {
        auto it = byWidget_.find(w);
        if (it != byWidget_.end()) return &it->second->control;
    }
    return nullptr;
}

void ControlBinder::onFocusChanged(QWidget* now) {
    if (syncing_ || !now || now->window() != &root_) return;
    Control* c = controlOf(now);
    if (!c || c == registry_.focused()) return;
    // Recorded before forwarding so the sync that follows sees no change. If the form answers
    // focus on A by moving it to B, that sync finds B instead of A and moves the keyboard there.
    lastFocus_ = c;
    forward([this, c] { registry_.setFocus(c); });
}

bool ControlBinder::eventFilter(QObject* obj, QEvent* e) {
    switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return forwardKey(obj, e);
        case QEvent::MouseMove:
            if (Control* c = controlOf(qobject_cast<QWidget*>(obj)); c && c->onMouseMove) {
                // A copy, so the function stays alive even if it replaces the control's handler
                // while running.
                const auto handler = c->onMouseMove;
                forward(handler);
            }
            return false;
        default:
            return false;
    }
}

bool ControlBinder::forwardKey(QObject* obj, QEvent* e) {
    // Only the first delivery, to the focus widget, counts: a key a widget leaves unused
    // travels on to its parents.
    if (obj != QApplication::focusWidget()) return false;
    // Returning true from the filter keeps the key from the widget. Ordinary widgets get false and
    // handle the key themselves after the form's handler has run.
    const bool takesAll = qobject_cast<KeyboardButton*>(obj) != nullptr;
    auto* ke = static_cast<QKeyEvent*>(e);
    const bool press = e->type() == QEvent::KeyPress;
    // The window system repeats a held key as release-press pairs; only the presses go on.
    if (!press && ke->isAutoRepeat()) return takesAll;
    const int vk = virtualKeyOf(ke->key(), ke->modifiers());
    // The handler is that of the control the form regards as focused, which need not be the one
    // behind obj.
    Control* target = registry_.focused();
    if (vk == 0 || !target) return takesAll;
    const auto handler = press ? target->onKeyDown : target->onKeyUp;
    if (!handler) return takesAll;
    int shift = shiftMaskOf(ke->modifiers());
    // A modifier key's own press includes it, its release does not.
    const int own = vk == 16 ? kShift : vk == 17 ? kCtrl : vk == 18 ? kAlt : 0;
    // With Ctrl held, pressing Shift reports kCtrl and kShift, and releasing it reports kCtrl
    // alone, whichever way Qt's modifiers count the key itself.
    shift = press ? (shift | own) : (shift & ~own);
    forward([&handler, vk, shift] { handler(vk, shift); });
    return takesAll;
}

}  // namespace lumor
