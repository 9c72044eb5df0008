// A bar's settings on the window: saved from the selectors by "保存" (BCXJ), restored and
// applied when the bar is shown (CXTSB), and the stores' operations the window runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/editor_fixture.h"

namespace lumor::test {
namespace {

struct BarSettingsTest : EditorFixture, ::testing::Test {
    // Drops the boxes present after the fixture's set-up, so the counts in the tests cover only
    // what a test itself causes.
    BarSettingsTest() { dialogs.boxes.clear(); }
    void chooseVolume(int slot, const std::string& text) { editor.YQYL[slot].type(text); }
    // Picks the entry by its text, as a user would; a text that is not in the list leaves the
    // speed unchanged without failing.
    void chooseSpeed(const std::string& text) {
        for (int i = 0; i < editor.DQSUDU.count(); ++i)
            if (editor.DQSUDU.items[size_t(i)] == text) editor.DQSUDU.choose(i);
    }
    std::vector<int> programChannels(const std::vector<std::uint32_t>& sent) {
        std::vector<int> out;
        for (std::uint32_t m : ofKind(sent, 0xC0)) out.push_back(channelOf(m));
        return out;
    }
};

TEST_F(BarSettingsTest, TheDefaultsOfBarZeroMakeThisRecord) {
    editor.BCXJ();
    // Row pairs run from row 1 to row 12. The closing 46 is hex for speed 70, and the 20 after the
    // pairs stands for depth 0.
    EXPECT_EQ(editor.BarSettings[0],
              "0000"
              "0050"
              "3150"
              "4E50"
              "5250"
              "223C"
              "183C"
              "043C"
              "0150"
              "0350"
              "0450"
              "2950"
              "113C"
              "20"
              "00"
              "00"
              "46");
    EXPECT_TRUE(editor.hasSavedSettings(0));
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(BarSettingsTest, ABarShownAgainGetsItsSavedSettingsBack) {
    editor.showBar(3);
    // Melodic selectors have the silent entry at position 0, so program = position - 1: position
    // 41 is stored as 40, hex 28. Percussion selectors have none: position 10 is stored as 0A and
    // strikes note 35 + 10 = 45.
    editor.SYYQ[2].choose(0);   // row 3 silent
    editor.SYYQ[0].choose(41);  // row 1: program 40
    editor.SYYQ[7].choose(10);  // row 8: percussion note 45
    chooseVolume(7, "90");
    chooseVolume(0, "200");  // sounds as 127
    editor.DQYD.choose(7);
    chooseSpeed("120");
    editor.HScroll3.setValue(10);
    editor.Check1[0].setValue(1);
    editor.BCXJ();
    const std::string record = editor.BarSettings[3];
    EXPECT_EQ(record.substr(4, 4), "287F");
    EXPECT_EQ(record.substr(12, 2), "FF");
    EXPECT_EQ(record.substr(32, 4), "0A5A");
    // 30 is depth 10 + 20, then vibrato on, crescendo off, key 07 and speed 120 as hex 78.
    EXPECT_EQ(record.substr(52), "30100778");

    // Bar 4 is another bar: its selectors change without being saved.
    editor.showBar(4);
    editor.SYYQ[2].choose(7);
    editor.SYYQ[0].choose(1);
    editor.SYYQ[7].choose(1);
    chooseVolume(7, "20");
    editor.DQYD.choose(0);
    chooseSpeed("70");
    editor.HScroll3.setValue(-5);
    editor.Check1[0].setValue(0);
    // Empties the log so that what is read after the return to bar 3 was sent by that return
    // alone.
    takeSent();

    editor.showBar(3);
    const std::vector<std::uint32_t> sent = takeSent();
    EXPECT_EQ(editor.SYYQ[2].position, 0);
    EXPECT_EQ(editor.SYYQ[0].position, 41);
    EXPECT_EQ(editor.SYYQ[7].position, 10);
    EXPECT_EQ(editor.YQYL[7].text, "90");
    // The record kept the clamped volume, so the typed 200 is shown as 127.
    EXPECT_EQ(editor.YQYL[0].text, "127");
    EXPECT_EQ(form.s.voiceVolume[7], 90);
    EXPECT_EQ(editor.DQYD.position, 7);
    // The key position is added to 36: 36 + 7 = 43.
    EXPECT_EQ(form.s.KeyBase, 43);
    EXPECT_EQ(editor.DQSUDU.text, "120");
    // Milliseconds per cell are 15000 / speed: 15000 / 120 = 125.
    EXPECT_EQ(form.s.TickMs, 125);
    EXPECT_EQ(editor.HScroll3.value, 10);
    EXPECT_EQ(editor.Check1[0].value, 1);
    EXPECT_EQ(editor.Check1[1].value, 0);
    EXPECT_EQ(store.voiceProgram[0], 40);
    EXPECT_EQ(store.voiceProgram[2], -1);
    EXPECT_EQ(store.voiceProgram[7], 10);
    // Program changes for the melodic rows, none for the silent row 3 (channel 2).
    const std::vector<int> channels = programChannels(sent);
    for (int c : {0, 1, 3, 4, 5, 6})
        EXPECT_NE(std::find(channels.begin(), channels.end(), c), channels.end()) << c;
    EXPECT_EQ(std::find(channels.begin(), channels.end(), 2), channels.end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), msg(0xC0, 40, 0)), sent.end());
    // The percussion strikes of bar 3 take the restored drum and volume.
    for (int cell = 48; cell < 64; ++cell) {
        // Cells 48 to 63 are bar 3 in 2/4 (3 * 16 onwards), and column 0 belongs to row 8. The
        // message packs note-on for channel 9, then note, then velocity, from the low byte up.
        const DrumSlot& d = form.s.drumStepTable.at(cell, 0);
        EXPECT_EQ(d.note, 45);
        EXPECT_EQ(d.message, 0x99 + 45 * 256 + 90 * 65536);
    }
}

TEST_F(BarSettingsTest, SettingsBeyondBar255AreRefusedWithANotice) {
    editor.currentBar = 255;
    editor.BCXJ();
    EXPECT_EQ(editor.BarSettings[255].size(), 60u);
    EXPECT_TRUE(dialogs.boxes.empty());
    editor.currentBar = 256;
    editor.BCXJ();
    EXPECT_TRUE(editor.BarSettings[256].empty());
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].caption, "提示");
    EXPECT_EQ(dialogs.boxes[0].icon, BoxIcon::Information);
    EXPECT_EQ(dialogs.boxes[0].timeoutMs, 5000);
}

TEST_F(BarSettingsTest, ASpeedTheRecordCannotHoldIsNotSaved) {
    // Two hex digits end at 255, so 300 cannot be written. The save stores nothing at all instead
    // of a cut-off speed.
    editor.DQSUDU.type("300");
    editor.BCXJ();
    EXPECT_TRUE(editor.BarSettings[0].empty());
    EXPECT_EQ(dialogs.boxes.size(), 1u);
    editor.DQSUDU.type("255");
    editor.BCXJ();
    EXPECT_EQ(editor.BarSettings[0].substr(58), "FF");
}

TEST_F(BarSettingsTest, ABarNumberAloneIsNoSavedSettings) {
    // Four characters are what a bar without settings has after a file save or load. Such an entry
    // must not count as settings, or showing the bar would try to restore from it.
    editor.BarSettings[2] = "0002";
    EXPECT_FALSE(editor.hasSavedSettings(2));
    editor.SYYQ[0].choose(9);
    editor.showBar(2);
    EXPECT_EQ(editor.SYYQ[0].position, 9);
    EXPECT_FALSE(editor.hasSavedSettings(-1));
    EXPECT_FALSE(editor.hasSavedSettings(kEditorBars));
}

TEST_F(BarSettingsTest, RenumberingPreparesTheCurrentBarsStrikesFromTheSelectors) {
    store.lastBar = 3;
    ASSERT_TRUE(markPercussion(store, 2, 8, 5, true, editor.barLastCell));
    ASSERT_TRUE(enterRow(store, 1, 0, "KC", editor.barLastCell));
    // Only the text is changed, so the cell's stored note is out of date until renumber() works it
    // out again from the code.
    store.CellCodes[16][0] = "HC";  // a cell changed behind the row's back
    editor.currentBar = 2;
    editor.SYYQ[8].choose(6);
    form.s.voiceVolume[8] = 150;
    // A marker in bar 0: renumber() prepares the strikes of the current bar only, so this must
    // survive.
    form.s.drumStepTable.at(0, 1).message = 12345;
    editor.renumber();
    EXPECT_EQ(store.CellNotes[16][0], 36);
    // Bar 2, position 5 is cell 2 * 16 + 5 = 37. A marked cell has on = -1, an unmarked one 0.
    EXPECT_EQ(form.s.drumStepTable.at(37, 1).on, -1);
    EXPECT_EQ(form.s.drumStepTable.at(36, 1).on, 0);
    for (int cell = 32; cell < 48; ++cell) {
        const DrumSlot& d = form.s.drumStepTable.at(cell, 1);
        // Position 6 gives note 35 + 6 = 41, and the volume 150 is held to 127.
        EXPECT_EQ(d.note, 41);
        EXPECT_EQ(d.velocity, 127);
        EXPECT_EQ(d.message, 0x99 + 41 * 256 + 127 * 65536);
    }
    EXPECT_EQ(form.s.drumStepTable.at(0, 1).message, 12345);  // another bar
}

TEST_F(BarSettingsTest, ClearingTheScoreEmptiesTheBarsSettings) {
    store.lastBar = 2;
    editor.currentBar = 2;
    editor.BCXJ();
    ASSERT_TRUE(editor.hasSavedSettings(2));
    editor.QKYP();
    EXPECT_FALSE(editor.hasSavedSettings(2));
    EXPECT_EQ(store.lastBar, 0);
}

}  // namespace
}  // namespace lumor::test
