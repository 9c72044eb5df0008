// The dialogs port on Qt: message boxes that can close themselves, file dialogs with the
// program's filters, the input box and the desktop's web opener.
#pragma once

#include <QStringList>
#include <string>

#include "core/ports.h"

class QWidget;

namespace lumor {

// The program's filter text "描述|*.txt|描述|*.wav;*.mp3" as Qt name filters, one per
// description and pattern pair ("描述 (*.txt)"). Empty patterns and a trailing lone
// description are dropped; a pair with no description is named by its patterns.
QStringList qtNameFilters(const std::string& filter);

class QtDialogs : public Dialogs {
  public:
    void messageBox(const std::string& caption, const std::string& text, BoxIcon icon,
                    int timeoutMs) override;
    std::optional<std::string> fileDialog(const FileDialogRequest& request) override;
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText) override;
    bool openUrl(const std::string& url) override;

  private:
    // Dialogs sit on the window the user is looking at, when there is one.
    static QWidget* owner();
};

}  // namespace lumor
