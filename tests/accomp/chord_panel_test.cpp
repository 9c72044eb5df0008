/*
 * Drives the chord controls with edits and clicks through the fixture and checks the shared state
 * they leave. A template spends two characters on a step, and a chord order lays the templates out
 * bar after bar into chordPattern, with chordBarCount and chordStepCount to match. A template edit
 * alone does not redo that layout; an order edit, a meter choice or a set-up button does. The
 * meter gives a bar 8 or 6 steps, and savedTemplates keeps the uncut texts from which the boxes
 * are refilled.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "accomp/chord_model.h"
#include "support/chord_fixture.h"

namespace lumor::test {
namespace {

TEST(ChordPanel, ControlsCarryTheirTextsAndTooltips) {
    ChordFixture f;
    ChordPart& c = f.chords();
    EXPECT_EQ(c.Text7.tooltip, "设置音符将在和弦顺序的最后一小节发声！");
    EXPECT_EQ(c.Text6.tooltip, "在此输入17位以下 1_7之间数字可以改变和弦循环顺序！");
    EXPECT_EQ(c.Command3.caption, "随机");
    EXPECT_EQ(c.Command3.tooltip, "在这里生成新的节奏模板和演奏顺序！");
    EXPECT_EQ(c.Command4.caption, "保存");
    EXPECT_EQ(c.Command4.tooltip, "保存自己编辑的和弦");
    EXPECT_EQ(c.Check6.caption, "启动");
    EXPECT_EQ(c.Check6.tooltip, "启动或停止和弦试听！");
    for (CheckBox* lock : {&c.Check4, &c.Check7, &c.Check9}) EXPECT_EQ(lock->caption, "锁定音符");
    EXPECT_EQ(c.Text4.tooltip,
              "此处使用1和弦中最低到最高音里的任意 135 音符或 "
              "CC和弦音符！对其他和弦软件会自动计算给出！同时本处音符为每小节发声！");
    EXPECT_EQ(c.Text5.tooltip,
              "此处使用1和弦中最低到最高音里的任意 135 音符或 "
              "CC和弦音符！对其他和弦软件会自动计算给出！同时本处音符为每两小节发声一次！");
    // Compares addresses, so the timer found by name has to be the panel's own object and not a
    // second one of the same name.
    EXPECT_EQ(f.form.controls.findTimer("HXYS"), &c.HXYS);
}

// Covers both edges of what counts as an order: nine digits pass and ten do not, 1 to 7 pass while
// 0 and 8 do not. Blanks, a sign, an empty text and the full-width １５ are refused too.
TEST(ChordOrder, AValidOrderIsTakenAnythingElseIsPutBack) {
    struct Case {
        const char* typed;
        bool taken;
    };
    for (const Case& c :
         {Case{"6415", true}, Case{"7", true}, Case{"123456712", true}, Case{"1a5", false},
          Case{"1234567123", false}, Case{"", false}, Case{"105", false}, Case{"185", false},
          Case{"1 5", false}, Case{" 15", false}, Case{"１５", false}, Case{"-1", false}}) {
        ChordFixture f;
        ChordPart& ch = f.chords();
        f.use("CC--CC--CC--CC--", "CC--CC--CC--CC--", "CL--------------", "145");
        SharedState& s = f.s();
        // A bar other than 1 tells the two outcomes apart: a taken order moves chordBar back to 1,
        // a refused one leaves it at 3.
        s.chordBar = 3;
        f.edit(ch.Text6, c.typed);
        if (c.taken) {
            const std::string order = c.typed;
            EXPECT_EQ(ch.Text6.text, order);
            EXPECT_EQ(s.chordBarCount, int(order.size())) << order;
            // chordOrder counts bars from 1, the text from 0: for "6415" entry 1 holds 6 and entry
            // 4 holds 5.
            for (size_t i = 0; i < order.size(); ++i)
                EXPECT_EQ(s.chords.chordOrder[i + 1], order[i] - '0') << order;
            EXPECT_EQ(s.chordBar, 1);
            EXPECT_EQ(s.chordStepCount, 8 * int(order.size())) << order;
            // A single chord fills steps 0 to 7 only, so step 8, the first of bar 2, exists just
            // for longer orders.
            if (order.size() > 1) {
                EXPECT_EQ(s.chords.chordPattern[8].voice1, chordCode(2, order[1] - '0')) << order;
            }
        } else {
            EXPECT_EQ(ch.Text6.text, "145") << c.typed;
            EXPECT_EQ(s.chordBarCount, 3) << c.typed;
            EXPECT_EQ(s.chordStepCount, 24) << c.typed;
            EXPECT_EQ(s.chordBar, 3) << c.typed;
            // CC is code 72 under chord 1 and 75 under chord 4, the second digit of "145"; finding
            // 75 here means the old layout is still in place.
            EXPECT_EQ(s.chords.chordPattern[8].voice1, 75) << c.typed;
        }
    }
}

TEST(ChordOrder, AShorterOrderBringsAStepPastItsEndBackToTheStart) {
    ChordFixture f;
    f.use("CC--CC--CC--CC--", "CC--CC--CC--CC--", "CL--------------", "15634325");
    // Step 40 is valid in the 64 steps of eight chords but lies past the 16 steps of "15", so it
    // must return to 0. Step 9 fits into the 24 steps of "145" and is kept.
    f.s().chordStep = 40;
    f.edit(f.chords().Text6, "15");
    EXPECT_EQ(f.s().chordStep, 0);
    f.s().chordStep = 9;
    f.edit(f.chords().Text6, "145");
    EXPECT_EQ(f.s().chordStep, 9);
}

// Lengths count characters, not bytes: "xz猫" is three characters and gets 13 dashes to reach 16.
// "LG WC" shows that a blank inside the text becomes one dash before the padding is added.
TEST(ChordTemplates, EditingFillsUpperCasesAndTurnsBlanksIntoDashes) {
    struct Case {
        const char* typed;
        const char* result;
    };
    for (const Case& c : {
             Case{"cc  cc", "CC--CC----------"},
             Case{"", "----------------"},
             Case{"kc--ke--kg--kc--", "KC--KE--KG--KC--"},
             Case{"LG WC", "LG-WC-----------"},
             Case{"  ", "----------------"},
             Case{"xz猫", "XZ猫-------------"},
             // Longer than 16: kept whole, its blanks beyond 16 as they are.
             Case{"KC--KE--KG--KC--KE KE", "KC--KE--KG--KC--KE KE"},
             Case{"KC KE--KG--KC--KEKE", "KC-KE--KG--KC--KEKE"},
         }) {
        for (int box = 0; box < 3; ++box) {
            ChordFixture f;
            ChordPart& ch = f.chords();
            TextBox* boxes[3] = {&ch.Text4, &ch.Text5, &ch.Text7};
            f.edit(*boxes[box], c.typed);
            EXPECT_EQ(boxes[box]->text, c.result) << c.typed;
            // The copies follow the three boxes.
            EXPECT_EQ(ch.savedTemplates[size_t(box)], c.result);
            // Also checks the two boxes that were not edited, so a copy written to the wrong index
            // is noticed.
            for (int k = 0; k < 3; ++k) EXPECT_EQ(ch.savedTemplates[size_t(k)], boxes[k]->text);
        }
    }
}

TEST(ChordTemplates, AnEditTakesEffectAtTheNextRecognition) {
    ChordFixture f;
    f.use("CC--CC--CC--CC--", "CC--CC--CC--CC--", "CL--------------", "145");
    f.edit(f.chords().Text4, "KC");
    // Still 72, the code of the old CC: the box has changed but the pattern has not.
    EXPECT_EQ(f.s().chords.chordPattern[0].voice1, 72);
    // The order typed is the one already there; entering it again is enough to lay out the new
    // template, and KC gives 24.
    f.edit(f.chords().Text6, "145");
    EXPECT_EQ(f.s().chords.chordPattern[0].voice1, 24);
}

TEST(ChordMeter, ThreeFourPlaysTheLastTwelveCharactersInBarsOfSix) {
    ChordFixture f;
    ChordPart& ch = f.chords();
    SharedState& s = f.s();
    // The templates differ in their first four characters from what follows, so cutting the wrong
    // end would show: "LG--" has to go and "WC--" becomes step 0.
    f.use("LG--WC--WE--WG--", "CC--CC--CC--CC--", "CL----------KG--", "15");
    f.form.rhythm.Option1[1].userClick();
    EXPECT_EQ(ch.Text4.text, "WC--WE--WG--");
    EXPECT_EQ(ch.Text5.text, "CC--CC--CC--");
    EXPECT_EQ(ch.Text7.text, "--------KG--");
    EXPECT_EQ(s.stepsPerBar, 6);
    EXPECT_EQ(s.chordStepCount, 12);
    EXPECT_EQ(s.chords.chordPattern[0].voice1, 12);
    // In the cut text KG stands at character 8, and two characters a step make that step 4.
    EXPECT_EQ(s.chords.chordPattern[4].voice3, 31);
    // Bar 2 starts at step 6 rather than 8; WC, 12 under chord 1, becomes 19 under chord 5.
    EXPECT_EQ(s.chords.chordPattern[6].voice1, 19);  // bar 2, chord 5
    // The audition keeps the bars of six.
    ch.Check6.userClick();
    EXPECT_EQ(s.stepsPerBar, 6);
    EXPECT_EQ(s.chordStepCount, 12);
    ch.Check6.userClick();
    // So does the random set-up: new templates, cut to their last twelve characters.
    ch.Command3.userClick();
    EXPECT_EQ(s.stepsPerBar, 6);
    for (int k = 0; k < 3; ++k) {
        const std::string& saved = ch.savedTemplates[size_t(k)];
        const std::string& shown = k == 0 ? ch.Text4.text : k == 1 ? ch.Text5.text : ch.Text7.text;
        // Mirrors the cutting rule: a copy of twelve or fewer is shown whole, a longer one loses
        // its front. size() and substr() count bytes, which matches characters only for ASCII
        // templates.
        EXPECT_EQ(shown, saved.size() > 12 ? saved.substr(saved.size() - 12) : saved);
    }
    // 4/4 brings the whole templates back.
    f.form.rhythm.Option1[0].userClick();
    EXPECT_EQ(s.stepsPerBar, 8);
    EXPECT_EQ(ch.Text4.text, ch.savedTemplates[0]);
    EXPECT_EQ(ch.Text7.text, ch.savedTemplates[2]);
}

TEST(ChordMeter, TwoFourIsFourFourAndShortCopiesStayWhole) {
    ChordFixture f;
    ChordPart& ch = f.chords();
    f.use("KC--KE--", "CC--CC--CC--CC--", "CL--------------", "1");
    // Written to the copy alone, leaving the box as it was. The box showing this text after the
    // click proves that a meter change reads the copies.
    ch.savedTemplates[0] = "KC猫KE";  // shorter than twelve
    f.form.rhythm.Option1[1].userClick();
    EXPECT_EQ(ch.Text4.text, "KC猫KE");
    f.form.rhythm.Option1[2].userClick();
    EXPECT_EQ(f.s().stepsPerBar, 8);
    // The four characters cut off for 3/4 are back, which the shortened box text alone could not
    // supply.
    EXPECT_EQ(ch.Text5.text, "CC--CC--CC--CC--");
}

TEST(ChordSetUp, TheRandomSetUpChoosesAnOrderAndExpandsIt) {
    ChordFixture f;
    ChordPart& ch = f.chords();
    SharedState& s = f.s();
    // The choice is random, so one round could miss a bad order; twenty make that less likely.
    for (int round = 0; round < 20; ++round) {
        // Set by hand while 3/4 is not selected. The button has to return it to 8, whereas with
        // 3/4 chosen it leaves 6, so the value follows the selected meter and not the old field.
        s.stepsPerBar = 6;
        s.chordBar = 2;
        ch.Command3.userClick();
        const std::string order = ch.Text6.text;
        EXPECT_NE(std::find(std::begin(kBuiltInOrders), std::end(kBuiltInOrders), order),
                  std::end(kBuiltInOrders))
            << order;
        EXPECT_EQ(s.stepsPerBar, 8);
        EXPECT_EQ(s.chordBarCount, int(order.size()));
        EXPECT_EQ(s.chordBar, 1);
        EXPECT_EQ(s.chordStepCount, 8 * int(order.size()));
        for (size_t i = 0; i < order.size(); ++i)
            EXPECT_EQ(s.chords.chordOrder[i + 1], order[i] - '0');
        EXPECT_EQ(ch.savedTemplates[0], ch.Text4.text);
        EXPECT_EQ(ch.savedTemplates[1], ch.Text5.text);
        EXPECT_EQ(ch.savedTemplates[2], ch.Text7.text);
    }
}

TEST(ChordSetUp, TheChordTabFillsTheVoicingTableAndExpands) {
    ChordFixture f;
    SharedState& s = f.s();
    // Emptied first, so that the entries checked below can only come from the click.
    s.chords.voicingTable.fill(0);
    // Two bars of 8 steps explain the 16 expected at the end.
    s.chordBarCount = 2;
    f.form.shell.Xxk[1].userClick();
    EXPECT_EQ(s.chords.voicingTable[0], 7);
    EXPECT_EQ(s.chords.voicingTable[62], 35);
    EXPECT_EQ(s.chordStepCount, 16);
}

}  // namespace
}  // namespace lumor::test
