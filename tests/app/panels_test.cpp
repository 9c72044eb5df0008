/*
 * Drives the main window through simulated clicks and mouse moves and checks what the user would
 * see: visible panels, labels, help texts, window size, the recorder's list height and the pages
 * handed to the desktop. Every test builds its own ShellFixture, so no test leans on another's
 * state. The tab and window size tests walk a table on one form, where a row's expectation depends
 * on the rows before it; the web button test makes a new fixture for each row instead.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/help_texts.h"
#include "core/note_codes.h"
#include "support/form_fixture.h"

namespace lumor::test {
namespace {

struct ShellFixture : FormFixture {
    ShellFixture() {
        // Done before start(), so the form finds the default presets in its folder from the
        // beginning; F1's 3, 89, 0 in the settings test come from this file.
        ShortcutsPart::createDefaultSettingsFileIfMissing(folder.path());
        start();
    }
    // Returns the whole state as one ordered set, so a comparison fails for a panel wrongly left
    // showing as well as for a missing one.
    std::set<int> visiblePanels() {
        std::set<int> out;
        for (int k = 0; k < 6; ++k)
            if (form.shell.Jiezhou[k].visible) out.insert(k);
        return out;
    }
};

// The rows must stay in this order. From {0}, tab 4 leaves only {4}; tab 0 then adds its panel,
// giving {0, 4}; tab 5 clears both and shows {3, 5}; tab 1 adds panel 1 and keeps 3 and 5.
TEST(Tabs, EachTabShowsItsPanelsAndLabelsAndGivesTheKeyboardBack) {
    ShellFixture f;
    ShellPart& sh = f.form.shell;
    EXPECT_EQ(f.visiblePanels(), (std::set<int>{0}));
    struct Step {
        int tab;
        std::set<int> panels;  // visible afterwards
        const char* status;
        const char* info;
    } steps[] = {
        {4, {4}, "查看帮助。。。", "了解本软件的各种功能及使用技巧等！"},
        // Tabs 0..2 leave panels 3..5 alone: the help panel stays.
        {0, {0, 4}, "旋律调整。。。", "选择即将使用的乐器以及旋律的音调音量等参数！"},
        {5,
         {3, 5},
         "键位设置。。。",
         "设置常用的快速切换按键值，保存以后下次使用本软件时将自动加载最后的设置！"},
        {1, {1, 3, 5}, "和弦调整。。。", "选择即将使用的乐器以及音量等参数！"},
        {2, {2, 3, 5}, "节奏调整。。。", "选择即将使用的乐器以及设置节奏类型音量等参数！"},
        {0, {0, 3, 5}, "旋律调整。。。", "选择即将使用的乐器以及旋律的音调音量等参数！"},
        {4, {4}, "查看帮助。。。", "了解本软件的各种功能及使用技巧等！"},
    };
    for (const auto& s : steps) {
        // Focus goes elsewhere and the keyboard box is disabled before each click. Otherwise the
        // state left by the previous row would satisfy the last two checks even if this click did
        // nothing.
        f.form.controls.setFocus(&f.form.performance.Text3);
        f.form.live.SFYXYZ.enabled = false;
        sh.Xxk[s.tab].userClick();
        EXPECT_EQ(f.visiblePanels(), s.panels) << "tab " << s.tab;
        EXPECT_EQ(sh.FJWZ.caption, s.status);
        EXPECT_EQ(sh.XSWB.caption, s.info);
        EXPECT_TRUE(f.form.live.SFYXYZ.enabled);
        EXPECT_EQ(f.form.controls.focused(), &f.form.live.SFYXYZ) << "tab " << s.tab;
    }
}

TEST(Tabs, TheirStepsPrepareTheBoxesHelpAndSettings) {
    ShellFixture f;
    MainForm& m = f.form;
    ShellPart& sh = m.shell;
    // The score box is prepared at load with its own offset.
    EXPECT_EQ(sh.transparentBoxes.at("Text3"), (BackgroundOffset{580, 32}));

    sh.Xxk[1].userClick();
    for (const char* box : {"Text4", "Text5", "Text6", "Text7"})
        EXPECT_EQ(sh.transparentBoxes.at(box), (BackgroundOffset{8, 32})) << box;
    const size_t prepared = sh.transparentBoxes.size();
    sh.Xxk[1].userClick();  // prepared again: still one entry a box
    EXPECT_EQ(sh.transparentBoxes.size(), prepared);

    sh.Xxk[4].userClick();
    EXPECT_EQ(sh.transparentBoxes.at("Text1"), (BackgroundOffset{8, 32}));
    // Opening the tab is enough: topic 0 is chosen and its text filled in without a click on a
    // topic.
    EXPECT_TRUE(sh.Option2[0].value);
    EXPECT_EQ(sh.Text1.text, std::string(helpText(0)));

    // The settings tab opens on F1 with its preset from the file (3, 89, 0).
    m.shortcuts.Option3[25].select();
    sh.Xxk[5].userClick();
    // Key 25 was selected beforehand so that the click has something to undo; opening the tab goes
    // back to key 0 instead of keeping the last choice.
    EXPECT_TRUE(m.shortcuts.Option3[0].value);
    EXPECT_FALSE(m.shortcuts.Option3[25].value);
    const int f1[3] = {3, 89, 0};
    // The preset's three numbers land in YQSZ[0..2] in file order; YQSZ[3] and File2 stay hidden
    // for this key, though File2 already has its path.
    for (int v = 0; v < 3; ++v) {
        EXPECT_TRUE(m.shortcuts.YQSZ[v].visible);
        EXPECT_EQ(m.shortcuts.YQSZ[v].position, f1[v]);
    }
    EXPECT_FALSE(m.shortcuts.YQSZ[3].visible);
    EXPECT_FALSE(m.shortcuts.File2.visible);
    EXPECT_EQ(m.shortcuts.File2.path, f.folder.path() + "音效/");
}

TEST(Help, EachTopicFillsTheHelpBoxWithItsOwnText) {
    ShellFixture f;
    ShellPart& sh = f.form.shell;
    const char* captions[7] = {"简介", "演奏", "自动", "节奏", "和弦", "迷你", "录音重放"};
    // Comparing with helpText(t) alone would miss two topics sharing one text; seven distinct
    // entries rule that out.
    std::set<std::string> seen;
    for (int t = 0; t < 7; ++t) {
        EXPECT_EQ(sh.Option2[t].caption, captions[t]);
        f.form.live.SFYXYZ.enabled = false;
        sh.Option2[t].userClick();
        EXPECT_EQ(sh.Text1.text, std::string(helpText(t)));
        EXPECT_GT(sh.Text1.text.size(), 100u) << captions[t];
        EXPECT_TRUE(f.form.live.SFYXYZ.enabled);
        seen.insert(sh.Text1.text);
        // Exactly one option may be on: after a click on topic 2, only o == 2 is true and the
        // other six are false.
        for (int o = 0; o < 7; ++o) EXPECT_EQ(sh.Option2[o].value, o == t);
    }
    EXPECT_EQ(seen.size(), 7u);
    // The playing topic names every note code; the score topic every kind of token.
    for (auto code : noteCodes()) EXPECT_NE(helpText(1).find(code), std::string::npos) << code;
    for (const char* token : {"KC8", "XZ", "TZ", "YD", "VS", "YQ", "JP"})
        EXPECT_NE(helpText(2).find(token), std::string::npos) << token;
}

TEST(CompactMode, AClickOnTheFreeAreaShrinksTheWindowAndASecondOneRestoresIt) {
    ShellFixture f;
    MainForm& m = f.form;
    EXPECT_EQ(m.shell.XSWB.tooltip, m.performance.Text3.tooltip);
    EXPECT_EQ(m.shell.XSWB.tooltip,
              "在窗体空白处点击鼠标可以有效地缩小窗体，方便在桌面放置乐谱，再次点击即可恢复！");
    struct Step {
        int width, height;
        bool boardVisible, compact;
    } steps[] = {{414, 240, false, true}, {986, 370, true, false}, {414, 240, false, true}};
    // The third click matters: it shows that restoring leaves the toggle ready to shrink again to
    // the same 414 by 240.
    for (const auto& s : steps) {
        m.clickFreeArea();
        EXPECT_EQ(m.geometry.width, s.width);
        EXPECT_EQ(m.geometry.height, s.height);
        EXPECT_EQ(m.mouse.Label1.visible, s.boardVisible);
        EXPECT_EQ(m.shell.compactMode, s.compact);
    }
}

TEST(RecorderPanel, TheListLabelTogglesThePlayListAndHoveringACommandShowsIt) {
    ShellFixture f;
    RecorderPanel& r = f.form.recorder;
    ASSERT_EQ(r.Luyinji.height, 78);
    r.Label12.userClick();
    EXPECT_EQ(r.Luyinji.height, 217);
    r.Label12.userClick();
    EXPECT_EQ(r.Luyinji.height, 78);
    for (int i = 0; i < 3; ++i) {
        // The list is closed by hand so that each command has to open it itself. The second move
        // shows that hovering only opens: a toggle like Label12's would bring the height back to
        // 78.
        r.Luyinji.height = 78;
        r.Labcmd[i].onMouseMove();
        EXPECT_EQ(r.Luyinji.height, 217);
        r.Labcmd[i].onMouseMove();
        EXPECT_EQ(r.Luyinji.height, 217);
    }
}

TEST(WebButtons, OpenTheConfiguredPagesAndReportAFailure) {
    struct Case {
        int button;
        std::string url;
        bool systemFails;
        bool opened;  // handed to the desktop
    } cases[] = {
        {0, "https://example.org/demo", false, true},
        {1, "http://example.org/sf2?x=1&y=2", false, true},
        {1, "https://example.org/sf2", true, true},
        {0, "", false, false},
        {0, "file:///usr/bin/xterm", false, false},
        {1, "https://example.org/a b", false, false},
        {1, "https://example.org/\";rm -rf ~;\"", false, false},
        {0, "https://example.org/`id`", false, false},
        {0, "javascript:alert(1)", false, false},
        {1, "https://example.org/\nsecond", false, false},
    };
    for (const auto& c : cases) {
        ShellFixture f;
        // The button not under test gets a valid but different address, so reading the wrong
        // setting would open example.org/other and fail the comparison.
        f.ports.env.demoUrl = c.button == 0 ? c.url : "https://example.org/other";
        f.ports.env.soundFontUrl = c.button == 1 ? c.url : "https://example.org/other";
        f.dialogs.urlsFail = c.systemFails;
        f.form.shell.Command2[c.button].userClick();
        EXPECT_EQ(f.dialogs.urlsOpened,
                  c.opened ? std::vector<std::string>{c.url} : std::vector<std::string>{})
            << c.url;
        // An address that is refused and one the desktop fails to open give the same message. In
        // the third row both happen: the address is recorded as opened and the box still appears.
        const bool failed = c.systemFails || !c.opened;
        ASSERT_EQ(f.dialogs.boxes.size(), failed ? 1u : 0u) << c.url;
        if (failed) {
            EXPECT_EQ(f.dialogs.boxes[0].caption, "网络错误");
            EXPECT_EQ(f.dialogs.boxes[0].text, "网络连接出错，请检查网络情况！");
            EXPECT_EQ(f.dialogs.boxes[0].icon, BoxIcon::Information);
            EXPECT_EQ(f.dialogs.boxes[0].timeoutMs, 5000);
        }
    }
}

}  // namespace
}  // namespace lumor::test
