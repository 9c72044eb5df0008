/*
 * Turns requests for message boxes, file choices and text input into modal Qt dialogs and hands
 * the answers back as standard strings. Each dialog lives on the stack and runs a nested event
 * loop, so the caller waits while timers and other events are still delivered. Filter text is
 * first converted to Qt name filters, and the save dialog reads its default extension back out of
 * those. Leaving a file or input dialog without accepting gives nullopt.
 */
#include "ui/qt_dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>

namespace lumor {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

QMessageBox::Icon qtIcon(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::Information:
            return QMessageBox::Information;
        case BoxIcon::Warning:
            return QMessageBox::Warning;
        case BoxIcon::Error:
            return QMessageBox::Critical;
        case BoxIcon::Question:
            return QMessageBox::Question;
        case BoxIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// "*.txt" gives "txt"; anything else (several patterns, "*.*", "*") gives nothing.
QString suffixOf(const QString& nameFilter) {
    // The last parenthesis counts, since a description may hold some too: "Text (old) (*.txt)"
    // still gives "*.txt". Chopping one character relies on the closing parenthesis that
    // qtNameFilters puts at the end.
    const qsizetype open = nameFilter.lastIndexOf('(');
    const QString patterns = nameFilter.mid(open + 1).chopped(1).trimmed();
    if (!patterns.startsWith("*.") || patterns.contains(' ')) return {};
    const QString suffix = patterns.mid(2);
    return suffix.contains('*') || suffix.contains('?') ? QString() : suffix;
}

}  // namespace

QStringList qtNameFilters(const std::string& filter) {
    // Splitting keeps empty parts, so patterns stay at odd positions even after a blank
    // description. "A|*.wav; *.mp3|B" has three parts: the first pair becomes "A (*.wav *.mp3)",
    // and B at index 2 has no partner, so the loop ends.
    const QStringList parts = qs(filter).split('|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(';', Qt::SkipEmptyParts))
            if (!p.trimmed().isEmpty()) patterns << p.trimmed();
        if (patterns.isEmpty()) continue;
        const QString joined = patterns.join(' ');
        const QString name = parts[i].trimmed().isEmpty() ? joined : parts[i];
        out << name + " (" + joined + ")";
    }
    return out;
}

QWidget* QtDialogs::owner() { return QApplication::activeWindow(); }

void QtDialogs::messageBox(const std::string& caption, const std::string& text, BoxIcon icon,
                           int timeoutMs) {
    QMessageBox box(qtIcon(icon), qs(caption), qs(text), QMessageBox::Ok, owner());
    // With a zero or negative timeout the box stays until the user answers it.
    if (timeoutMs > 0) {
        // The box is the timer's context: a box closed by the user takes the timer with it.
        QTimer::singleShot(timeoutMs, &box, [&box] { box.done(QMessageBox::Ok); });
    }
    box.exec();
}

std::optional<std::string> QtDialogs::fileDialog(const FileDialogRequest& request) {
    const QStringList filters = qtNameFilters(request.filter);
    QFileDialog dialog(owner(), qs(request.title), qs(request.initialDir));
    // The list shows each filter's description alone, as the program words it.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (request.save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Qt appends this to a name typed without an extension: if the first filter is "*.txt",
        // "song" comes back as "song.txt". An empty suffix appends nothing.
        if (!filters.isEmpty()) dialog.setDefaultSuffix(suffixOf(filters.front()));
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog](const QString& f) { dialog.setDefaultSuffix(suffixOf(f)); });
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (!request.defaultName.empty()) dialog.selectFile(qs(request.defaultName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString chosen = dialog.selectedFiles().front();
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.toStdString();
}

std::optional<std::string> QtDialogs::inputBox(const std::string& prompt, const std::string& title,
                                               const std::string& defaultText) {
    QInputDialog dialog(owner());
    dialog.setWindowTitle(qs(title));
    dialog.setLabelText(qs(prompt));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(qs(defaultText));
    // Cancelling gives nullopt but accepting an empty field gives an empty string, so a caller can
    // tell the two apart.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue().toStdString();
}

bool QtDialogs::openUrl(const std::string& url) { return QDesktopServices::openUrl(QUrl(qs(url))); }

}  // namespace lumor
