// The editor's stores: the code table, row entry, percussion marks, rows from cells,
// clearing and renumbering, and the limits of the cell store.
#include "editor/editor_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/shared_state.h"

namespace lumor {
namespace {

// Checks the functions that keep the editor's parallel stores in step: CellCodes and CellNotes by
// cell, then slot, and BarRows by bar, then slot. A bar starts at its number times the cells in a
// bar, so one cell belongs to different bars in different time signatures. Typed rows and
// percussion marks reach the cells and the row text together, while rebuilding, clearing and
// renumbering go by cells and lastBar, which the tests set by hand where they need them. The tests
// at the two ends cover plain functions without a store.
constexpr int k24 = 15, k34 = 23, k44 = 31;  // barLastCell of 2/4, 3/4, 4/4

// A natural note counts 12 for each step through L, W, K, H, M plus its semitone, so KE is 2 * 12
// + 4 = 28. TZ shares 255 with unknown codes, so the number alone cannot tell them apart.
TEST(EditorCodeTable, NumbersEveryKindOfCodeExactly) {
    const struct {
        const char* code;
        int number;
    } cases[] = {
        {"LC", 0},   {"LD", 2},   {"LB", 11},  {"WC", 12},   {"WB", 23},  {"KC", 24},
        {"KE", 28},  {"KB", 35},  {"HC", 36},  {"HB", 47},   {"MC", 48},  {"MG", 55},
        {"CL", 65},  {"BL", 71},  {"CC", 72},  {"BC", 78},   {"CM", 79},  {"BM", 85},
        {"XZ", 254}, {"TZ", 255}, {"--", 255}, {"MA", 255},  {"MB", 255}, {"", 255},
        {"kc", 255}, {"Kc", 255}, {"K", 255},  {"KCD", 255}, {"O", 255},  {"猫", 255},
    };
    for (const auto& c : cases) EXPECT_EQ(SYYPSB(c.code), c.number) << c.code;
}

TEST(EditorCodeTable, TurnsNumbersBackIntoCodes) {
    for (const char* code :
         {"LC", "LB", "WC", "KC", "HB", "MC", "MG", "CL", "BL", "CC", "BM", "XZ"})
        EXPECT_EQ(codeOfNumber(SYYPSB(code)), code);
    // The semitones between natural notes and the numbers outside the table are nothing new.
    for (int number : {1, 3, 25, 54, 56, 64, 86, 253, 255, -1})
        EXPECT_EQ(codeOfNumber(number), "--") << number;
}

// Bars count from zero, so the limit is the whole bars that fit, less one: 10000 / 24 gives 416
// bars in 3/4, the last being 415, and cells 9984 to 9999 stay out of use.
TEST(EditorLimits, TheCellStoreHoldsWholeBarsOnly) {
    EXPECT_EQ(lastBarLimit(k24), 624);
    EXPECT_EQ(lastBarLimit(k34), 415);
    EXPECT_EQ(lastBarLimit(k44), 311);
}

struct StoreTest : ::testing::Test {
    EditorStore store;
    std::vector<std::string> settings = std::vector<std::string>(size_t(kEditorBars));
};

TEST_F(StoreTest, RowEntryUpperCasesAndFillsTheRowToTwoCharactersACell) {
    std::string shown;
    // The last argument is optional and receives the row as stored, after upper-casing and
    // padding.
    ASSERT_TRUE(enterRow(store, 0, 0, "kc", k24, &shown));
    EXPECT_EQ(shown, "KC" + std::string(30, '-'));
    EXPECT_EQ(store.BarRows[0][0], shown);
    EXPECT_EQ(store.CellCodes[0][0], "KC");
    EXPECT_EQ(store.CellNotes[0][0], 24);
    for (int cell = 1; cell < 16; ++cell) {
        EXPECT_EQ(store.CellCodes[size_t(cell)][0], "--");
        EXPECT_EQ(store.CellNotes[size_t(cell)][0], 255);
    }
}

TEST_F(StoreTest, RowEntrySplitsTheRowIntoTheCellsOfItsBar) {
    // Bar 2 of 3/4 starts at cell 48; row 6 is slot 5.
    ASSERT_TRUE(enterRow(store, 2, 5, "--cl--xztz", k34));
    // 24 cells of two characters; the ten typed ones fill cells 48 to 52 and dashes run on to cell
    // 71.
    EXPECT_EQ(store.BarRows[2][5].size(), 48u);
    EXPECT_EQ(store.CellCodes[49][5], "CL");
    EXPECT_EQ(store.CellNotes[49][5], 65);
    EXPECT_EQ(store.CellCodes[51][5], "XZ");
    EXPECT_EQ(store.CellNotes[51][5], 254);
    // Only CellCodes tells TZ from "--", since both are numbered 255.
    EXPECT_EQ(store.CellCodes[52][5], "TZ");
    EXPECT_EQ(store.CellNotes[52][5], 255);
    EXPECT_EQ(store.CellCodes[48 + 23][5], "--");
    EXPECT_TRUE(store.CellCodes[48 + 24][5].empty());  // bar 3 untouched
}

TEST_F(StoreTest, RowEntryKeepsWhatARowBoxHoldsAndCountsCharactersNotBytes) {
    // 43 characters go in and 32 stay, so 29 of the 40 D are kept. Cells take characters in pairs,
    // so the single 猫 shifts the rest by half a cell and splits KC over cells 0 and 1.
    ASSERT_TRUE(enterRow(store, 0, 1, "猫kc" + std::string(40, 'D'), k24));
    const std::string& row = store.BarRows[0][1];
    EXPECT_EQ(row.substr(0, 5), "猫KC");
    EXPECT_EQ(row.size(), 3u + 31u);  // 32 characters, the first of three bytes
    EXPECT_EQ(store.CellCodes[0][1], "猫K");
    EXPECT_EQ(store.CellNotes[0][1], 255);
    EXPECT_EQ(store.CellCodes[1][1], "CD");
    EXPECT_EQ(store.CellCodes[15][1], "DD");
}

TEST_F(StoreTest, RowEntryRefusesRowsAndBarsBeyondTheStores) {
    // Each bar limit comes as a pair, the last bar taken and the first refused. Slot 6 is the last
    // for typed rows; 7 and 11 belong to markPercussion.
    const struct {
        int bar, slot, barLastCell;
        bool taken;
    } cases[] = {
        {624, 0, k24, true}, {625, 0, k24, false}, {415, 6, k34, true}, {416, 6, k34, false},
        {311, 0, k44, true}, {312, 0, k44, false}, {-1, 0, k24, false}, {0, 7, k24, false},
        {0, -1, k24, false}, {0, 11, k24, false},
    };
    for (const auto& c : cases) {
        EditorStore fresh;
        EXPECT_EQ(enterRow(fresh, c.bar, c.slot, "KC", c.barLastCell), c.taken)
            << c.bar << " " << c.slot;
    }
    // The last bar of 2/4 ends on the store's last cell.
    ASSERT_TRUE(enterRow(store, 624, 0, std::string(30, '-') + "MG", k24));
    // 30 dashes fill 15 cells, so MG lands on 624 * 16 + 15 = 9999.
    EXPECT_EQ(store.CellCodes[9999][0], "MG");
}

TEST_F(StoreTest, APercussionMarkRebuildsTheRowOfItsBar) {
    // Grid box 3 of row 8 in bar 5 of 2/4.
    ASSERT_TRUE(markPercussion(store, 5, 7, 3, true, k24));
    EXPECT_EQ(store.BarRows[5][7], "---O------------");
    // A percussion cell holds one character, not two. The first mark also writes "-" into the
    // bar's other cells, which were empty until then.
    for (int p = 0; p < 16; ++p) EXPECT_EQ(store.CellCodes[size_t(80 + p)][7], p == 3 ? "O" : "-");
    ASSERT_TRUE(markPercussion(store, 5, 7, 12, true, k24));
    ASSERT_TRUE(markPercussion(store, 5, 7, 3, false, k24));
    EXPECT_EQ(store.BarRows[5][7], "------------O---");
    EXPECT_TRUE(store.BarRows[5][8].empty());  // the other rows are not touched
}

TEST_F(StoreTest, APercussionMarkRefusesWhatIsNotACellOfAPercussionRow) {
    // Marks go to slots 7 to 11 only, and the box must lie in the bar, 0 to 15 in 2/4.
    EXPECT_FALSE(markPercussion(store, 0, 6, 0, true, k24));
    EXPECT_FALSE(markPercussion(store, 0, 12, 0, true, k24));
    EXPECT_FALSE(markPercussion(store, 0, 7, 16, true, k24));
    EXPECT_FALSE(markPercussion(store, 0, 7, -1, true, k24));
    EXPECT_FALSE(markPercussion(store, 312, 7, 0, true, k44));
    EXPECT_TRUE(markPercussion(store, 311, 11, 31, true, k44));
    EXPECT_EQ(store.CellCodes[9983][11], "O");
}

TEST_F(StoreTest, RowsFromCellsJoinTheCellsOfEachBar) {
    store.CellCodes[0][0] = "KC";
    store.CellCodes[15][0] = "KD";
    store.CellCodes[16][0] = "KE";
    store.CellCodes[16][7] = "O";
    store.BarRows[0][0] = "old";
    store.BarRows[2][0] = "bar 2 is not in the range";
    // Bars 0 to 1 and slots 0 to 7, both ends included; old row text is replaced, not extended.
    rowsFromCells(store, 1, 0, 7, k24);
    // Empty cells add nothing, not even dashes, so cells 0 and 15 end up side by side. Where
    // columns matter, the cells must hold "--" first.
    EXPECT_EQ(store.BarRows[0][0], "KCKD");
    EXPECT_EQ(store.BarRows[1][0], "KE");
    EXPECT_EQ(store.BarRows[1][7], "O");
    EXPECT_EQ(store.BarRows[2][0], "bar 2 is not in the range");
}

TEST_F(StoreTest, ClearingEmptiesEveryBarOfThePieceAndNumbersItsMelodicCells255) {
    // Entering rows does not move lastBar, so bar 4, filled below, lies beyond the piece.
    store.lastBar = 3;
    for (int b = 0; b <= 4; ++b) {
        ASSERT_TRUE(enterRow(store, b, 0, "KCKD", k24));
        ASSERT_TRUE(markPercussion(store, b, 9, 0, true, k24));
        settings[size_t(b)] = "000" + std::to_string(b);
    }
    clearScore(store, settings, k24);
    EXPECT_EQ(store.lastBar, 0);
    for (int cell = 0; cell < 64; ++cell) {
        for (int slot = 0; slot < kMelodicRows; ++slot) {
            EXPECT_EQ(store.CellNotes[size_t(cell)][size_t(slot)], 255) << cell;
            EXPECT_TRUE(store.CellCodes[size_t(cell)][size_t(slot)].empty());
        }
        EXPECT_TRUE(store.CellCodes[size_t(cell)][9].empty());
    }
    for (int b = 0; b <= 3; ++b) {
        EXPECT_TRUE(settings[size_t(b)].empty());
        for (int slot = 0; slot < kEditorRows; ++slot)
            EXPECT_TRUE(store.BarRows[size_t(b)][size_t(slot)].empty());
    }
    EXPECT_EQ(settings[4], "0004");  // beyond the piece
    EXPECT_EQ(store.BarRows[4][0].substr(0, 4), "KCKD");
}

TEST_F(StoreTest, ClearingAPieceOfOneBarClearsThatBar) {
    ASSERT_TRUE(enterRow(store, 0, 2, "HC", k24));
    settings[0] = std::string(60, '0');
    // lastBar is the last bar, not a count: its starting value 0 still means one bar to clear.
    clearScore(store, settings, k24);
    EXPECT_TRUE(store.BarRows[0][2].empty());
    EXPECT_TRUE(store.CellCodes[0][2].empty());
    EXPECT_EQ(store.CellNotes[0][2], 255);
    EXPECT_TRUE(settings[0].empty());
}

TEST_F(StoreTest, ClearingReachesCellsWrittenInAWiderTimeSignature) {
    // Bar 1 of 4/4 (cells 32..63), then the piece is read in 2/4 with the same lastBar.
    store.lastBar = 1;
    ASSERT_TRUE(enterRow(store, 1, 0, std::string(62, '-') + "KC", k44));
    // In 2/4, bars 0 and 1 end at cell 31, but KC sits on 32 + 31 = 63. Clearing must reach past
    // the current signature's cells or the old note would stay.
    clearScore(store, settings, k24);
    EXPECT_TRUE(store.CellCodes[63][0].empty());
    EXPECT_EQ(store.CellNotes[63][0], 255);
}

TEST_F(StoreTest, RenumberingNumbersTheCellsAndSetsTheStrikesOfThePiece) {
    DrumStepTable drums;
    store.lastBar = 1;
    store.CellCodes[17][3] = "HC";
    store.CellCodes[18][3] = "junk";
    store.CellCodes[20][8] = "O";
    store.CellCodes[21][8] = "-";
    drums.at(21, 1).on = -1;  // a pattern the main window left there
    drums.at(32, 0).on = -1;  // beyond the piece: left alone
    store.CellCodes[32][0] = "KC";
    // Covers cells 0 to 31 here. Melodic codes become numbers; a percussion slot sets the strike
    // in drum row slot minus 7, so slot 8 goes to row 1, with -1 for a strike and 0 for none.
    renumberCells(store, drums, k24);
    EXPECT_EQ(store.CellNotes[17][3], 36);
    EXPECT_EQ(store.CellNotes[18][3], 255);
    EXPECT_EQ(store.CellNotes[0][0], 255);  // an empty cell is nothing new
    EXPECT_EQ(drums.at(20, 1).on, -1);
    EXPECT_EQ(drums.at(21, 1).on, 0);
    EXPECT_EQ(drums.at(32, 0).on, -1);
    // Still the value of a fresh store; renumbering would have made it 24.
    EXPECT_EQ(store.CellNotes[32][0], 0);
}

TEST(EditorVolumes, GoOutWithSevenBits) {
    EXPECT_EQ(clampVolume(80), 80);
    EXPECT_EQ(clampVolume(200), 127);
    EXPECT_EQ(clampVolume(-5), 0);
    // Three bytes in one number: 0x99 lowest, then the first argument plus 35, then the volume,
    // clamped before packing.
    EXPECT_EQ(percussionMessage(1, 80), 0x99 + 36 * 256 + 80 * 65536);
    EXPECT_EQ(percussionMessage(46, 255), 0x99 + 81 * 256 + 127 * 65536);
}

TEST(EditorSpeeds, OneCellIsASixteenthNote) {
    // 60000 / 120 / 4 = 125 ms a cell. Fractions are dropped: 15000 / 70 = 214.28 gives 214.
    EXPECT_EQ(tickMsForSpeed(120), 125);
    EXPECT_EQ(tickMsForSpeed(70), 214);
    EXPECT_EQ(tickMsForSpeed(255), 58);
    EXPECT_EQ(wholeNumberInText(" 80.9"), 80);
    EXPECT_EQ(wholeNumberInText("abc"), 0);
    EXPECT_EQ(wholeNumberInText("1e99"), 0);
}

}  // namespace
}  // namespace lumor
