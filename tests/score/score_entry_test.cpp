// The score entry window's form: typing, saving and opening score files, the help text and
// the way back, on the test ports with files on disk.
#include "score/score_entry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_ports.h"

namespace lumor::test {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR LF pairs and GB18030 bytes as they lie on disk. A file that is not there
// gives an empty string rather than an exception, so a wrong path shows up as a failed comparison.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The TestPorts base is built before the form member, so the ports exist when the form takes them.
// load() runs in the constructor body, after both are ready.
struct EntryFixture : TestPorts {
    EntryFixture() { form.load(); }
    std::string records() const { return folder.path() + "演奏记录/"; }
    // The answer has to be queued before the click, because the dialog asks for it while the click
    // is being handled. std::nullopt stands for a cancelled dialog, and an empty string is tested
    // to act the same.
    void save(const std::string& text, std::optional<std::string> answer) {
        form.Text1.setText(text);
        dialogs.queueAnswer(std::move(answer));
        form.Command1.userClick();
    }
    void open(std::optional<std::string> answer) {
        dialogs.queueAnswer(std::move(answer));
        form.DKYP.userClick();
    }
    ScoreEntryForm form{ports};
};

// Upper case reaches the box, EnteredScore and the file alike, but the closing CR LF goes to the
// file alone: "kc8kd" gives "KC8KD" in the box and "KC8KD\r\n" on disk.
TEST(ScoreEntry, SavesTheTextInUpperCaseWithOneLineEnd) {
    EntryFixture f;
    f.save("kc8kd", f.records() + "小");
    EXPECT_EQ(slurp(f.records() + "小.txt"), "KC8KD\r\n");
    EXPECT_EQ(f.form.Text1.text, "KC8KD");
    EXPECT_EQ(f.form.EnteredScore, "KC8KD");
    ASSERT_EQ(f.dialogs.fileRequests.size(), 1u);
    const FileDialogRequest& q = f.dialogs.fileRequests[0];
    EXPECT_EQ(q.filter, "乐谱记录txt|*.txt");
    EXPECT_EQ(q.initialDir, f.records());
    EXPECT_TRUE(q.save);
    EXPECT_TRUE(f.dialogs.boxes.empty());
}

// Upper-casing touches just the Latin letters. The line break inside the text, the space and "歌"
// stay, and one CR LF still follows the last line.
TEST(ScoreEntry, LinesAndCharactersOtherThanLettersAreSavedAsTyped) {
    EntryFixture f;
    f.save("kc8\r\nkd8 歌tz", f.records() + "行");
    // The system code page: "歌" is two bytes in GB18030.
    EXPECT_EQ(slurp(f.records() + "行.txt"), "KC8\r\nKD8 \xB8\xE8TZ\r\n");
    EXPECT_EQ(f.form.Text1.text, "KC8\r\nKD8 歌TZ");
}

// The rule looks at the last four characters: if they begin with a dot they are replaced by
// ".txt", otherwise ".txt" is appended. "/r/a.b.c" ends in ".b.c" and so becomes "/r/a.txt", while
// "/r/歌.ab" ends in "歌.ab" and becomes "/r/歌.ab.txt".
TEST(ScoreEntry, AThreeLetterExtensionOfAnyKindBecomesTxtAndOtherNamesGetIt) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/r/歌.abc", "/r/歌.txt"},
        {"/r/歌", "/r/歌.txt"},
        {"/r/歌.txt", "/r/歌.txt"},
        {"/r/歌.TXT", "/r/歌.txt"},
        {"/r/歌.mp3", "/r/歌.txt"},
        {"/r/歌.mid", "/r/歌.txt"},
        {"/r/歌.ab", "/r/歌.ab.txt"},
        {"/r/歌.abcd", "/r/歌.abcd.txt"},
        // Characters are counted, not bytes.
        {"/r/歌.曲谱本", "/r/歌.txt"},
        {"/r/a.曲", "/r/a.曲.txt"},
        {"/r/a.b.c", "/r/a.txt"},
        {"/r/.abc", "/r/.txt"},
    };
    for (const auto& [chosen, path] : cases) EXPECT_EQ(scoreEntryFilePath(chosen), path) << chosen;

    // The same rule seen through the save button: the file lands under the changed name and
    // nothing is left under the chosen one.
    EntryFixture f;
    f.save("KC8KD", f.records() + "歌.abc");
    EXPECT_EQ(slurp(f.records() + "歌.txt"), "KC8KD\r\n");
    EXPECT_FALSE(fs::exists(f.records() + "歌.abc"));
}

// Length is counted in characters: "歌曲" is six bytes of UTF-8 but two characters, so it is
// refused. The file dialog still appears for such a text, and the refusal is silent.
TEST(ScoreEntry, TwoCharactersOrFewerAreNotSaved) {
    for (const std::string text : {"", "k", "kc", "歌曲"}) {
        EntryFixture f;
        f.save(text, f.records() + "短");
        EXPECT_EQ(f.dialogs.fileRequests.size(), 1u) << text;
        // is_empty throws for a path that does not exist, so this also requires the record folder
        // to be there.
        EXPECT_TRUE(fs::is_empty(f.records())) << text;
        EXPECT_TRUE(f.dialogs.boxes.empty()) << text;
    }
    // Three characters are the shortest text that gets a file.
    EntryFixture f;
    f.save("kcd", f.records() + "三");
    EXPECT_EQ(slurp(f.records() + "三.txt"), "KCD\r\n");
}

// The box changes to upper case whatever the dialog answers, so a cancel does alter what the user
// typed. Both forms of a cancel run on one form, each after the text is set afresh in lower case.
TEST(ScoreEntry, ACancelledSaveWritesNothingButTheTextIsInUpperCase) {
    EntryFixture f;
    for (const auto& answer : std::vector<std::optional<std::string>>{std::nullopt, ""}) {
        f.save("kc8kd8tz", answer);
        EXPECT_EQ(f.form.Text1.text, "KC8KD8TZ");
        EXPECT_TRUE(fs::is_empty(f.records()));
        EXPECT_TRUE(f.dialogs.boxes.empty());
    }
}

// Opening keeps every line end of the file and saving adds another CR LF, so the text grows by one
// break a round: one after the first save, four after the three rounds.
TEST(ScoreEntry, EachSaveAndOpenRoundAddsOneLineBreakAtTheEnd) {
    EntryFixture f;
    const std::string path = f.records() + "圈.txt";
    f.save("KC8KD", path);
    EXPECT_EQ(slurp(path), "KC8KD\r\n");
    std::string expected = "KC8KD\r\n";
    for (int round = 0; round < 3; ++round) {
        f.open(path);
        EXPECT_EQ(f.form.Text1.text, expected) << round;
        EXPECT_EQ(f.form.WJMC.text, "圈.txt");
        EXPECT_EQ(f.form.EntryFilePath, path);
        // The button is clicked directly here, since save() would first overwrite the box with a
        // text of its own and lose what the open put there.
        f.dialogs.queueAnswer(path);
        f.form.Command1.userClick();
        expected += "\r\n";
        EXPECT_EQ(slurp(path), expected) << round;
    }
}

TEST(ScoreEntry, OpenShowsTheWholeFileInItsCodePage) {
    EntryFixture f;
    const std::string path = f.records() + "码.txt";
    // "歌" in GB18030, a line break of each kind, and the file's own last line end.
    std::ofstream(path, std::ios::binary) << "kc8\xB8\xE8\nKD8\r\nTZ\r\n";
    // Opening does not change case: "kc8" stays lower-case until a save.
    f.open(path);
    EXPECT_EQ(f.form.Text1.text, "kc8歌\nKD8\r\nTZ\r\n");
    ASSERT_EQ(f.dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(f.dialogs.fileRequests[0].filter, "乐谱记录txt|*.txt");
    EXPECT_EQ(f.dialogs.fileRequests[0].initialDir, f.records());
    EXPECT_FALSE(f.dialogs.fileRequests[0].save);
}

// The box is emptied before it is known whether a file can be read, so the old "KC8" is lost even
// on a cancel. The name label changes only when something exists under the chosen path.
TEST(ScoreEntry, ACancelledOpenOrAMissingFileLeavesTheBoxEmptyAndTheNameAsItWas) {
    struct Case {
        const char* what;
        std::optional<std::string> answer;  // under the record folder
    };
    const std::vector<Case> cases = {
        {"a cancel", std::nullopt},
        {"an empty answer", std::string()},
        {"a missing file", std::string("没有.txt")},
    };
    for (const Case& c : cases) {
        EntryFixture f;
        std::optional<std::string> answer = c.answer;
        if (answer && !answer->empty()) answer = f.records() + *answer;
        f.form.Text1.setText("KC8");
        f.open(answer);
        EXPECT_EQ(f.form.Text1.text, "") << c.what;
        EXPECT_EQ(f.form.WJMC.text, "歌名") << c.what;
        // A missing file's path is still stored in EntryFilePath, although the label keeps its
        // text.
        EXPECT_EQ(f.form.EntryFilePath, answer ? *answer : "") << c.what;
        EXPECT_TRUE(f.dialogs.boxes.empty()) << c.what;
    }
    // A folder under the name: its name is shown, and nothing can be read from it.
    EntryFixture f;
    fs::create_directories(f.records() + "夹.txt");
    f.open(f.records() + "夹.txt");
    EXPECT_EQ(f.form.Text1.text, "");
    EXPECT_TRUE(f.dialogs.boxes.empty());
}

TEST(ScoreEntry, AFolderThatCannotBeWrittenIsNamedAndThePreviousFileStays) {
    EntryFixture f;
    // The temporary file beside a name this long cannot be made; the file itself can.
    const std::string path = f.records() + std::string(240, 'n') + ".txt";
    // The name is 240 letters plus ".txt", 244 bytes, within the 255 that common Linux file
    // systems allow, so this direct write succeeds.
    std::ofstream(path, std::ios::binary) << "KC8TZ\r\n";
    f.save("KE8KF8TZ", path);
    ASSERT_EQ(f.dialogs.boxes.size(), 1u);
    EXPECT_EQ(f.dialogs.boxes[0].caption, "提示");
    EXPECT_EQ(f.dialogs.boxes[0].text, "无法保存乐谱文件 " + path + "：路径太长");
    // The old bytes are still there, so the failed save never touched the existing file.
    EXPECT_EQ(slurp(path), "KC8TZ\r\n");

    // Boxes add up within one fixture, hence a count of two. The message names the path with
    // ".txt" already added.
    f.save("KE8KF8TZ", f.records() + "没有的文件夹/歌");
    ASSERT_EQ(f.dialogs.boxes.size(), 2u);
    EXPECT_EQ(f.dialogs.boxes[1].text,
              "无法保存乐谱文件 " + f.records() + "没有的文件夹/歌.txt：文件夹不存在");
}

TEST(ScoreEntry, TheHelpTextExplainsEverythingAScoreIsWrittenWith) {
    EntryFixture f;
    EXPECT_EQ(f.form.Text2.text, scoreEntryHelpText());
    EXPECT_TRUE(f.form.Text2.multiline);
    EXPECT_TRUE(f.form.Text2.locked);
    EXPECT_EQ(f.form.transparentBoxes, (std::set<std::string>{"Text1", "Text2"}));
    const std::string help(scoreEntryHelpText());
    // These are plain substring searches, so the help may be reworded as long as each piece stays,
    // full-width brackets and curly quotes included.
    for (const char* needed : {"L（最低音）", "W（低音）",   "K（中音）",
                               "H（高音）",   "M（最高音）", "C D E F G A B",
                               "1～99",       "八分之一拍",  "KC8KDKEKFKGKAKB",
                               "XZ",          "TZ",          "换行",
                               "“打开”",      "编辑器",      "四分之一拍",
                               "YD",          "YQ",          "VS",
                               "JP",          "调式",        "乐器",
                               "速度",        "节奏"})
        EXPECT_NE(help.find(needed), std::string::npos) << needed;
    // Lines end in CR LF, as the window shows them.
    for (size_t p = help.find('\n'); p != std::string::npos; p = help.find('\n', p + 1))
        EXPECT_EQ(help[p - 1], '\r');
}

TEST(ScoreEntry, BackAndTheCloseBoxBothLeadToTheMainWindow) {
    EntryFixture f;
    f.form.FANHUI.userClick();
    f.form.unload();
    // Each way out records one entry of its own, with false for a window being closed.
    EXPECT_EQ(f.app.windows, (std::vector<std::pair<WindowId, bool>>{
                                 {WindowId::ScoreEntry, false}, {WindowId::ScoreEntry, false}}));
    // The window opens nothing else and plays nothing.
    EXPECT_TRUE(f.midiBackend.sent.empty());
}

}  // namespace
}  // namespace lumor::test
