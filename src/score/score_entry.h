// The score entry window YYLR "乐谱录入201801": a score typed by hand, or loaded from a
// score file to be edited, and saved as a score file. It plays nothing; the main window
// plays the saved file with its open button.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "core/app_ports.h"
#include "core/controls.h"

namespace lumor {

inline constexpr const char* kScoreEntryFormName = "YYLR";
inline constexpr const char* kScoreEntryCaption = "乐谱录入201801";

// The window's help text (string resource 512), lines ended by CR LF.
std::string_view scoreEntryHelpText();

// The file a name chosen in the window's save dialog is written to: a three-letter extension
// of any kind (the fourth character from the end is ".") is replaced by ".txt"; any other
// name gets ".txt" added.
std::string scoreEntryFilePath(const std::string& chosen);

class ScoreEntryForm {
  public:
    explicit ScoreEntryForm(Ports& ports);
    ScoreEntryForm(const ScoreEntryForm&) = delete;
    ScoreEntryForm& operator=(const ScoreEntryForm&) = delete;

    // Load: the file dialogs' folder, the transparent text boxes and the help text.
    void load();
    // The window's close box: back to the main window, as FANHUI.
    void unload();

    // Every control of the window, by name.
    ControlRegistry controls;
    TextBox Text1{"Text1"};  // the score being entered, line breaks allowed
    Label Label3{"Label3",
                 "请在下面的文本框中输入乐谱(请使用大写的英文字母(乐谱格式如(KC8KDKEKF4KGKAKB)))"};
    TextBox Text2{"Text2"};  // help text
    Label Label2{"Label2", "文件名"};
    TextBox WJMC{"WJMC", "歌名"};  // the name of the file last opened
    Button DKYP{"DKYP", "打开"};
    Button Command1{"Command1", "保存"};
    Button FANHUI{"FANHUI", "返回主窗口"};

    // The entered text as last saved, and the path of the file last opened.
    std::string EnteredScore;
    std::string EntryFilePath;
    // The folder the window's file dialogs open in (absolute, ends with '/').
    std::string fileDialogFolder;
    // Text boxes drawn over the window's background picture, at no offset.
    std::set<std::string> transparentBoxes;

  private:
    // Command1: the text in upper case, saved under a chosen name.
    void Command1Click();
    // DKYP: a chosen score file shown in the text box for editing.
    void DKYPClick();
    // FANHUI: back to the main window; this window closes.
    void FANHUIClick();
    FileDialogRequest dialogRequest(bool save) const;

    Ports& ports_;
};

}  // namespace lumor
