/*
 * Resolves layout names to the form's controls and hands them to one binder. The binder's callback
 * calls the virtual syncFromForm, so a subclass's override runs. Subclasses supply background_ for
 * paintEvent.
 */
#include "ui/form_window.h"

#include <QCloseEvent>
#include <QPainter>
#include <stdexcept>

#include "ui/control_binding.h"
#include "ui/pictures.h"
#include "ui/style.h"

namespace lumor {

FormWindow::FormWindow(ControlRegistry& controls, const char* caption, std::string what,
                       QWidget* parent)
    : QWidget(parent),
      controls_(controls),
      what_(std::move(what)),
      binder_(std::make_unique<ControlBinder>(*this, controls, [this] { syncFromForm(); })) {
    setWindowTitle(QString::fromUtf8(caption));
    setWindowIcon(lumor::windowIcon());
    setPalette(style::palette());
    setFont(style::uiFont(12));
    setStyleSheet(style::styleSheet());
    // Qt no longer clears the window before a paint, so background_ has to cover all of it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Defined here because the unique_ptr's deleter needs ControlBinder as a complete type.
FormWindow::~FormWindow() = default;

QWidget* FormWindow::place(const char* name, QWidget* parent, const QRect& rect, const Look& look) {
    Control* c = controls_.find(name);
    if (!c) throw std::logic_error(what_ + " lays out a control the form does not have: " + name);
    // A null parent still gets the name check, but binds nothing and yields null.
    return parent ? binder_->bind(*c, parent, rect, look) : nullptr;
}

void FormWindow::syncFromForm() { binder_->sync(size()); }

bool FormWindow::shows(const Control& c) const { return binder_->widgetOf(&c) != nullptr; }

void FormWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, background_);
}

void FormWindow::closeEvent(QCloseEvent* e) {
    // The user's close goes to the form (which unloads, or leads back to the main window);
    // a close from code, the program's own, goes through.
    if (!e->spontaneous()) return;
    e->ignore();
    emit closeRequested();
}

}  // namespace lumor
