/*
 * Moves a typed score between the box Text1, a score file and the dialogs. The constructor wires
 * the buttons; load() must run before either dialog opens, because dialogRequest() takes its
 * folder from fileDialogFolder. Saving upper-cases the box, copies it to EnteredScore and writes
 * that copy, while opening puts the file's text in the box with no change of case. No performance
 * is started here.
 */
#include "score/score_entry.h"

#include <filesystem>
#include <initializer_list>
#include <system_error>
#include <vector>

#include "score/score_file_io.h"
#include "score/score_text.h"

namespace lumor {

namespace {

// The help text: how a score is written, and where the saved file goes.
constexpr std::string_view kHelpText =
    "乐谱书写说明\r\n"
    "1. 每个音符由两个大写字母组成：先写音区，从低到高为 L（最低音）、W（低音）、"
    "K（中音）、H（高音）、M（最高音）；再写音名 C D E F G A B，即简谱的 1 2 3 4 5 6 7"
    "（哆 唻 咪 法 嗦 啦 希）。例如 KC 是中音 1，HG 是高音 5。\r\n"
    "2. 音符后面的数字（1～99）是它的时值，以八分之一拍为单位，8 就是一拍。"
    "时值和前一个音符相同时可以省略不写，例如 KC8KDKEKFKGKAKB 的七个音都是一拍。\r\n"
    "3. XZ 是休止符，后面写它的时值，例如 XZ4 休止半拍；TZ 表示乐曲结束。\r\n"
    "4. 乐谱可以随意换行，演奏或导入时各行会连成一段。\r\n"
    "5. 保存的乐谱文件可以在主窗口用“打开”按钮自动演奏，也可以导入乐谱编辑器；"
    "导入编辑器后时值以四分之一拍为单位计算。\r\n"
    "6. YD、YQ、VS、JP 后面跟一个数字 n，分别选择调式列表、乐器组合、速度列表和节奏列表"
    "中的第 n 项，例如 YD3 选 D 调，YQ2 选第二组乐器，VS7 选速度 70，JP1 选第一个节奏，"
    "JP99 停止节奏。\r\n"
    "7. 字母与数字之间不要加空格或其他符号。\r\n";

constexpr const char* kScoreExtension = ".txt";

// Where each character (UTF-8 code point) of `text` starts.
std::vector<size_t> characterStarts(const std::string& text) {
    // A byte whose top two bits are 10 continues a UTF-8 character, so it starts none. "甲.乙" is
    // seven bytes long but gives the starts 0, 3 and 4.
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    return starts;
}

}  // namespace

std::string_view scoreEntryHelpText() { return kHelpText; }

// "song.mid" becomes "song.txt", but "song.html" becomes "song.html.txt", since its fourth
// character from the end is "h".
std::string scoreEntryFilePath(const std::string& chosen) {
    const std::vector<size_t> starts = characterStarts(chosen);
    // Characters, not bytes, are counted from the end: "甲.乙" has no three-letter extension.
    if (starts.size() >= 4 && chosen[starts[starts.size() - 4]] == '.')
        return chosen.substr(0, starts[starts.size() - 4]) + kScoreExtension;
    return chosen + kScoreExtension;
}

ScoreEntryForm::ScoreEntryForm(Ports& ports) : ports_(ports) {
    Text1.multiline = true;
    Text2.multiline = true;
    Text2.locked = true;
    // The handlers capture this, so the form must stay at one address while its buttons can fire;
    // the deleted copy operations keep it there.
    DKYP.onClick = [this] { DKYPClick(); };
    Command1.onClick = [this] { Command1Click(); };
    FANHUI.onClick = [this] { FANHUIClick(); };
    for (Control* c : std::initializer_list<Control*>{&Label3, &Text1, &Text2, &Label2, &WJMC,
                                                      &DKYP, &Command1, &FANHUI})
        controls.add(*c);
}

void ScoreEntryForm::load() {
    // Joined without a separator: the two parts must bring the slashes themselves for the path to
    // end in "/".
    fileDialogFolder = ports_.env.programFolder + kRecordFolderName;
    transparentBoxes = {Text1.name, Text2.name};
    Text2.setText(std::string(kHelpText));
}

void ScoreEntryForm::unload() { ports_.app.closeWindow(WindowId::ScoreEntry); }

FileDialogRequest ScoreEntryForm::dialogRequest(bool save) const {
    FileDialogRequest request;
    request.title = save ? "另存为" : "打开";
    request.filter = kScoreFileFilter;
    request.initialDir = fileDialogFolder;
    request.save = save;
    return request;
}

void ScoreEntryForm::Command1Click() {
    // Done before the dialog opens, so a cancel still leaves the box in upper case and
    // EnteredScore up to date.
    Text1.setText(scoreUpperCase(Text1.text));
    EnteredScore = Text1.text;
    const auto chosen = ports_.dialogs.fileDialog(dialogRequest(true));
    if (!chosen || chosen->empty()) return;
    // Two characters or fewer hold no score worth a file.
    if (characterStarts(EnteredScore).size() <= 2) return;
    const std::string path = scoreEntryFilePath(*chosen);
    std::string error;
    if (!writeScoreFile(path, EnteredScore, error))
        ports_.messageBox("提示", "无法保存乐谱文件 " + path + "：" + error, BoxIcon::Warning, 0);
}

// The box is emptied before the dialog opens and stays empty after a cancel.
void ScoreEntryForm::DKYPClick() {
    Text1.setText({});
    const auto chosen = ports_.dialogs.fileDialog(dialogRequest(false));
    if (!chosen) return;
    EntryFilePath = *chosen;
    std::error_code ec;
    // With ec, a path that can't be examined counts as absent instead of throwing. EntryFilePath
    // already holds the new path by then, while WJMC keeps its earlier text.
    if (EntryFilePath.empty() || !std::filesystem::exists(EntryFilePath, ec)) return;
    WJMC.setText(std::filesystem::path(EntryFilePath).filename().string());
    // Shown as it is, line breaks and all; a file that cannot be read leaves the box empty.
    if (const auto text = readScoreFile(EntryFilePath)) Text1.setText(*text);
}

void ScoreEntryForm::FANHUIClick() { ports_.app.closeWindow(WindowId::ScoreEntry); }

}  // namespace lumor
