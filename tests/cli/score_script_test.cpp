// The score buttons and the score entry window in a session: every control is reached by
// its name, the entry window's with "YYLR." while it is open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/midi_matchers.h"
#include "support/script_run.h"
#include "support/temp_folder.h"

namespace lumor::test {
namespace {

// Binary mode keeps the "\r\n" of a saved score as it is on disk, so a test can compare exact
// bytes. A file that cannot be opened gives an empty string, so a save that never happened fails
// the comparison instead of stopping the run.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The script with every "@" replaced by the record folder.
std::string inRecords(const std::string& records, std::string script) {
    // The search resumes at the start of the text just put in, so the folder path itself must hold
    // no "@", or the loop would not end.
    for (size_t p = script.find('@'); p != std::string::npos; p = script.find('@', p))
        script.replace(p, 1, records);
    return script;
}

// The notes started on the first melody voice.
std::vector<int> melodyNotes(const ScriptRun& run) {
    std::vector<int> notes;
    // The order of sending is kept, so the result can be compared with a tune. A key also sounds
    // on channels 1 and 2; those copies are left out.
    for (std::uint32_t m : run.midi())
        if (isNoteOn(m) && channelOf(m) == 0) notes.push_back(data1Of(m));
    return notes;
}

TEST(ScoreScript, AScoreTypedInTheEntryWindowIsSavedAndPlayedFromTheMainWindow) {
    TempFolder home;
    const std::string records = home.path() + "演奏记录/";
    // An answer stands before the click that asks for it. The first leaves out ".txt" and the file
    // still gets it; the second names the finished file. The wait gives the three notes time to
    // sound.
    const ScriptRun run = runScriptText(inRecords(records,
                                                  "click XINJIAN\n"
                                                  "show YYLR.Label3\n"
                                                  "type YYLR.Text1 kc8kdke8tz\n"
                                                  "answer @我的歌\n"
                                                  "click YYLR.Command1\n"
                                                  "show YYLR.Text1\n"
                                                  "click YYLR.FANHUI\n"
                                                  "answer @我的歌.txt\n"
                                                  "click Yuepu(2)\n"
                                                  "wait 3000\n"
                                                  "show Text3\n"
                                                  "show Check10\n"),
                                        {}, home.path());
    ASSERT_EQ(run.status, 0) << run.err;
    // The test does not make the record folder, so the session has to provide it. The score was
    // typed in small letters and is stored in capitals with one line end added.
    EXPECT_EQ(slurp(records + "我的歌.txt"), "KC8KDKE8TZ\r\n");
    EXPECT_NE(run.find("\"show\":\"YYLR.Label3\",\"caption\":\"请在下面的文本框中输入乐谱"), "");
    EXPECT_NE(run.find("\"show\":\"YYLR.Text1\",\"text\":\"KC8KDKE8TZ\""), "");
    EXPECT_NE(run.find("\"show\":\"Text3\",\"text\":\"KC8KDKE8TZ\""), "");
    EXPECT_NE(run.find("\"show\":\"Check10\",\"value\":0,\"caption\":\"试听\""), "");
    // KC, KD and KE have the semitone indexes 24, 26 and 28; on the key base 36 they become 60, 62
    // and 64.
    EXPECT_EQ(melodyNotes(run), (std::vector<int>{60, 62, 64}));
}

TEST(ScoreScript, TheEntryWindowsNamesAreKnownOnlyWhileItIsOpen) {
    struct Case {
        const char* script;
        const char* reason;
    } cases[] = {
        {"show YYLR.Text1\n", "line 1: unknown control YYLR.Text1"},
        {"click XINJIAN\nclick YYLR.FANHUI\nclick YYLR.DKYP\n",
         "line 3: unknown control YYLR.DKYP"},
        {"click XINJIAN\nshow YYLR.Nope\n", "line 2: unknown control YYLR.Nope"},
        {"click XINJIAN\nshow YYBJ.Text1\n", "line 2: unknown control YYBJ.Text1"},
        {"click XINJIAN\nfocus YYLR.\n", "line 2: unknown control YYLR."},
    };
    // Each case is a session of its own, so a window opened by one case cannot make a name known
    // in the next.
    for (const auto& c : cases) {
        const ScriptRun run = runScriptText(c.script);
        EXPECT_EQ(run.status, 2) << c.script;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.script << " → " << run.err;
    }
}

TEST(ScoreScript, KeysGoToTheEntryWindowWhileItIsShown) {
    // Key 71 would sound 60, key 72 sounds 62. The first press comes right after the window opens,
    // the second with the focus in its score box, so the result must hold neither 60.
    const ScriptRun run = runScriptText(
        "click XINJIAN\n"
        "down 71\n"
        "up 71\n"
        "focus YYLR.Text1\n"
        "down 71\n"
        "up 71\n"
        "click YYLR.FANHUI\n"
        "down 72\n"
        "up 72\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // Only the key pressed back in the main window plays: KD.
    EXPECT_EQ(melodyNotes(run), (std::vector<int>{62}));
}

TEST(ScoreScript, TheEntryWindowOpensAFileAndItsPlainNamesStayTheMainWindows) {
    TempFolder home;
    const std::string records = home.path() + "演奏记录/";
    // A file stream makes no folders, so this one has to exist before the score is written.
    std::filesystem::create_directories(records);
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the session opens it.
    std::ofstream(records + "旧.txt", std::ios::binary) << "KC8\r\nTZ\r\n";
    const ScriptRun run = runScriptText(inRecords(records,
                                                  "click XINJIAN\n"
                                                  "answer @旧.txt\n"
                                                  "click YYLR.DKYP\n"
                                                  "focus YYLR.Text1\n"
                                                  "show YYLR.Text1\n"
                                                  "show YYLR.WJMC\n"
                                                  "show Text1\n"
                                                  "show Command1\n"
                                                  "show YYLR.Command1\n"),
                                        {}, home.path());
    ASSERT_EQ(run.status, 0) << run.err;
    // The line end after the last line stays in the box. The backslashes are doubled because the
    // output line holds the line ends in escaped form.
    EXPECT_NE(run.find("\"show\":\"YYLR.Text1\",\"text\":\"KC8\\r\\nTZ\\r\\n\""), "");
    EXPECT_NE(run.find("\"show\":\"YYLR.WJMC\",\"text\":\"旧.txt\""), "");
    EXPECT_NE(run.find("\"show\":\"Command1\",\"caption\":\"退出\""), "");
    EXPECT_NE(run.find("\"show\":\"YYLR.Command1\",\"caption\":\"保存\""), "");
    // The main window's help box, not the score.
    EXPECT_EQ(run.find("\"show\":\"Text1\",\"text\":\"KC8"), "");
}

}  // namespace
}  // namespace lumor::test
