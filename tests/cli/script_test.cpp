/*
 * Runs short scripts as whole sessions and checks them from outside, by exit status, error text,
 * output lines and MIDI words. A script line acts at the session's current time, which "wait"
 * moves on, and that time is the "t" of the output. A search in the output gives back the whole
 * matching line, or an empty string when there is none, hence the many comparisons with "". A line
 * that cannot be carried out ends the session with status 2, while the output made before it stays
 * readable.
 */
#include <gtest/gtest.h>

#include "support/midi_matchers.h"
#include "support/script_run.h"
#include "support/temp_folder.h"

namespace lumor::test {
namespace {

TEST(Script, ShowsTheStartupMessagesAndTheVoiceLists) {
    const ScriptRun run = runScriptText(
        "# comments and blank lines are skipped\n"
        "\n"
        "show ComSounds(0)\n"
        "show Zxlyl(2)\n"
        "wait 250\n"
        "choose ComSounds(1) 41\n"
        "show ComSounds(1)\n"
        "show Timer1\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto midi = run.midi();
    std::vector<std::uint32_t> programs;
    // The mask drops the channel, so program changes of any channel are collected in sending
    // order.
    for (auto m : midi)
        if ((m & 0xF0) == 0xC0) programs.push_back(m);
    // The next check reads the last element but one, so a short list has to stop the test here.
    ASSERT_GE(programs.size(), 7u);
    EXPECT_EQ(programs[programs.size() - 2], msg(0xC5, 7, 0));
    // Position 0 is silence, so the program is one less than the position: 41 gives program 40,
    // just as position 50 gives the 49 looked for below.
    EXPECT_EQ(programs.back(), msg(0xC1, 40, 0));
    EXPECT_NE(run.find("{\"t\":0,\"midi\":[192,49,0]}"), "");
    const std::string shown = run.find("\"show\":\"ComSounds(0)\"");
    // The length counts bytes: the four Chinese characters take three each in UTF-8. A change to
    // the expected text needs a new length here.
    EXPECT_EQ(shown.substr(0, 81),
              "{\"t\":0,\"show\":\"ComSounds(0)\",\"position\":50,\"text\":\"50.弦乐合奏2\","
              "\"count\":129,");
    // The list's items follow, in order.
    EXPECT_NE(shown.find("\"items\":[\"0.无声\",\"1.明亮钢琴\","), std::string::npos) << shown;
    EXPECT_NE(shown.find("\"128.枪声\"],\"enabled\":true,\"visible\":true}"), std::string::npos);
    EXPECT_NE(run.find("\"show\":\"Zxlyl(2)\",\"position\":2,\"text\":\"55\""), "");
    // 177 is 0xB1, the bank select on channel 1 that goes out ahead of the program change. It
    // carries the 250 ms of the wait.
    EXPECT_NE(run.find("{\"t\":250,\"midi\":[177,0,0]}"), "");
    EXPECT_NE(run.find("\"show\":\"ComSounds(1)\",\"position\":41,\"text\":\"41.小提琴\""), "");
    EXPECT_NE(run.find("\"show\":\"Timer1\",\"interval\":107"), "");
}

TEST(Script, BadLinesStopWithStatusTwoAndTheLineNumber) {
    struct Case {
        const char* script;
        const char* reason;
    } cases[] = {
        {"show ComSounds(0)\nclick Nope\n", "line 2: unknown control Nope"},
        {"dance\n", "line 1: unknown event dance"},
        {"choose ComSounds(0) 129\n", "line 1: position 129 outside the list ComSounds(0)"},
        {"choose ComSounds(0) -1\n", "line 1: position -1 outside the list"},
        {"choose SFYXYZ 1\n", "line 1: SFYXYZ is not a list or a scroll bar"},
        {"choose HScroll2 101\n", "line 1: value 101 outside the scroll bar HScroll2 (0..100)"},
        {"wait soon\n", "line 1: expected wait MS"},
        {"down 300\n", "line 1: expected a virtual-key code"},
        {"down 71 meta\n", "line 1: unknown modifier meta"},
    };
    // Some reasons are only the start of the message, so they are searched for and not compared
    // whole. The list has 129 entries, 0 to 128, which makes 129 the first bad position.
    for (const auto& c : cases) {
        const ScriptRun run = runScriptText(c.script);
        EXPECT_EQ(run.status, 2) << c.script;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.script << " → " << run.err;
    }
    // Nothing half-done: a bad position changes nothing before the session stops.
    const ScriptRun run = runScriptText("choose ComSounds(0) 200\n");
    // The last word is still the program change that ends the start-up; a choice carried out by
    // half would have put something after it.
    EXPECT_EQ(run.midi().back(), msg(0xC5, 7, 0));
}

TEST(Script, ChooseMovesAScrollBarToAValueOfItsRange) {
    const ScriptRun run = runScriptText(
        "choose HScroll2 0\nshow HScroll2\nchoose HScroll2 100\n"
        "show HScroll2\nchoose HScroll2 -1\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.find("\"show\":\"HScroll2\",\"value\":0,"), "");
    EXPECT_NE(run.find("\"show\":\"HScroll2\",\"value\":100,"), "");
    EXPECT_NE(run.err.find("line 5: value -1 outside the scroll bar HScroll2 (0..100)"),
              std::string::npos)
        << run.err;
}

TEST(Script, WaitRunsTimersInDeadlineOrder) {
    // The wait spans three of Timer2's one-second intervals. Afterwards the clock has to stand at
    // exactly 3000, with the timer still enabled.
    const ScriptRun run = runScriptText("show Timer2\nwait 3000\nshow Timer2\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.find("{\"t\":3000,\"show\":\"Timer2\",\"interval\":1000,\"enabled\":true}"), "");
}

TEST(Script, ABadSoundFontIsReportedOnceAndTheSessionRunsOn) {
    TempFolder tmp;
    const std::string bogus = tmp.path() + "not-a-font.sf2";
    FILE* fp = std::fopen(bogus.c_str(), "w");
    std::fputs("hello", fp);
    // Closing writes the text out, so the session finds a file that exists but is no sound font.
    // The loop's second path covers a file that does not exist.
    std::fclose(fp);
    for (const std::string& font : {bogus, tmp.path() + "missing.sf2"}) {
        const ScriptRun run = runScriptText("choose ComSounds(0) 1\n", {"--soundfont", font});
        EXPECT_EQ(run.status, 0) << run.err;
        int boxes = 0;
        // The comparison adds 1 for a line that holds a box and 0 for any other.
        for (const auto& l : run.lines) boxes += l.find("\"box\"") != std::string::npos;
        EXPECT_EQ(boxes, 1);
        EXPECT_NE(run.find(font), "");
        // The voice choice still goes out after the failed font: position 1 is program 0 on
        // channel 0.
        EXPECT_EQ(run.midi().back(), msg(0xC0, 0, 0));
    }
}

TEST(Script, TheVoiceVolumeListsTakeTyping) {
    // The focus has to leave the volume list before the key goes down, so that the key plays and
    // is not typed into the list.
    const ScriptRun run =
        runScriptText("type Zxlyl(0) 120\nshow Zxlyl(0)\nfocus SFYXYZ\ndown 71\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.find("\"show\":\"Zxlyl(0)\",\"position\":6,\"text\":\"120\""), "");
    // Key 71 sounds note 60 on channels 0, 1 and 2 in turn. The last stays at its own 70, and the
    // typed 120 shows up only on channel 0, whose status is 144.
    EXPECT_EQ(run.midi().back(), msg(0x92, 60, 70));
    EXPECT_NE(run.find("\"midi\":[144,60,120]"), "");
}

}  // namespace
}  // namespace lumor::test
