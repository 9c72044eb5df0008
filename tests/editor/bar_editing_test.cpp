// The music editor as the user edits it: the start, a bar shown, rows typed, the grid struck,
// the bar buttons, the selectors, the time signature with its grid, help and close.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "support/editor_fixture.h"

namespace lumor::test {
namespace {

// The program change of `program` on `channel` as it goes out (bank 0 first).
std::vector<std::uint32_t> program(int channel, int number) {
    // The bank select has to come first, since a synthesizer applies a new bank only with the
    // program change after it.
    return {msg(0xB0 + channel, 0, 0), msg(0xC0 + channel, number, 0)};
}

// Adds the user's gestures and short readers of the store to the editor fixture. Cells are
// numbered through the whole piece, so cell p of bar b is b * cells per bar + p. Row numbers count
// from 1 here but from 0 in the arrays, hence the - 1 in both readers.
struct BarFixture : EditorFixture {
    // Typing a row into YF1(row) and leaving the box, as the user does.
    void typeRow(int row, const std::string& text) {
        editor.controls.setFocus(&editor.YF1[row]);
        editor.YF1[row].setText(text);
        // Any other control would do as the target; what matters is that the row's box loses the
        // focus.
        editor.controls.setFocus(&editor.XJZS);
    }
    void show(int bar) { editor.HScroll1.setValue(bar); }
    // The code of cell `cell`, row `rowNumber` (1..12).
    const std::string& code(int cell, int rowNumber) {
        return store.CellCodes[size_t(cell)][size_t(rowNumber - 1)];
    }
    const std::string& rowText(int bar, int rowNumber) {
        return store.BarRows[size_t(bar)][size_t(rowNumber - 1)];
    }
    void chooseEntry(ListBox& list, const std::string& text) {
        const auto it = std::find(list.items.begin(), list.items.end(), text);
        // A fatal failure returns from this helper alone and the calling test goes on. It still
        // keeps end() from being turned into a position and chosen.
        ASSERT_NE(it, list.items.end()) << text;
        list.choose(int(it - list.items.begin()));
    }
    // The boxes of the grid's first row that are shown.
    int shownBoxes() {
        // One row is enough to count, because every percussion row is laid out with the same
        // boxes.
        int n = 0;
        for (int p = 0; p < kGridBoxes; ++p) n += editor.gridBox(0, p).visible ? 1 : 0;
        return n;
    }
    // Empties the list as it reads it, so each check sees just the boxes shown since the last
    // call.
    std::vector<ScriptedDialogs::Box> takeBoxes() {
        std::vector<ScriptedDialogs::Box> out = dialogs.boxes;
        dialogs.boxes.clear();
        return out;
    }
    // Enough notes to hear: every row of bar `bar` starts a note at its first cell.
    void fillBar(int bar) {
        // The bar must be shown first, since typing and clicking act on the bar shown. "KCKDKE"
        // fills its first three cells, two characters each. A click toggles a box, so filling the
        // same bar twice would take its strikes away again.
        show(bar);
        for (int r = 0; r < kMelodicRows; ++r) typeRow(r, "KCKDKE");
        for (int k = 0; k < kPercussionRows; ++k) editor.gridBox(k, 2).userClick();
    }
};

TEST(EditorStart, FillsTheSelectorsWithTheirDefaultsAndSendsTheRowsPrograms) {
    // Builds the editor by hand on a plain form, so that the test sees the messages of load and
    // activate, which it calls itself.
    FormFixture f;
    f.start();
    f.takeSent();
    EditorStore store;
    // The editor works on the main form's own state and MIDI output, which is why its effects are
    // read from f.form.s below.
    PartContext context{f.form.s, f.form.midi, f.ports};
    EditorForm editor(context, store, EditorLink{});
    editor.load();
    editor.activate();
    EXPECT_EQ(editor.fileDialogFolder, f.folder.path() + "演奏记录/");

    // List positions, not program numbers: the first seven rows send position - 1, so position 1
    // goes out as program 0.
    const int positions[kEditorRows] = {1, 50, 79, 83, 35, 25, 5, 1, 3, 4, 41, 17};
    const char* volumes[kEditorRows] = {"80", "80", "80", "80", "60", "60",
                                        "60", "80", "80", "80", "80", "60"};
    for (int slot = 0; slot < kEditorRows; ++slot) {
        // A melodic list holds the silent entry and 128 programs; a percussion list holds 47
        // sounds.
        EXPECT_EQ(editor.SYYQ[slot].count(), slot < kMelodicRows ? 129 : 47) << slot;
        EXPECT_EQ(editor.SYYQ[slot].position, positions[slot]) << slot;
        EXPECT_EQ(editor.YQYL[slot].text, volumes[slot]) << slot;
        EXPECT_EQ(editor.YQYL[slot].count(), 11);
        EXPECT_EQ(f.form.s.voiceVolume[size_t(slot)], std::stoi(volumes[slot])) << slot;
    }
    EXPECT_EQ(editor.SYYQ[0].text, "1.明亮钢琴");
    EXPECT_EQ(editor.SYYQ[11].text, "中国铜钹");
    EXPECT_EQ(editor.RowLabel[0].caption, "含颤音");
    EXPECT_EQ(editor.RowLabel[11].caption, "乐器12");
    EXPECT_EQ(editor.DQYD.text, "C");
    EXPECT_EQ(editor.DQYD.count(), 12);
    EXPECT_EQ(editor.DQSUDU.text, "70");
    EXPECT_EQ(editor.DQSUDU.items.front(), "40");
    EXPECT_EQ(editor.DQSUDU.items.back(), "130");
    EXPECT_EQ(f.form.s.KeyBase, 36);
    // 15000 / 70 with the fraction dropped. The same speed text gives 107 in the main window, half
    // of this.
    EXPECT_EQ(f.form.s.TickMs, 214);
    // A bar of the editor in 2/4 has 16 cells and spans two bars of the music, so bar 0 is
    // labelled 1-2 below.
    EXPECT_EQ(editor.barLastCell, 15);
    EXPECT_TRUE(editor.JPFL[0].value);
    EXPECT_EQ(editor.HScroll1.max, 200);
    EXPECT_EQ(editor.ComDevies.position, 0);
    EXPECT_EQ(editor.XJXSS.caption, "实际小节数是(1-2)小节");

    // The seven melodic rows' programs, last of the start; then the activation's controllers.
    const std::vector<std::uint32_t> sent = f.takeSent();
    // Builds the 18 messages that must come last: seven pairs of bank and program, one expression
    // value (controller 11) and three modulation values (controller 1). Whatever load sends before
    // them is left open.
    std::vector<std::uint32_t> tail;
    for (int ch = 0; ch < kMelodicRows; ++ch)
        for (std::uint32_t m : program(ch, positions[ch] - 1)) tail.push_back(m);
    tail.push_back(msg(0xB0, 11, 120));
    for (int ch = 0; ch < 3; ++ch) tail.push_back(msg(0xB0 + ch, 1, 0));
    ASSERT_GE(sent.size(), tail.size());
    EXPECT_EQ(std::vector<std::uint32_t>(sent.end() - std::ptrdiff_t(tail.size()), sent.end()),
              tail);
}

TEST(EditorStart, TheEditorsRecorderPanelHasNoPlayListAndNoRandomPlay) {
    BarFixture f;
    for (const char* name : {"List1", "File3", "Check2", "Label5", "Label12"})
        EXPECT_EQ(f.editor.controls.find(name), nullptr) << name;
    // Looked up as well because the missing names above would also be missing if the panel had not
    // been built at all.
    for (const char* name : {"Labcmd(0)", "Labfilein", "Labfileout", "Label4(0)", "Lxs",
                             "Picture10", "HScroll2", "Label16", "Luyinji"})
        EXPECT_NE(f.editor.controls.find(name), nullptr) << name;
    EXPECT_NE(f.editor.controls.findTimer("Timer4"), nullptr);
    EXPECT_EQ(f.editor.recorder.fileLabel.caption, "temp.wav");
    // The main window's panel keeps all of them.
    EXPECT_NE(f.form.controls.find("List1"), nullptr);
    EXPECT_NE(f.form.controls.find("Label12"), nullptr);
}

TEST(EditorStart, CaptionsAndTooltipsOfTheBarButtonsAndSelectors) {
    BarFixture f;
    const EditorForm& e = f.editor;
    const std::vector<std::pair<const Control*, const char*>> tips = {
        {&e.ZDXJZS, "设置音乐所需小节总数，修改后自动演奏时将演奏到设定值！"},
        {&e.CHARU, "在当前小节后插入新的小节！后面本来有的小节将被覆盖！"},
        {&e.BCBXJ, "对于修改了乐器，音量等项目的小节请点击保存该小节的设置！"},
        {&e.QinKong, "清空并重新编辑当前小节！"},
        {&e.JPFL[0], "选择音乐节奏类型为2/4拍！"},
        {&e.JPFL[1], "选择音乐节奏类型为3/4拍！"},
        {&e.JPFL[2], "选择音乐节奏类型为4/4拍！"},
        {&e.DQSUDU, "调整音乐演奏的速度，除选择已有的速度外允许自行填写50到255之间的正整数！"},
        {&e.DQYD, "选择音乐使用的音调！"},
        {&e.DkBianji, "打开以前保存的编辑文件再次进行编辑或录音！"},
        {&e.DRYP, "导入用电子琴演奏或编辑的乐谱进行全新编辑！"},
        {&e.BCBJ, "保存正在编辑的音乐编辑，以备再次修改编辑！"},
        {&e.TUICHU, "退出编辑窗口返回主电子琴界面！"},
    };
    // The pairs are checked in one loop, so the control's name is added to tell which one failed.
    for (const auto& [c, tip] : tips) EXPECT_EQ(c->tooltip, tip) << c->name;
    EXPECT_EQ(e.BZWJ.caption, "帮  助");
    EXPECT_EQ(e.ZDXJZS.caption, "设置");
    EXPECT_EQ(e.JPFL[2].caption, "4/4");
    // Looks just for the two codes, so the rest of the help text may be reworded.
    EXPECT_NE(e.HelpLabel.caption.find("KC"), std::string::npos);
    EXPECT_NE(e.HelpLabel.caption.find("CL"), std::string::npos);
}

TEST(EditorBar, ARowTypedInLowerCaseIsShownInUpperCaseFilledWithHolds) {
    BarFixture f;
    f.typeRow(0, "kc");
    // A melodic cell takes two characters, so 16 cells make 32: the typed 2 and 30 holds.
    EXPECT_EQ(f.editor.YF1[0].text, "KC" + std::string(30, '-'));
    EXPECT_EQ(f.rowText(0, 1), f.editor.YF1[0].text);
    EXPECT_EQ(f.code(0, 1), "KC");
    // A note number counts from the key base: "KC" is 24 and sounds as 36 + 24 = 60 with the key
    // at C.
    EXPECT_EQ(f.store.CellNotes[0][0], 24);
    for (int p = 1; p < 16; ++p) {
        EXPECT_EQ(f.code(p, 1), "--") << p;
        // A hold has no pitch of its own, so its number must be the one for nothing instead of a
        // repeat of 24.
        EXPECT_EQ(f.store.CellNotes[size_t(p)][0], kNothingNumber) << p;
    }
    // In 4/4 the same row fills to sixty-four characters.
    f.editor.JPFL[2].userClick();
    f.typeRow(1, "hg");
    EXPECT_EQ(f.editor.YF1[1].text, "HG" + std::string(62, '-'));
}

TEST(EditorBar, AGridBoxMarksItsCellOfTheBarShown) {
    BarFixture f;
    f.show(5);
    EXPECT_EQ(f.editor.currentBar, 5);
    EXPECT_EQ(f.editor.XJZS.text, "5");
    // Two bars of the music per editor bar: bar 5 covers 2 * 5 + 1 = 11 and 12.
    EXPECT_EQ(f.editor.XJXSS.caption, "实际小节数是(11-12)小节");
    f.editor.gridBox(0, 3).userClick();
    // Bar 5 starts at cell 5 * 16 = 80, so box 3 is cell 83. The grid's row 0 is row 8, after the
    // seven melodic rows.
    EXPECT_EQ(f.code(83, 8), "O");
    // Percussion rows use one character per cell, so 16 cells make 16 characters here against 32
    // in a melodic row.
    EXPECT_EQ(f.rowText(5, 8), "---O------------");
    f.editor.gridBox(0, 3).userClick();
    EXPECT_EQ(f.code(83, 8), "-");
    EXPECT_EQ(f.rowText(5, 8), std::string(16, '-'));
    // Row 12 is the fifth grid row.
    f.editor.gridBox(4, 15).userClick();
    EXPECT_EQ(f.code(95, 12), "O");
}

TEST(EditorBar, ShowingABarShowsItsRowsAndGridAndRestoresItsSavedSettings) {
    BarFixture f;
    f.show(2);
    f.typeRow(0, "KCKD");
    f.editor.gridBox(1, 4).userClick();
    f.editor.SYYQ[0].choose(41);  // 41.小提琴
    // A bar remembers its instruments and volumes only after this button; the change made in bar 3
    // below is left unsaved on purpose.
    f.editor.BCBXJ.userClick();
    f.show(3);
    EXPECT_EQ(f.editor.YF1[0].text, "");
    EXPECT_EQ(f.editor.gridBox(1, 4).value, 0);
    f.editor.SYYQ[0].choose(74);
    f.takeSent();
    f.show(2);
    EXPECT_EQ(f.editor.YF1[0].text, "KCKD" + std::string(28, '-'));
    EXPECT_EQ(f.editor.gridBox(1, 4).value, 1);
    EXPECT_EQ(f.editor.SYYQ[0].position, 41);
    const std::vector<std::uint32_t> sent = f.takeSent();
    const auto p = program(0, 40);
    // Searched for instead of compared with the whole list, because restoring a bar may send the
    // settings of its other rows too. Entry 41 goes out as program 40.
    EXPECT_NE(std::search(sent.begin(), sent.end(), p.begin(), p.end()), sent.end());
    // Bar 3 had no saved settings: its instrument stays what bar 2 brought.
    f.show(3);
    EXPECT_EQ(f.editor.SYYQ[0].position, 41);
}

TEST(EditorBar, ClearingEmptiesTheBarsRowsCellsAndGridAndKeepsItsSettings) {
    BarFixture f;
    f.fillBar(1);
    f.editor.BCBXJ.userClick();
    // A strike the grid does not show (as an open file or an import may leave one) goes too.
    f.store.CellCodes[16 + 9][size_t(kMelodicRows + 2)] = "O";
    f.editor.QinKong.userClick();
    for (int r = 0; r < kMelodicRows; ++r) {
        EXPECT_EQ(f.editor.YF1[r].text, "") << r;
        EXPECT_EQ(f.rowText(1, r + 1), "") << r;
    }
    for (int p = 0; p < 16; ++p) {
        for (int r = 1; r <= kMelodicRows; ++r) EXPECT_EQ(f.code(16 + p, r), "") << p;
        // An empty percussion cell may hold "" or "-", so the test asks only that no strike is
        // left.
        for (int r = 8; r <= 12; ++r) EXPECT_NE(f.code(16 + p, r), "O") << p;
        for (int k = 0; k < kPercussionRows; ++k) EXPECT_EQ(f.editor.gridBox(k, p).value, 0);
    }
    EXPECT_TRUE(f.editor.hasSavedSettings(1));
    // Played, the bar is silent although its boxes were not touched again.
    f.takeSent();
    f.editor.ST1.userClick();
    // Waits one timer interval at a time. The limit of 20 steps, a few more than the 16 cells of a
    // bar, keeps the test from hanging if playback does not stop.
    for (int i = 0; i < 20 && f.editor.YYDS.enabled(); ++i) f.wait(f.editor.YYDS.interval());
    EXPECT_EQ(noteOns(f.takeTimed()), std::vector<Hit>{});
}

TEST(EditorBar, InsertingAfterTheLastBarEmptiesTheNextAndLeavesTheCurrentOne) {
    BarFixture f;
    // Bar 5 is filled before bar 4 because fillBar leaves its bar shown, and the insertion must
    // start from bar 4.
    f.fillBar(5);  // what bar 5 held is overwritten
    f.fillBar(4);
    f.dialogs.queueAnswer("4");
    f.editor.ZDXJZS.userClick();
    ASSERT_EQ(f.store.lastBar, 4);
    f.editor.CHARU.userClick();
    EXPECT_EQ(f.editor.currentBar, 5);
    EXPECT_EQ(f.editor.XJZS.text, "5");
    // Bar 4 was the last, so the new bar is 5 and the end moves to 6, one bar beyond it.
    EXPECT_EQ(f.store.lastBar, 6);
    // The end is the last cell of the last bar: 6 * 16 + 15 = 111.
    EXPECT_EQ(f.editor.endCell, 6 * 16 + 15);
    EXPECT_EQ(f.editor.HScroll1.max, 6);
    // The scroll bar and the music bars' label stay until the next navigation.
    EXPECT_EQ(f.editor.HScroll1.value, 4);
    EXPECT_EQ(f.editor.XJXSS.caption, "实际小节数是(9-10)小节");
    for (int r = 0; r < kMelodicRows; ++r) EXPECT_EQ(f.editor.YF1[r].text, "") << r;
    for (int p = 0; p < 16; ++p) {
        // Cells 80 to 95 are bar 5, which held notes and strikes until the insertion.
        EXPECT_EQ(f.code(80 + p, 1), "") << p;
        EXPECT_NE(f.code(80 + p, 8), "O") << p;
    }
    // Bar 4 keeps its notes and its percussion.
    EXPECT_EQ(f.code(64, 1), "KC");
    // Bar 4 starts at cell 64, and fillBar struck box 2, so the strike is at cell 66.
    EXPECT_EQ(f.code(66, 8), "O");
    EXPECT_EQ(f.rowText(4, 12), "--O-------------");
    // Inserting inside the piece does not move its end.
    f.show(1);
    f.editor.CHARU.userClick();
    EXPECT_EQ(f.editor.currentBar, 2);
    EXPECT_EQ(f.store.lastBar, 6);
}

TEST(EditorBar, TheNumberOfBarsSetsTheEndOfThePieceAndTheScrollBar) {
    BarFixture f;
    f.editor.JPFL[1].userClick();
    f.dialogs.queueAnswer("10");
    f.editor.ZDXJZS.userClick();
    EXPECT_EQ(f.store.lastBar, 10);
    // The end depends on the time signature too: in 3/4 a bar has 24 cells, so bar 10 ends at 263.
    EXPECT_EQ(f.editor.endCell, 10 * 24 + 23);
    EXPECT_EQ(f.editor.HScroll1.max, 10);
    EXPECT_TRUE(f.takeBoxes().empty());
    // 0 changes nothing; a number is rounded; a scroll bar beyond the new end comes back to it.
    f.dialogs.queueAnswer("0");
    f.editor.ZDXJZS.userClick();
    EXPECT_EQ(f.store.lastBar, 10);
    f.show(9);
    // Spaces around the number are ignored and 6.6 rounds to 7. Bar 9 then lies past the end, so
    // both the scroll bar and the current bar must come back to 7.
    f.dialogs.queueAnswer(" 6.6 ");
    f.editor.ZDXJZS.userClick();
    EXPECT_EQ(f.store.lastBar, 7);
    EXPECT_EQ(f.editor.currentBar, 7);
    EXPECT_EQ(f.editor.HScroll1.value, 7);
    EXPECT_TRUE(f.takeBoxes().empty());
}

TEST(EditorBar, ANumberOfBarsThatIsNoneOrBeyondTheStoreIsRefusedWithANotice) {
    // The limits agree with a store of 10000 cells and bars counted from 0: 625 bars of 16 cells,
    // 416 of 24 or 312 of 32 fit whole, so the last ones are 624, 415 and 311. No answer at all
    // has its own text, an empty answer is quoted as no integer, and "1e99" is read as a number
    // and fails on the range.
    struct Case {
        int signature;
        std::optional<std::string> answer;
        const char* text;
    } cases[] = {
        {0, std::nullopt, "没有输入小节总数，小节总数没有改变！"},
        {0, "", "“”不是整数。请输入1到624之间的整数，小节总数没有改变！"},
        {0, "十", "“十”不是整数。请输入1到624之间的整数，小节总数没有改变！"},
        {0, "12abc", "“12abc”不是整数。请输入1到624之间的整数，小节总数没有改变！"},
        {0, "1e99", "请输入1到624之间的整数，小节总数没有改变！"},
        {0, "-3", "请输入1到624之间的整数，小节总数没有改变！"},
        {0, "625", "请输入1到624之间的整数，小节总数没有改变！"},
        {1, "416", "请输入1到415之间的整数，小节总数没有改变！"},
        {2, "312", "请输入1到311之间的整数，小节总数没有改变！"},
    };
    for (const Case& c : cases) {
        // A new fixture for each case, since the checks compare with the values of a fresh editor.
        BarFixture f;
        f.editor.JPFL[c.signature].userClick();
        // Read after the time signature is set, because that may move the end by itself.
        const int endBefore = f.editor.endCell;
        f.dialogs.queueAnswer(c.answer);
        f.editor.ZDXJZS.userClick();
        const auto boxes = f.takeBoxes();
        ASSERT_EQ(boxes.size(), 1u) << c.text;
        EXPECT_EQ(boxes[0].caption, "提示");
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].timeoutMs, 5000);
        EXPECT_EQ(f.store.lastBar, 0) << c.text;
        EXPECT_EQ(f.editor.endCell, endBefore) << c.text;
        EXPECT_EQ(f.editor.HScroll1.max, 200) << c.text;
    }
}

TEST(EditorBar, NavigatingOrInsertingBeyondTheStoreIsRefusedWithANotice) {
    BarFixture f;
    f.editor.JPFL[2].userClick();
    f.dialogs.queueAnswer("311");
    f.editor.ZDXJZS.userClick();
    f.editor.HScroll1.max = 400;  // as a front end could let it reach
    f.show(310);
    // Bar 312 would need cells 9984 to 10015. The refusal must also put the scroll bar back, or it
    // would disagree with the bar shown.
    f.editor.HScroll1.setValue(312);
    EXPECT_EQ(f.editor.currentBar, 310);
    EXPECT_EQ(f.editor.HScroll1.value, 310);
    auto boxes = f.takeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "编辑器在这种节奏类型下只能容纳软件第0到第311小节！");
    f.editor.CHARU.userClick();  // to bar 311, the last the store holds
    EXPECT_EQ(f.editor.currentBar, 311);
    // Bar 310 was not the last, so this insertion leaves the end where it is.
    EXPECT_EQ(f.store.lastBar, 311);
    EXPECT_TRUE(f.takeBoxes().empty());
    f.editor.CHARU.userClick();
    EXPECT_EQ(f.editor.currentBar, 311);
    EXPECT_EQ(f.store.lastBar, 311);
    EXPECT_EQ(f.takeBoxes().size(), 1u);
    // A time signature whose store would not hold the piece is refused too.
    BarFixture g;
    // 400 bars fit in 2/4 (up to 624) and in 3/4 (up to 415) but not in 4/4 (up to 311), so the
    // next click is refused and the later one to 3/4 is accepted.
    g.dialogs.queueAnswer("400");
    g.editor.ZDXJZS.userClick();
    g.editor.JPFL[2].userClick();
    EXPECT_EQ(g.editor.barLastCell, 15);
    // The click had already picked 4/4, so a refusal has to set the option buttons back as well as
    // keep the layout.
    EXPECT_TRUE(g.editor.JPFL[0].value);
    EXPECT_FALSE(g.editor.JPFL[2].value);
    EXPECT_EQ(g.editor.gridCells, 15);
    boxes = g.takeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "编辑器在这种节奏类型下只能容纳软件第0到第311小节！");
    g.editor.JPFL[1].userClick();
    EXPECT_EQ(g.editor.barLastCell, 23);
}

TEST(EditorBar, ATypedSpeedCountsWhenTheBoxIsLeftAndOnlyFromFiftyTo255) {
    // An accepted speed gives 15000 / speed with the fraction dropped: 255 gives 58.8, so 58. Both
    // 50 and 255 are allowed, while 49 and 300 bring back the 70 shown before.
    struct Case {
        const char* typed;
        const char* shown;  // when the box has been left
        int tickMs;
    } cases[] = {
        {"300", "70", 214}, {"49", "70", 214},  {"abc", "70", 214},  {"", "70", 214},
        {"50", "50", 300},  {"255", "255", 58}, {"100", "100", 150},
    };
    for (const Case& c : cases) {
        BarFixture f;
        f.editor.controls.setFocus(&f.editor.DQSUDU);
        f.editor.DQSUDU.type(c.typed);
        EXPECT_EQ(f.form.s.TickMs, 214) << c.typed;  // typing alone changes nothing
        // Leaving the box is the moment when the typed speed is checked and either taken or
        // replaced.
        f.editor.controls.setFocus(&f.editor.XJZS);
        EXPECT_EQ(f.editor.DQSUDU.text, c.shown) << c.typed;
        EXPECT_EQ(f.form.s.TickMs, c.tickMs) << c.typed;
    }
    // The list's entries below 50 work when chosen, and a rejected typed speed then goes back
    // to them.
    BarFixture f;
    f.chooseEntry(f.editor.DQSUDU, "45");
    EXPECT_EQ(f.form.s.TickMs, 333);
    f.editor.controls.setFocus(&f.editor.DQSUDU);
    f.editor.DQSUDU.type("300");
    f.editor.controls.setFocus(&f.editor.XJZS);
    // The box returns to the last accepted speed, not to the default of 70.
    EXPECT_EQ(f.editor.DQSUDU.text, "45");
}

TEST(EditorBar, TheSilentEntryStopsARowsProgramChangesAndItsNotes) {
    BarFixture f;
    f.typeRow(2, "KCKDKEKF");
    f.editor.SYYQ[2].choose(0);
    std::vector<std::uint32_t> sent = f.takeSent();
    EXPECT_EQ(ofKind(sent, 0xC0), std::vector<std::uint32_t>{});
    // A new device gets the programs of every other melodic row.
    f.editor.ComDevies.choose(0);
    sent = f.takeSent();
    std::vector<int> channels;
    for (std::uint32_t m : ofKind(sent, 0xC0)) channels.push_back(channelOf(m));
    // Channel 2 is left out because its row is on the silent entry. Entry 0 of the device list was
    // already selected, and choosing it again still sends the programs.
    EXPECT_EQ(channels, (std::vector<int>{0, 1, 3, 4, 5, 6}));
    f.editor.ST1.userClick();
    for (int i = 0; i < 20 && f.editor.YYDS.enabled(); ++i) f.wait(f.editor.YYDS.interval());
    // The row still has its four typed notes, so it is the silent entry that keeps them from
    // sounding.
    EXPECT_EQ(noteOns(f.takeTimed(), 2), std::vector<Hit>{});
}

TEST(EditorBar, AMelodicInstrumentEndsTheNoteItsRowHoldsWherePlaybackStands) {
    BarFixture f;
    f.typeRow(0, "KC");
    f.editor.renumber();
    f.form.s.drumStep = 3;  // a cell of "--": row 1 holds its note there
    // Set by hand to stand for a note that playback started at cell 0 and still holds.
    f.editor.lastNote[0] = 24;
    f.takeSent();
    f.editor.SYYQ[0].choose(20);
    // The note-off follows the program change and names the sounding pitch, 36 + 24 = 60.
    EXPECT_EQ(f.takeSent(), (std::vector<std::uint32_t>{msg(0xB0, 0, 0), msg(0xC0, 19, 0),
                                                        msg(0x80, 36 + 24, 0)}));
    f.form.s.drumStep = 0;  // the cell of "KC" starts a note: nothing to end
    f.editor.SYYQ[0].choose(21);
    EXPECT_EQ(f.takeSent(), program(0, 20));
}

TEST(EditorBar, APercussionInstrumentRewritesTheStrikesOfTheCurrentBarOnly) {
    BarFixture f;
    f.show(3);
    // Typed before the instrument is chosen, so the rewritten strikes must carry the new volume of
    // 100.
    f.editor.YQYL[8].type("100");
    // Cell 64 is the first of bar 4, right after the cells 48 to 63 of the bar shown, so it would
    // reveal a rewrite that runs too far.
    const DrumSlot before = f.form.s.drumStepTable.at(4 * 16, 1);
    f.editor.SYYQ[8].choose(11);  // row 9, note 46
    for (int p = 0; p < 16; ++p) {
        const DrumSlot& d = f.form.s.drumStepTable.at(3 * 16 + p, 1);
        EXPECT_EQ(d.note, 46) << p;
        // The message packs the status for channel 9 in the low byte, the note in the next and the
        // volume in the third.
        EXPECT_EQ(d.message, 0x99 + 46 * 256 + 100 * 65536) << p;
    }
    EXPECT_EQ(f.form.s.drumStepTable.at(4 * 16, 1).message, before.message);
    EXPECT_EQ(f.form.s.drumStepTable.at(4 * 16, 1).note, before.note);
}

TEST(EditorBar, VolumeAndKeySelectorsTakeEffectAtOnce) {
    BarFixture f;
    f.chooseEntry(f.editor.YQYL[4], "110");
    EXPECT_EQ(f.form.s.voiceVolume[4], 110);
    // Choosing a volume also sends the expression (controller 11) again: 120 here, but 0 below
    // once a depth is set.
    EXPECT_EQ(f.takeSent(), (std::vector<std::uint32_t>{msg(0xB0, 11, 120)}));
    f.editor.YQYL[4].type("95.8");
    // The fraction is dropped here, unlike in the main window's volume boxes, where 99.5 becomes
    // 100.
    EXPECT_EQ(f.form.s.voiceVolume[4], 95);
    f.takeSent();
    // With a rising depth the expression starts from nothing.
    f.editor.HScroll3.setValue(10);
    f.takeSent();
    f.chooseEntry(f.editor.YQYL[0], "20");
    EXPECT_EQ(f.takeSent(), (std::vector<std::uint32_t>{msg(0xB0, 11, 0)}));
    EXPECT_EQ(f.editor.expressionLevel, 0);
    f.editor.DQYD.choose(7);
    // Seven semitones above C: 36 + 7.
    EXPECT_EQ(f.form.s.KeyBase, 43);
}

TEST(EditorBar, TheTimeSignatureLaysOutTheRowsWindowAndGrid) {
    struct Case {
        // 2/4 comes last, so the test also sees the grid shrink from 32 boxes to 16 and hide the
        // rest.
        int position, barLastCell, rowWidth, widthTwips;
    } cases[] = {{1, 23, 486, 11670}, {2, 31, 648, 14100}, {0, 15, 325, 11300}};
    BarFixture f;
    EXPECT_EQ(f.editor.gridCells, 15);
    EXPECT_EQ(f.shownBoxes(), 16);
    // Ticks cell 9 of row 10, to show later that a change of signature clears the box but keeps
    // the strike in the store.
    f.editor.gridBox(2, 9).userClick();  // a box of the 2/4 grid, ticked
    for (const Case& c : cases) {
        f.editor.JPFL[c.position].userClick();
        EXPECT_EQ(f.editor.barLastCell, c.barLastCell);
        EXPECT_EQ(f.editor.widthTwips, c.widthTwips);
        for (int r = 0; r < kMelodicRows; ++r) EXPECT_EQ(f.editor.YF1[r].width, c.rowWidth);
        EXPECT_EQ(f.editor.gridCells, c.barLastCell);
        for (int k = 0; k < kPercussionRows; ++k) {
            for (int i = 0; i < kGridBoxes; ++i) {
                const CheckBox& box = f.editor.gridBox(k, i);
                EXPECT_EQ(box.visible, i <= c.barLastCell) << i;
                // A hidden box belongs to no cell of the bar, so its place, colour and value are
                // left open.
                if (!box.visible) continue;
                // Boxes are 20 apart, with 1 more after every fourth to set off the beats: box 7
                // is at 141 and box 8 at 162.
                EXPECT_EQ(box.left, 20 * i + i / 4) << i;
                // The four colours repeat, so in 4/4 box 16 has the colour of box 0 again.
                EXPECT_EQ(box.backColor, kBeatColors[(i / 4) % 4]) << i;
                // The boxes are built anew, unticked; the cells are not converted.
                EXPECT_EQ(box.value, 0) << i;
            }
        }
    }
    EXPECT_EQ(f.code(9, 10), "O");
    EXPECT_EQ(f.editor.gridBox(0, 0).backColor, 0xFF00FF);
    EXPECT_EQ(f.editor.gridBox(0, 4).backColor, 0x00FF00);
    EXPECT_EQ(f.editor.gridBox(0, 8).backColor, 0xFF0000);
    EXPECT_EQ(f.editor.gridBox(0, 12).backColor, 0x00FFFF);
    // A box that is not built takes no mark.
    f.editor.gridBox(0, 20).userClick();
    EXPECT_EQ(f.code(20, 8), "");
}

TEST(EditorBar, HelpIsABoxThatClosesItself) {
    BarFixture f;
    f.editor.BZWJ.userClick();
    const auto boxes = f.takeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "提示");
    EXPECT_EQ(boxes[0].text, "帮助内容请参考主界面之帮助！");
    EXPECT_EQ(boxes[0].icon, BoxIcon::Information);
    // The box goes away by itself after five seconds.
    EXPECT_EQ(boxes[0].timeoutMs, 5000);
}

TEST(EditorBar, ClosingResetsTheCountersSilencesTheRowsAndGoesBackToTheMainWindow) {
    BarFixture f;
    int restored = 0;
    // Replaces the call back to the main window with a counter. It sends nothing, so the messages
    // checked below come from the closing itself.
    f.editor.link.restoreMainVoices = [&restored] { ++restored; };
    SharedState& s = f.form.s;
    // Each counter gets a value it would not have after closing, so a reset that is left out
    // shows.
    s.drumStep = 40;
    s.chordStep = 7;
    s.TickInEvent = 3;
    s.chordBar = 2;
    s.BeatTick = 5;
    f.editor.ST2.userClick();
    f.takeSent();
    f.editor.TUICHU.userClick();
    EXPECT_EQ(s.drumStep, 0);
    EXPECT_EQ(s.chordStep, 0);
    EXPECT_EQ(s.TickInEvent, 0);
    // The chord bar starts again at 1, while the other counters start at 0.
    EXPECT_EQ(s.chordBar, 1);
    EXPECT_EQ(s.BeatTick, 0);
    EXPECT_EQ(restored, 1);
    EXPECT_FALSE(f.editor.YYDS.enabled());
    std::vector<std::uint32_t> offs;
    // Closing does not depend on which notes are sounding: it sends a note-off for 65 pitches on
    // each of the seven melodic channels, 455 in all, from 36 to 100 with the key at C.
    for (int ch = 0; ch < kMelodicRows; ++ch)
        for (int n = 0; n < 65; ++n) offs.push_back(msg(0x80 + ch, s.KeyBase + n, 0));
    EXPECT_EQ(f.takeSent(), offs);
    // The false says that the editor window is to be hidden, and nothing else may have been asked
    // of the windows.
    EXPECT_EQ(f.app.windows, (std::vector<std::pair<WindowId, bool>>{{WindowId::Editor, false}}));
}

}  // namespace
}  // namespace lumor::test
