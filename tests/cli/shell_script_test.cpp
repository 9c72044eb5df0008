/*
 * Runs sessions that deal with the program's frame: leaving it, the mouse over the piano keys, the
 * compact form, and a start with a bad folder or setting. Each test gives a script, and where
 * needed a prepared program folder, to a fresh session and reads the exit status and the output
 * lines. Times in the expected lines are session milliseconds, so they tell when something
 * happened as well as that it did. Status 0 is a normal end, 1 a start that failed and 2 a script
 * line that could not be carried out.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "support/midi_matchers.h"
#include "support/script_run.h"
#include "support/temp_folder.h"

namespace lumor::test {
namespace {

TEST(ShellScript, TheExitButtonShowsTheGoodbyeWhichEndsTheSession) {
    // The goodbye lasts 4000 ms from the click: clicked at 500 it ends the session at 4500, in the
    // middle of the long wait. A click on Form3 cuts it short, here at 1200.
    struct Case {
        const char* script;
        const char* exitLine;
    } cases[] = {
        {"wait 500\nclick Command1\nwait 10000\nshow SFYXYZ\n", "{\"t\":4500,\"exit\":0}"},
        {"click Command1\n",
         "{\"t\":4000,\"exit\":0}"},  // the script ends first: the goodbye still does
        {"click Command1\nwait 1200\nclick Form3\nwait 9000\n", "{\"t\":1200,\"exit\":0}"},
    };
    for (const auto& c : cases) {
        const ScriptRun run = runScriptText(c.script);
        EXPECT_EQ(run.status, 0) << c.script << run.err;
        // Taking the last line of an empty list is undefined, so this has to stop the test first.
        ASSERT_FALSE(run.lines.empty());
        EXPECT_EQ(run.lines.back(), c.exitLine) << c.script;
        EXPECT_EQ(run.find("\"show\""), "") << "nothing runs after the end";
    }
    // Form3 can be clicked only after Command1 has brought it up; before that the click is a
    // script error.
    const ScriptRun early = runScriptText("click Form3\n");
    EXPECT_EQ(early.status, 2);
    EXPECT_NE(early.err.find("goodbye window is not shown"), std::string::npos);
}

TEST(ShellScript, DragAndMovePlayTheKeysOnlyWhileTheyTakeMouseEvents) {
    const ScriptRun run = runScriptText(
        "drag Picture1(24)\n"
        "show Picture1(24)\n"
        "move Label1\n"
        "focus Text3\n"
        "drag Picture1(26)\n"
        "move Label1\n"
        "show Picture1(26)\n");
    ASSERT_EQ(run.status, 0) << run.err;
    auto midi = run.midi();
    std::vector<std::uint32_t> notes;
    // The mask keeps the top three bits, which 0x80 and 0x90 share, so this collects note-offs and
    // note-ons of any channel.
    for (auto m : midi)
        if ((m & 0xE0) == 0x80) notes.push_back(m);
    // From start-up the last note-offs are those of the mouse: on 60 three times (the
    // drag), off 60 three times (the board); nothing once the focus left the keyboard.
    ASSERT_GE(notes.size(), 9u);
    // Only the last six words are compared, since start-up sends note messages of its own.
    // Anything sent by the second drag or move would push these six out of place.
    const std::vector<std::uint32_t> tail(notes.end() - 6, notes.end());
    EXPECT_EQ(tail,
              (std::vector<std::uint32_t>{msg(0x90, 60, 100), msg(0x91, 60, 100), msg(0x92, 60, 70),
                                          msg(0x80, 60, 0), msg(0x81, 60, 0), msg(0x82, 60, 0)}));
    // Key 24 is shown between the drag and the move, while its note is still held. Key 26 is
    // dragged with the focus in Text3 and sounds nothing.
    EXPECT_NE(run.find("\"show\":\"Picture1(24)\",\"image\":103"), "");
    EXPECT_NE(run.find("\"show\":\"Picture1(26)\",\"image\":102"), "");

    // A "move" with no name is treated as an unknown control too, the same as a wrong name.
    for (const char* bad : {"drag Nope\n", "move\n"}) {
        const ScriptRun r = runScriptText(bad);
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_NE(r.err.find("unknown control"), std::string::npos) << bad;
    }
}

TEST(ShellScript, AClickOnTheFormTogglesCompactMode) {
    const ScriptRun run =
        runScriptText("show Form1\nclick Form1\nshow Form1\nclick Form1\nshow Form1\n");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> shows;
    for (const auto& l : run.lines)
        if (l.find("\"show\":\"Form1\"") != std::string::npos) shows.push_back(l);
    // Whole lines are compared, so the second click has to bring back the exact first size. The
    // script has no wait, which leaves the time at 0.
    EXPECT_EQ(shows,
              (std::vector<std::string>{
                  "{\"t\":0,\"show\":\"Form1\",\"width\":986,\"height\":370,\"compact\":false}",
                  "{\"t\":0,\"show\":\"Form1\",\"width\":414,\"height\":240,\"compact\":true}",
                  "{\"t\":0,\"show\":\"Form1\",\"width\":986,\"height\":370,\"compact\":false}",
              }));
}

TEST(ShellScript, AProgramFolderThatCannotBeMadeIsNamedAndTheSessionEnds) {
    TempFolder tmp;
    const std::string blocker = tmp.path() + "a-file";
    // A regular file stands where the program folder's parent should be, so no folder can be made
    // below it.
    std::ofstream(blocker) << "not a folder";
    const ScriptRun run = runScriptText("show SFYXYZ\n", {}, blocker + "/lumor");
    EXPECT_EQ(run.status, 1);
    // Exactly two lines, the box and the exit: the script's "show" is not reached.
    ASSERT_EQ(run.lines.size(), 2u);
    EXPECT_NE(run.lines[0].find("\"box\""), std::string::npos);
    EXPECT_NE(run.lines[0].find(blocker + "/lumor"), std::string::npos) << run.lines[0];
    EXPECT_EQ(run.lines[1], "{\"t\":0,\"exit\":1}");
}

TEST(ShellScript, AWebAddressFromTheSettingsThatIsNoWebPageIsNotOpened) {
    TempFolder home;
    // The settings are read from the program folder, so the file has to be there before the
    // session starts.
    std::ofstream(home.path() + "lumor.conf") << "demo_url = file:///bin/sh\n";
    const ScriptRun run =
        runScriptText("click Command2(1)\nwait 10\nclick Command2(0)\n", {}, home.path());
    ASSERT_EQ(run.status, 0) << run.err;
    // The wait puts the second click at 10, so the time in the line tells which of the two clicks
    // raised the box. The refused address is reported with the same text as a network failure.
    EXPECT_EQ(
        run.find("网络错误"),
        "{\"t\":10,\"box\":{\"caption\":\"网络错误\",\"text\":\"网络连接出错，请检查网络情况！\","
        "\"timeout\":5000}}");
}

}  // namespace
}  // namespace lumor::test
