/*
 * Starts the form through a fixture, works its shortcut controls as a user would, then checks the
 * controls, the preset arrays and the MIDI messages sent. Selecting an Option3 button decides
 * which editors show, and a change in an editor lands in the array for that key. Tests that rely
 * on preset values write the default settings file before start(), so that it is there to be
 * loaded. takeSent() hands over the messages so far and empties the record, which limits the next
 * check to what came after it.
 */
#include <gtest/gtest.h>

#include "support/form_fixture.h"

namespace lumor::test {
namespace {

TEST(ShortcutsTab, ControlsCarryTheirCaptionsAndTooltips) {
    FormFixture f;
    f.start();
    auto& sc = f.form.shortcuts;
    // The samples include the ends of the three index groups, 0–11 for F1–F12, 12–21 for keypad
    // 0–9 and 22–27 for the editing keys, so a shift at a group border shows.
    const std::pair<int, const char*> captions[] = {
        {0, "F1"},   {11, "F12"}, {12, "0"},   {21, "9"},   {22, "Ins"},
        {23, "Hom"}, {24, "Pup"}, {25, "Del"}, {26, "End"}, {27, "Pdo"}};
    for (const auto& [i, caption] : captions) EXPECT_EQ(sc.Option3[i].caption, caption) << i;
    EXPECT_EQ(sc.Option3[0].tooltip, "点击我即可设置\"F1\"键拥有的乐器切换快捷方式！");
    EXPECT_EQ(sc.Option3[9].tooltip, "点击我即可设置\"F10\"键拥有的乐器切换快捷方式！");
    EXPECT_EQ(sc.Option3[12].tooltip,
              "点击我即可设置小键盘数字\"0\"键所拥有的打击乐器的快捷方式！");
    EXPECT_EQ(sc.Option3[19].tooltip,
              "点击我即可设置小键盘数字\"7\"键所拥有的打击乐器的快捷方式！");
    EXPECT_EQ(sc.Option3[22].tooltip, "点击我即可设置\"Insert\"键所拥有的特殊音效播放的快捷方式！");
    EXPECT_EQ(sc.Option3[24].tooltip, "点击我即可设置\"PageUp\"键所拥有的特殊音效播放的快捷方式！");
    EXPECT_EQ(sc.Option3[27].tooltip,
              "点击我即可设置\"PageDown\"键所拥有的特殊音效播放的快捷方式！");
    EXPECT_EQ(sc.YUEQI[0].caption, "乐器1");
    EXPECT_EQ(sc.YUEQI[2].caption, "乐器3");
    EXPECT_EQ(sc.YQSZ[3].text, "打击乐器");
    EXPECT_EQ(sc.YQSZ[0].count(), 129);
    EXPECT_EQ(sc.YQSZ[3].count(), 47);
    EXPECT_EQ(sc.BCSZ.caption, "保  存");
    EXPECT_EQ(sc.BCSZ.tooltip, "保存当前的快捷按键设置，下次启动软件时将自动加载！");
    EXPECT_NE(f.form.controls.find("Option3(27)"), nullptr);
    EXPECT_NE(f.form.controls.find("File2"), nullptr);
}

TEST(ShortcutsTab, TheTabShowsTheProgramFolder) {
    FormFixture f;
    f.start();
    const Label& label = f.form.shortcuts.folderLabel;
    EXPECT_EQ(label.caption, "程序文件夹：" + f.folder.path());
    EXPECT_EQ(label.tooltip, f.folder.path());
    EXPECT_EQ(f.form.controls.find("LblFolder"), &label);
}

TEST(ShortcutsTab, AFunctionKeyOptionShowsAndEditsItsPreset) {
    FormFixture f;
    ShortcutsPart::createDefaultSettingsFileIfMissing(f.folder.path());
    f.start();
    auto& sc = f.form.shortcuts;
    f.takeSent();
    sc.Option3[5].userClick();  // F6: 19, 44, 102
    for (int v = 0; v < 3; ++v) EXPECT_TRUE(sc.YQSZ[v].visible);
    EXPECT_FALSE(sc.YQSZ[3].visible);
    EXPECT_FALSE(sc.File2.visible);
    EXPECT_EQ(sc.YQSZ[0].text, "19.电子琴3");
    EXPECT_EQ(sc.YQSZ[2].position, 102);

    // Disabled by hand first, so that finding it enabled below shows that the edit did it.
    f.form.live.SFYXYZ.enabled = false;
    sc.YQSZ[1].choose(0);
    // Rows go by F-key number and box v fills column v + 1: Option3[5] is F6, so row 6, and entry
    // 0 of YQSZ[1] turns column 2 from 44 into 0.
    EXPECT_EQ(sc.instrumentPresets[6], (std::array<int, 4>{0, 19, 0, 102}));
    EXPECT_TRUE(f.form.live.SFYXYZ.enabled);
    sc.YQSZ[2].type("41.小提琴");
    EXPECT_EQ(sc.instrumentPresets[6][3], 41);
    // A typed text that names no instrument assigns nothing.
    sc.YQSZ[2].type("小提琴");
    EXPECT_EQ(sc.instrumentPresets[6][3], 41);
    // The voices themselves change only when the key is pressed.
    EXPECT_TRUE(f.takeSent().empty());
    EXPECT_EQ(f.form.voices.ComSounds[0].position, 50);
}

TEST(ShortcutsTab, AKeypadOptionPlaysItsDrumAndTheTabRepacksWithTheRhythmVolume) {
    FormFixture f;
    ShortcutsPart::createDefaultSettingsFileIfMissing(f.folder.path());
    f.start();
    auto& sc = f.form.shortcuts;
    // Held by reference, so the later checks read the slot as the edits leave it.
    const auto& slot4 = f.form.s.drumStepTable.at(4, kKeypadDrumSlot);
    EXPECT_EQ(slot4.message, drumMessage(39, 100));  // keypad 4 from the file: 39 "拍掌"
    f.form.rhythm.VsbVol.type("60");
    f.takeSent();

    sc.Option3[12 + 4].userClick();
    EXPECT_TRUE(sc.YQSZ[3].visible);
    EXPECT_FALSE(sc.YQSZ[0].visible);
    EXPECT_FALSE(sc.File2.visible);
    EXPECT_EQ(sc.YQSZ[3].text, "拍掌");
    EXPECT_EQ(f.takeSent(), std::vector<std::uint32_t>{msg(0x99, 39, 60)});

    sc.YQSZ[3].choose(46);
    EXPECT_EQ(sc.keypadDrums[4], 46);
    // The note is 35 plus the list position: entry 46 gives 81, as the file's 39 is entry 4.
    // Repacking also replaces the file's volume of 100 with the typed 60.
    EXPECT_EQ(slot4.message, drumMessage(81, 60));
    EXPECT_EQ(f.takeSent(), std::vector<std::uint32_t>{msg(0x99, 81, 60)});

    // A typed volume past the MIDI range cannot spill into the message's other bytes.
    f.form.rhythm.VsbVol.type("300");
    sc.YQSZ[3].choose(0);
    EXPECT_EQ(f.takeSent(), std::vector<std::uint32_t>{msg(0x99, 35, 127)});
    // Other digits keep what the file gave them.
    EXPECT_EQ(f.form.s.drumStepTable.at(5, kKeypadDrumSlot).message, drumMessage(58, 100));
}

TEST(ShortcutsTab, UnsavedChangesGiveWayToTheFileAtTheNextActivation) {
    FormFixture f;
    ShortcutsPart::createDefaultSettingsFileIfMissing(f.folder.path());
    f.start();
    auto& sc = f.form.shortcuts;
    sc.Option3[0].userClick();
    sc.YQSZ[0].choose(1);
    sc.effectFiles[1] = "other.wav";
    // Activation reads the file again without asking: F1's first voice goes from the chosen 1 back
    // to 3.
    f.form.activate();
    EXPECT_EQ(sc.instrumentPresets[1][1], 3);
    EXPECT_EQ(sc.effectFiles[1], "雷声3.WAV");
    EXPECT_TRUE(f.dialogs.boxes.empty());
}

}  // namespace
}  // namespace lumor::test
