// The music editor in a session: opened by the editor button, its controls reached as
// "YYBJ.NAME" while it is open, scroll bars moved with choose, the number-of-bars box answered,
// and closed back to the main window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/midi_matchers.h"
#include "support/script_run.h"

namespace lumor::test {
namespace {

TEST(EditorScript, TheEditorsControlsAreReachedByItsFormsName) {
    const ScriptRun run = runScriptText(
        "click BJCK\n"
        "focus YYBJ.YF1(0)\n"
        "type YYBJ.YF1(0) kc\n"
        "focus YYBJ.YF1(1)\n"
        "show YYBJ.YF1(0)\n"
        "choose YYBJ.HScroll1 5\n"
        "click YYBJ.DJY1(3)\n"
        "show YYBJ.DJY1(3)\n"
        "show YYBJ.XJXSS\n"
        "choose YYBJ.HScroll3 -3\n"
        "show YYBJ.ShenDu\n"
        "answer 10\n"
        "click YYBJ.ZDXJZS\n"
        "click YYBJ.JPFL(1)\n"
        "answer 10\n"
        "click YYBJ.ZDXJZS\n"
        "choose YYBJ.HScroll1 10\n"
        "show YYBJ.XJZS\n"
        "click YYBJ.ST2\n"
        "show YYBJ.ST2\n"
        "show YYBJ.YYDS\n"
        "click YYBJ.TUICHU\n"
        "show ComSounds(0)\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.find("\"show\":\"YYBJ.YF1(0)\",\"text\":\"KC" + std::string(30, '-') + "\""), "");
    EXPECT_NE(run.find("\"show\":\"YYBJ.DJY1(3)\",\"value\":1,"), "");
    EXPECT_NE(run.find("\"show\":\"YYBJ.XJXSS\",\"caption\":\"实际小节数是(11-12)小节\""), "");
    EXPECT_NE(run.find("\"show\":\"YYBJ.ShenDu\",\"caption\":\"深度(-3)\""), "");
    EXPECT_NE(run.find("\"show\":\"YYBJ.XJZS\",\"text\":\"10\""), "");
    EXPECT_NE(run.find("\"show\":\"YYBJ.ST2\",\"value\":1,\"caption\":\"停止当前演奏\""), "");
    EXPECT_NE(run.find("\"show\":\"YYBJ.YYDS\",\"interval\":214,\"enabled\":true"), "");
    // Closed: the main window's voices are back at the editor's reset.
    EXPECT_NE(run.find("\"show\":\"ComSounds(0)\",\"position\":52,"), "");
    const std::vector<std::uint32_t> midi = run.midi();
    EXPECT_NE(std::find(midi.begin(), midi.end(), msg(0xC0, 51, 0)), midi.end());
}

TEST(EditorScript, BadLinesAboutTheEditorStopTheSession) {
    struct Case {
        const char* script;
        const char* reason;
    } cases[] = {
        // Closed, the editor has no controls.
        {"show YYBJ.ST2\n", "line 1: unknown control YYBJ.ST2"},
        {"click BJCK\nclick YYBJ.TUICHU\nclick YYBJ.ST2\n", "line 3: unknown control YYBJ.ST2"},
        {"click BJCK\nclick YYBJ.Nope\n", "line 2: unknown control YYBJ.Nope"},
        // The editor's recorder panel has no play list.
        {"click BJCK\nshow YYBJ.List1\n", "line 2: unknown control YYBJ.List1"},
        {"click BJCK\nchoose YYBJ.HScroll3 21\n",
         "line 2: value 21 outside the scroll bar HScroll3 (-20..20)"},
        {"click BJCK\nchoose YYBJ.HScroll1 201\n",
         "line 2: value 201 outside the scroll bar HScroll1 (0..200)"},
    };
    for (const Case& c : cases) {
        const ScriptRun run = runScriptText(c.script);
        EXPECT_EQ(run.status, 2) << c.script;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.script << " → " << run.err;
    }
}

TEST(EditorScript, AnUnansweredNumberOfBarsBoxIsACancelAndSaysSo) {
    const ScriptRun run = runScriptText("click BJCK\nclick YYBJ.ZDXJZS\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.find("\"text\":\"没有输入小节总数，小节总数没有改变！\""), "");
}

}  // namespace
}  // namespace lumor::test
