// The score buttons of the main window: save, open, clear, delete and new, on a started
// form with files on disk in a temporary program folder.
#include "score/score_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text_codec.h"
#include "support/form_fixture.h"

namespace lumor::test {
namespace {

namespace fs = std::filesystem;

// Reads the raw bytes, so a test sees the exact line ends that were written. An unreadable path
// yields an empty string.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The stream is a temporary that closes at the end of the statement, so the bytes are on disk
// before the form looks for them. It creates no folders: the parent has to exist already.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Starting the form sends MIDI of its own; takeSent() in the constructor discards it, so that a
// later take holds just what the test caused.
struct ScoreFilesFixture : FormFixture {
    ScoreFilesFixture() {
        start();
        takeSent();
    }
    std::string records() const { return folder.path() + "演奏记录/"; }
    // The indexes used here are 1 for delete, 2 for open, 3 for clear and 4 for save.
    Button& button(int index) { return form.scoreFiles.Yuepu[index]; }
    // The score box as the user leaves it after typing.
    void typeScore(const std::string& text) { form.performance.Text3.setText(text); }
    // The click runs the whole operation, dialog included, so the answer must be waiting before
    // it. A successful save on an idle form also starts a performance.
    void save(std::optional<std::string> answer) {
        dialogs.queueAnswer(std::move(answer));
        button(4).userClick();
    }
    void open(std::optional<std::string> answer) {
        dialogs.queueAnswer(std::move(answer));
        button(2).userClick();
    }
    PerformancePart& performance() { return form.performance; }
    const std::string& status() const { return form.shell.FJWZ.caption; }
};

// Nothing is ever cut from the chosen name, unlike in the score entry window: "歌.abc" becomes
// "歌.abc.txt" here and "歌.txt" there.
TEST(ScoreSave, WritesTheScoreBoxWithOneLineEndUnderANameEndingInTxt) {
    // The comparison is exact: a name in capitals gets ".txt" after it.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"歌", "歌.txt"},         {"歌.txt", "歌.txt"},   {"歌.TXT", "歌.TXT.txt"},
        {"歌.abc", "歌.abc.txt"}, {"歌.tx", "歌.tx.txt"},
    };
    for (const auto& [chosen, written] : cases) {
        ScoreFilesFixture f;
        f.typeScore("KC8KD4TZ");
        f.save(f.records() + chosen);
        EXPECT_EQ(slurp(f.records() + written), "KC8KD4TZ\r\n") << chosen;
        EXPECT_EQ(f.form.s.rememberedFile, f.records() + written) << chosen;
        EXPECT_EQ(f.status(), "成功保存乐谱。。。") << chosen;
        // For "歌.txt" the chosen and the written name are the same file, which must exist, so the
        // check for absence is left out.
        if (chosen != written) {
            EXPECT_FALSE(fs::exists(f.records() + chosen)) << chosen;
        }
    }
}

TEST(ScoreSave, AsksWithTheScoreFilterInTheRecordFolder) {
    ScoreFilesFixture f;
    f.typeScore("KC8");
    // A cancel is enough here, because the request is recorded whatever the answer.
    f.save(std::nullopt);
    ASSERT_EQ(f.dialogs.fileRequests.size(), 1u);
    const FileDialogRequest& q = f.dialogs.fileRequests[0];
    EXPECT_EQ(q.filter, "乐谱记录txt|*.txt");
    EXPECT_EQ(q.initialDir, f.records());
    EXPECT_TRUE(q.save);
}

TEST(ScoreSave, ACancelOrAnEmptyScoreBoxWritesNothingAndSaysNothing) {
    ScoreFilesFixture f;
    // A made-up path serves as a marker: if the cancel touched the remembered name, the comparison
    // below would show it.
    f.form.s.rememberedFile = "/somewhere/else.txt";
    f.typeScore("KC8KD");
    f.save(std::nullopt);
    EXPECT_EQ(f.form.s.rememberedFile, "/somewhere/else.txt");
    EXPECT_TRUE(fs::is_empty(f.records()));

    // An empty score box: no file, no message, no performance, but the name is remembered.
    f.typeScore("");
    f.save(f.records() + "空的");
    EXPECT_TRUE(fs::is_empty(f.records()));
    // The name is stored with ".txt" added even though no file was written, so a remembered file
    // need not exist.
    EXPECT_EQ(f.form.s.rememberedFile, f.records() + "空的.txt");
    EXPECT_EQ(f.status(), "");
    EXPECT_EQ(f.performance().Check10.value, 0);
    EXPECT_TRUE(f.dialogs.boxes.empty());
}

// Saving while idle switches Check10 on as a click would, but with the caption 试听 in place of the
// 停止 that an open leaves there.
TEST(ScoreSave, WhileIdleItStartsTheSavedScoreWithTheToggleReadingAudition) {
    ScoreFilesFixture f;
    f.typeScore("KC8KD4TZ");
    f.save(f.records() + "试");
    EXPECT_EQ(f.performance().Check10.value, 1);
    EXPECT_EQ(f.performance().Check10.caption, "试听");
    EXPECT_EQ(f.performance().state(), PerformanceState::Playing);
    f.wait(200);
    // Middle C, on the first melody voice.
    const std::vector<Hit> hits = noteOns(f.takeTimed(), 0);
    // ASSERT ends the test here if nothing sounded, so hits[0] is not read from an empty list.
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0].note, 60);
}

TEST(ScoreSave, AFolderThatCannotBeWrittenIsNamedAndThePreviousFileStays) {
    struct Case {
        const char* what;
        std::string chosen;  // under the record folder
        std::string reason;
        bool readOnlyFolder = false;
    };
    // A name so long that the temporary file beside it cannot be made, while the file can.
    const std::string longName(240, 'n');
    const std::vector<Case> cases = {
        {"a folder that does not exist", "没有的文件夹/歌", "文件夹不存在"},
        {"a name the file system refuses beside it", longName, "路径太长"},
        {"a read-only folder", "只读/歌", "没有写入权限", true},
    };
    for (const Case& c : cases) {
        if (c.readOnlyFolder && ::geteuid() == 0) continue;  // root writes anywhere
        ScoreFilesFixture f;
        const std::string path = f.records() + c.chosen + ".txt";
        // The previous file can be written now only where its folder exists, which is true of the
        // long name. The read-only folder is made in the next block, and the missing folder has to
        // stay missing.
        if (fs::exists(fs::path(path).parent_path())) writeBytes(path, "KC8TZ\r\n");
        if (c.readOnlyFolder) {
            // The order matters: the file goes in while the folder can still be written, and the
            // write permission is taken away last.
            fs::create_directories(f.records() + "只读");
            writeBytes(path, "KC8TZ\r\n");
            fs::permissions(f.records() + "只读", fs::perms::owner_read | fs::perms::owner_exec);
        }
        // Noted before the save, so that the check below knows whether there was a previous file
        // to keep. It is false for the missing folder.
        const bool hadFile = fs::exists(path);
        f.typeScore("KE8KF8TZ");
        f.save(f.records() + c.chosen);
        ASSERT_EQ(f.dialogs.boxes.size(), 1u) << c.what;
        EXPECT_EQ(f.dialogs.boxes[0].caption, "提示");
        EXPECT_EQ(f.dialogs.boxes[0].text, "无法保存乐谱文件 " + path + "：" + c.reason) << c.what;
        if (hadFile) {
            EXPECT_EQ(slurp(path), "KC8TZ\r\n") << c.what;
        }
        // A failed save does not go on to the audition and leaves the status line blank; the
        // message box is the only sign of it.
        EXPECT_EQ(f.performance().Check10.value, 0) << c.what;
        EXPECT_EQ(f.status(), "") << c.what;
        // Removing a file needs write permission on its folder, so the permission is given back
        // before the temporary program folder is cleared away.
        if (c.readOnlyFolder) fs::permissions(f.records() + "只读", fs::perms::owner_all);
    }
}

// Both kinds of line end are dropped and the pieces are joined with nothing between them: "KC8KD",
// "KE8" and "KF4TZ" become "KC8KDKE8KF4TZ". A note may thus end one line without a length and be
// followed directly by the next line's note.
TEST(ScoreOpen, AFileOverSeveralLinesPlaysAsOneTextFromItsFirstNote) {
    ScoreFilesFixture f;
    const std::string path = f.records() + "三行.txt";
    writeBytes(path, "KC8KD\r\nKE8\nKF4TZ\r\n");
    // Shown beforehand, so that the check further down proves the open hides it.
    f.form.rhythm.File1.visible = true;
    f.open(path);
    EXPECT_EQ(f.performance().Text3.text, "KC8KDKE8KF4TZ");
    EXPECT_EQ(f.performance().ScoreText, "KC8KDKE8KF4TZ");
    EXPECT_EQ(f.form.s.rememberedFile, path);
    EXPECT_FALSE(f.form.rhythm.File1.visible);
    EXPECT_EQ(f.status(), "自动演奏中。。。");
    EXPECT_EQ(f.performance().Check10.caption, "停止");
    EXPECT_EQ(f.form.shell.XSWB.caption,
              "正在进行自动演奏,点击<保存>按钮可把音乐保存为txt格式的乐谱文件！");
    EXPECT_EQ(f.performance().state(), PerformanceState::Playing);
    // Long enough for all four notes to have started.
    f.wait(3000);
    // KC KD KE KF: do re mi fa of the middle register.
    std::vector<int> notes;
    for (const Hit& h : noteOns(f.takeTimed(), 0)) notes.push_back(h.note);
    EXPECT_EQ(notes, (std::vector<int>{60, 62, 64, 65}));
    EXPECT_TRUE(f.dialogs.boxes.empty());
}

// The mark has to be dropped while the file is read. Left in the text, it would end the
// performance with the score error before the first note.
TEST(ScoreOpen, AsksWithTheScoreFilterAndAByteOrderMarkIsNoPartOfTheScore) {
    ScoreFilesFixture f;
    const std::string path = f.records() + "bom.txt";
    writeBytes(path, "\xEF\xBB\xBFKC8TZ\r\n");
    f.open(path);
    ASSERT_EQ(f.dialogs.fileRequests.size(), 1u);
    const FileDialogRequest& q = f.dialogs.fileRequests[0];
    EXPECT_EQ(q.filter, "乐谱记录txt|*.txt");
    EXPECT_EQ(q.initialDir, f.records());
    EXPECT_FALSE(q.save);
    EXPECT_EQ(f.performance().Text3.text, "KC8TZ");
}

// In all four cases the typed "KC8KD8" is lost, because the box and ScoreText are emptied whether
// or not a file can be read. What differs is the remembered name: a chosen path replaces it even
// if nothing can be read there, while a cancel or an empty answer leaves it alone.
TEST(ScoreOpen, ACancelOrAFileThatCannotBeReadLeavesTheScoreBoxEmptyAndSaysNothing) {
    struct Case {
        const char* what;
        std::optional<std::string> answer;
        bool remembered;
    };
    // Kept relative because the temporary folder comes into being with the fixture, inside the
    // loop; its path is put in front there.
    const std::string records = "演奏记录/";
    const std::vector<Case> cases = {
        {"a cancel", std::nullopt, false},
        {"an empty answer", std::string(), false},
        {"a missing file", records + "没有.txt", true},
        {"a folder", records + "夹.txt", true},
    };
    for (const Case& c : cases) {
        ScoreFilesFixture f;
        fs::create_directories(f.records() + "夹.txt");
        f.form.s.rememberedFile = "/before.txt";
        f.typeScore("KC8KD8");
        std::optional<std::string> answer = c.answer;
        // std::nullopt and the empty string go through unchanged, since a folder in front of the
        // empty one would turn it into a real path.
        if (answer && !answer->empty()) answer = f.folder.path() + *answer;
        f.open(answer);
        EXPECT_EQ(f.performance().Text3.text, "") << c.what;
        EXPECT_EQ(f.performance().ScoreText, "") << c.what;
        // *answer is evaluated only for the cases marked remembered, and those always hold a
        // value.
        EXPECT_EQ(f.form.s.rememberedFile, c.remembered ? *answer : "/before.txt") << c.what;
        EXPECT_EQ(f.performance().state(), PerformanceState::Idle) << c.what;
        EXPECT_TRUE(f.dialogs.boxes.empty()) << c.what;
        EXPECT_EQ(f.status(), "") << c.what;
    }
}

TEST(ScoreOpen, AnyBytesAtAllEndInTheScoreErrorAndAFileTooLargeForAScoreIsNotRead) {
    ScoreFilesFixture f;
    const std::string path = f.records() + "乱.txt";
    // A megabyte of bytes of every kind, line ends among them.
    std::string bytes(1 << 20, '\0');
    // Bits 13 to 20 of the product make up each byte, so the contents look mixed yet are the same
    // on every run.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 2654435761u) >> 13);
    // 0xFF begins no character in UTF-8 or GB18030, so the text cannot open with a playable note.
    bytes[0] = '\xFF';
    writeBytes(path, bytes);
    f.open(path);
    // The box is already there without any wait, so the first step of the performance runs inside
    // the click itself.
    ASSERT_EQ(f.dialogs.boxes.size(), 1u);
    EXPECT_EQ(f.dialogs.boxes[0].text, "乐谱中出现错误，请修改！");
    EXPECT_EQ(f.performance().state(), PerformanceState::Ended);
    EXPECT_EQ(f.performance().Text3.text.find('\n'), std::string::npos);

    // Larger than any score: the operation ends as for a file that cannot be read.
    const std::string huge = f.records() + "大.txt";
    writeBytes(huge, "KC8TZ");
    // The file begins with a good score and is stretched with zero bytes to 16777217, one more
    // than 16 MiB. Were it read, the box would not be empty afterwards.
    fs::resize_file(huge, (16u << 20) + 1);
    f.open(huge);
    EXPECT_EQ(f.performance().Text3.text, "");
    EXPECT_EQ(f.form.s.rememberedFile, huge);
    // Still the one box from the first half: a file over the size ends silently, although its name
    // is remembered.
    EXPECT_EQ(f.dialogs.boxes.size(), 1u);
}

// Clearing takes the text away but leaves the performance running, so the error comes later, when
// the next step looks for something to read.
TEST(ScoreClear, EmptiesTheScoreAndHandsBackTheKeyboardWhileAPerformanceGoesOnToItsError) {
    ScoreFilesFixture f;
    f.typeScore("KC8KD8TZ");
    f.performance().Check10.userClick();
    f.wait(300);
    // The timer is started, SFYXYZ disabled and the focus moved to the score box, so that clearing
    // has each of these to undo and the checks cannot pass by default.
    f.form.live.Timer1.start();
    f.form.live.SFYXYZ.enabled = false;
    f.form.controls.setFocus(&f.performance().Text3);
    f.button(3).userClick();
    EXPECT_EQ(f.performance().Text3.text, "");
    EXPECT_EQ(f.performance().ScoreText, "");
    EXPECT_FALSE(f.form.live.Timer1.enabled());
    EXPECT_TRUE(f.form.live.SFYXYZ.enabled);
    EXPECT_EQ(f.form.controls.focused(), &f.form.live.SFYXYZ);
    EXPECT_EQ(f.status(), "成功清空乐谱。。。");
    // The performance was not stopped: its next step finds no text.
    EXPECT_EQ(f.performance().state(), PerformanceState::Playing);
    EXPECT_TRUE(f.dialogs.boxes.empty());
    f.wait(1000);
    ASSERT_EQ(f.dialogs.boxes.size(), 1u);
    EXPECT_EQ(f.dialogs.boxes[0].caption, "提示");
    EXPECT_EQ(f.dialogs.boxes[0].text, "乐谱中出现错误，请修改！");
}

TEST(ScoreDelete, DeletesTheRememberedFileAndEmptiesTheScore) {
    ScoreFilesFixture f;
    f.typeScore("KC8KD8TZ");
    f.save(f.records() + "删");
    // The save has started an audition; switching the toggle off ends it, so the delete is tested
    // without a performance running.
    f.performance().Check10.setValue(0);
    ASSERT_TRUE(fs::exists(f.records() + "删.txt"));
    f.button(1).userClick();
    EXPECT_FALSE(fs::exists(f.records() + "删.txt"));
    EXPECT_EQ(f.performance().Text3.text, "");
    EXPECT_EQ(f.performance().ScoreText, "");
    EXPECT_EQ(f.status(), "成功删除文件。。。");

    // Gone already: the button does nothing and shows nothing.
    f.form.shell.FJWZ.caption.clear();
    f.typeScore("KE8");
    f.button(1).userClick();
    // The score box is emptied only when a file was really deleted, so the new text survives.
    EXPECT_EQ(f.performance().Text3.text, "KE8");
    EXPECT_EQ(f.status(), "");
}

// The folder "夹" is empty, and std::filesystem::remove would delete an empty folder. Its survival
// shows that the button checks what lies under the name before removing it.
TEST(ScoreDelete, NothingRememberedOrAFolderUnderTheNameDoesNothing) {
    for (bool folder : {false, true}) {
        ScoreFilesFixture f;
        if (folder) {
            fs::create_directories(f.records() + "夹");
            f.form.s.rememberedFile = f.records() + "夹";
        }
        f.typeScore("KC8");
        f.button(1).userClick();
        EXPECT_EQ(f.performance().Text3.text, "KC8");
        EXPECT_EQ(f.status(), "");
        if (folder) {
            EXPECT_TRUE(fs::is_directory(f.records() + "夹"));
        }
    }
}

// One remembered name in the shared state serves both scores and sound effects, so the delete
// button acts on whichever was used last, even if that is not a score.
TEST(ScoreDelete, AfterASoundEffectIsPlayedFromItsOptionItDeletesThatSoundFile) {
    ScoreFilesFixture f;
    const std::string effect = f.folder.path() + "音效/钟声.wav";
    writeBytes(effect, "RIFF");
    f.form.shortcuts.effectFiles[5] = "钟声.wav";
    // Option3[27] plays effectFiles[5]: the effects' options begin at index 22.
    f.form.shortcuts.Option3[22 + 5].userClick();
    ASSERT_EQ(f.form.s.rememberedFile, effect);
    f.button(1).userClick();
    EXPECT_FALSE(fs::exists(effect));
    EXPECT_EQ(f.status(), "成功删除文件。。。");
}

TEST(ScoreButtons, AnyChangeOfTheScoreBoxPutsTheRhythmListAway) {
    ScoreFilesFixture f;
    RhythmPart& r = f.form.rhythm;
    EXPECT_EQ(r.File1.tooltip, "选中节奏后将自动添加该节奏序号，方便自动演奏时添加自动节奏！");
    r.Text2.onMouseMove();
    ASSERT_TRUE(r.File1.visible);
    f.typeScore("K");
    EXPECT_FALSE(r.File1.visible);
    // A note the live writer appends is a change too.
    r.Text2.onMouseMove();
    // The live writer changes the box from code, not by typing, and has to set off the same change
    // handler.
    f.down('G');  // KC
    f.up('G');
    // The writer adds "0" and then "KC" to the "K" already in the box.
    EXPECT_EQ(f.performance().Text3.text, "K0KC");
    EXPECT_FALSE(r.File1.visible);
}

// The parts are built by hand instead of through the form, because the counting handler must be in
// place before ScoreFilesPart is constructed and puts its own on the box. Each part keeps to the
// order its constructor needs: the later ones take the earlier ones as arguments.
TEST(ScoreButtons, TheScoreBoxKeepsTheChangeHandlerItHadBefore) {
    TestPorts ports;
    SharedState s;
    MidiOut midi(ports.ports, s.drumStepTable);
    PartContext context{s, midi, ports.ports};
    VoicesPart voices(context);
    ChordPart chords(context, voices);
    RhythmPart rhythm(context, chords);
    PerformancePart performance(context, voices, chords, rhythm);
    int changes = 0;
    const auto before = performance.Text3.onChange;
    // The earlier handler may be empty, so it is tested before the call.
    performance.Text3.onChange = [&changes, before] {
        ++changes;
        if (before) before();
    };
    ScoreFilesPart files(context, performance, rhythm);
    rhythm.File1.visible = true;
    performance.Text3.setText("KC");
    // Exactly one: zero would mean the earlier handler was replaced, two that it was chained
    // twice.
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(rhythm.File1.visible);
}

TEST(ScoreButtons, NewOpensTheScoreEntryWindow) {
    ScoreFilesFixture f;
    f.form.scoreFiles.XINJIAN.userClick();
    EXPECT_EQ(f.app.windows,
              (std::vector<std::pair<WindowId, bool>>{{WindowId::ScoreEntry, true}}));
}

// activate() puts the text of the last score operation back into the box. After the open that is
// "KC8KD8TZ", so the added "KE" disappears; after the clear it is empty, so "KG" disappears as
// well.
TEST(ScoreButtons, ComingBackToTheWindowShowsTheScoreTheLastScoreOperationLeft) {
    ScoreFilesFixture f;
    const std::string path = f.records() + "回.txt";
    writeBytes(path, "KC8KD8TZ\r\n");
    f.open(path);
    // Typed after the last backup: lost when the window comes back.
    f.typeScore("KC8KD8TZKE");
    f.form.activate();
    EXPECT_EQ(f.performance().Text3.text, "KC8KD8TZ");
    f.button(3).userClick();
    f.typeScore("KG");
    f.form.activate();
    EXPECT_EQ(f.performance().Text3.text, "");
}

}  // namespace
}  // namespace lumor::test
