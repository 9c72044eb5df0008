/*
 * Carries out the score buttons on state shared with the performance: the box Text3, the performed
 * text ScoreText, and the copy handed to the window through link.keepScore. Opening and saving
 * halt the performance before their dialog appears, so a cancel leaves it halted; deleting and
 * clearing do not call that halt. Open and save set c_.s.rememberedFile, which is the path that
 * delete removes.
 */
#include "score/score_files.h"

#include <filesystem>
#include <system_error>

#include "score/score_file_io.h"

namespace lumor {

namespace {
constexpr const char* kScoreExtension = ".txt";

// The size test must come first: for a shorter string the unsigned subtraction would wrap and
// compare would throw.
bool endsWith(const std::string& s, std::string_view end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}
}  // namespace

ScoreFilesPart::ScoreFilesPart(PartContext& context, PerformancePart& performance,
                               RhythmPart& rhythm)
    : c_(context), performance_(performance), rhythm_(rhythm) {
    static constexpr const char* kCaptions[4] = {"删除", "打开", "空", "保存"};
    static constexpr const char* kTooltips[4] = {
        "删除最后一次打开的乐谱文件或录音文件并不可恢复！",
        "打开演奏记录文件夹中的乐谱文档并自动开始演奏！",
        "点击这里将清空乐谱编辑窗口中的乐谱，并允许开始新的演奏！",
        "保存乐谱编辑窗口中的乐谱为文本文件，以便下次进行自动演奏或录音或编辑！"};
    for (int i = 1; i <= 4; ++i) {
        Yuepu[i].caption = kCaptions[i - 1];
        Yuepu[i].tooltip = kTooltips[i - 1];
        // i is captured by value because the handler outlives the loop; it is the button's 1-based
        // index, which YuepuClick switches on.
        Yuepu[i].onClick = [this, i] { YuepuClick(i); };
    }
    XINJIAN.tooltip = "新建乐谱文件！";
    XINJIAN.onClick = [this] { XINJIANClick(); };
    // Any change of the score box puts the rhythm list away.
    TextBox& box = performance_.Text3;
    // The earlier handler is moved into the capture before the new one is assigned, so both run,
    // the rhythm list going first. The test on before is needed because calling an empty
    // std::function throws.
    box.onChange = [this, before = std::move(box.onChange)] {
        rhythm_.hideRhythmList();
        if (before) before();
    };
}

void ScoreFilesPart::registerControls(ControlRegistry& reg) {
    reg.add(Yuepu);
    reg.add(XINJIAN);
}

void ScoreFilesPart::YuepuClick(int index) {
    switch (index) {
        case 1:
            deleteFile();
            break;
        case 2:
            openScore();
            break;
        case 3:
            clearScore();
            break;
        case 4:
            saveScore();
            break;
        default:
            break;
    }
}

FileDialogRequest ScoreFilesPart::dialogRequest(bool save) const {
    FileDialogRequest request;
    request.title = save ? "另存为" : "打开";
    request.filter = kScoreFileFilter;
    request.initialDir = c_.s.fileDialogFolder;
    request.save = save;
    return request;
}

void ScoreFilesPart::deleteFile() {
    const std::string& path = c_.s.rememberedFile;
    if (path.empty()) return;
    namespace fs = std::filesystem;
    // With ec neither call throws, and remove gives false both for a missing file and for a
    // failure. symlink_status does not follow links, so for a link to a folder the link itself is
    // removed.
    std::error_code ec;
    // Only a file goes; a name that now holds a folder, or nothing, leaves all as it was.
    if (fs::is_directory(fs::symlink_status(path, ec)) || !fs::remove(path, ec)) return;
    performance_.ScoreText.clear();
    performance_.Text3.setText({});
    c_.showStatus("成功删除文件。。。");
    link.keepScore({});
}

// The old score goes from all three places before the dialog opens, so a cancel or an unreadable
// file leaves an empty score.
void ScoreFilesPart::openScore() {
    performance_.haltForScoreFile();
    c_.s.BeatTick = 0;
    performance_.ScoreText.clear();
    performance_.Text3.setText({});
    link.keepScore({});
    const auto path = c_.ports.dialogs.fileDialog(dialogRequest(false));
    if (!path || path->empty()) return;
    // Set before the file is read: a file that cannot be read is still the one the delete button
    // acts on.
    c_.s.rememberedFile = *path;
    // A file that cannot be read ends the operation, as a cancel does.
    const auto text = readScoreFile(*path);
    if (!text) return;
    // Line breaks must go because readToken takes exactly two adjacent characters: "KC8", CR LF,
    // "KD" becomes "KC8KD".
    const std::string score = joinScoreLines(*text);
    performance_.Text3.setText(score);
    performance_.ScoreText = score;
    link.keepScore(score);
    rhythm_.hideRhythmList();
    // Comes after the box is filled, since the performance starts from the box's text.
    performance_.startPerformance();
    c_.showStatus("自动演奏中。。。");
}

void ScoreFilesPart::clearScore() {
    performance_.Text3.setText({});
    performance_.ScoreText.clear();
    link.keepScore({});
    link.stopLiveClock();
    c_.YXYZ();
    link.focusKeyboard();
    c_.showStatus("成功清空乐谱。。。");
}

void ScoreFilesPart::saveScore() {
    performance_.haltForScoreFile();
    const auto chosen = c_.ports.dialogs.fileDialog(dialogRequest(true));
    if (!chosen || chosen->empty()) return;
    // The comparison is exact: "歌.TXT" becomes "歌.TXT.txt".
    std::string path = *chosen;
    if (!endsWith(path, kScoreExtension)) path += kScoreExtension;
    c_.s.rememberedFile = path;
    // haltForScoreFile has copied the score box into ScoreText, so this is the text as the user
    // sees it, including edits made since the last performance.
    const std::string score = performance_.ScoreText;
    if (score.empty()) return;
    std::string error;
    if (!writeScoreFile(path, score, error)) {
        // The previous file is still there, whole; the user learns why nothing was saved.
        c_.ports.messageBox("提示", "无法保存乐谱文件 " + path + "：" + error, BoxIcon::Warning, 0);
        return;
    }
    // A pressed toggle with its tick clock stopped is the Ended state. A failed write returns
    // before this point and leaves the toggle as the halt left it.
    performance_.Check10.setValue(1);
    performance_.Check10.caption = "试听";
    link.keepScore(performance_.Text3.text);
    c_.showStatus("成功保存乐谱。。。");
}

void ScoreFilesPart::XINJIANClick() { c_.ports.app.openWindow(WindowId::ScoreEntry); }

}  // namespace lumor
