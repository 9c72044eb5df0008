// The editor's generated accompaniment: the main window's chord pattern on rows 5..7, its
// drum step boxes on rows 8..10, its instruments and tempo on the editor's selectors.
#include "accomp/editor_accompaniment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "editor/editor_form.h"
#include "support/editor_fixture.h"

namespace lumor::test {
namespace {

constexpr int k24 = 15, k34 = 23, k44 = 31;

struct Generated {
    Generated(int barLastCell, int lastBar) : barLastCell_(barLastCell) {
        std::vector<std::string> settings(kEditorBars);
        clearScore(store, settings, barLastCell);
        store.lastBar = lastBar;
    }
    void run(const SharedState& s, const MainAccompaniment& main) {
        const int endCell = store.lastBar * cellsPerBarOf(barLastCell_) + barLastCell_;
        fillEditorAccompaniment(store, s, main, barLastCell_, endCell);
    }
    EditorStore store;
    int barLastCell_;
};

// A chord pattern of five steps whose voices are easy to tell apart.
std::unique_ptr<SharedState> fiveSteps() {
    auto s = std::make_unique<SharedState>();
    s->chordStepCount = 5;
    for (int i = 0; i < 5; ++i)
        s->chords.chordPattern[size_t(i)] = {65 + i, 24 + 2 * i, i == 0 ? 254 : 255};
    return s;
}

TEST(EditorAccompaniment, TheChordPatternRepeatsOverTheCellsOfThePieceTwoCellsAStep) {
    const auto s = fiveSteps();
    Generated g(k24, 1);
    g.run(*s, MainAccompaniment{});
    const char* voice1[5] = {"CL", "DL", "EL", "FL", "GL"};
    const char* voice2[5] = {"KC", "KD", "KE", "--", "--"};  // 30 and 32 lie between notes
    for (int i = 0; i < 16; ++i) {
        const auto& even = g.store.CellCodes[size_t(2 * i)];
        EXPECT_EQ(even[4], voice1[i % 5]) << i;
        EXPECT_EQ(even[5], voice2[i % 5]) << i;
        EXPECT_EQ(even[6], i % 5 == 0 ? "XZ" : "--") << i;
        for (int slot = 4; slot < 7; ++slot) {
            EXPECT_EQ(g.store.CellCodes[size_t(2 * i + 1)][size_t(slot)], "--");
            EXPECT_EQ(g.store.CellNotes[size_t(2 * i + 1)][size_t(slot)], 255);
        }
    }
    EXPECT_EQ(g.store.CellNotes[2][4], 66);
    // The cells after the piece are not written.
    EXPECT_EQ(g.store.CellCodes[32][4], "");
    // The row texts are the cells joined, full length in every bar.
    EXPECT_EQ(g.store.BarRows[0][4].substr(0, 12), "CL--DL--EL--");
    EXPECT_EQ(g.store.BarRows[1][4].size(), 32u);
    EXPECT_EQ(g.store.BarRows[1][6].substr(8, 2), "XZ");  // step 10 falls on cell 20
    EXPECT_EQ(g.store.BarRows[1][6].size(), 32u);
}

TEST(EditorAccompaniment, AStepBoxStrikesOnItsCellInEveryBar) {
    SharedState s;
    MainAccompaniment main;
    main.steps[0][3] = true;
    main.steps[2][0] = main.steps[2][15] = true;
    Generated g(k44, 2);
    g.run(s, main);
    for (int cell = 0; cell < 96; ++cell) {
        const auto& codes = g.store.CellCodes[size_t(cell)];
        const int p = cell % 32;
        EXPECT_EQ(codes[7], p == 6 ? "O" : "-") << cell;
        EXPECT_EQ(codes[8], "-") << cell;
        EXPECT_EQ(codes[9], p == 0 || p == 30 ? "O" : "-") << cell;
        EXPECT_EQ(codes[10], "") << cell;  // rows 11 and 12 are not the main window's
    }
    EXPECT_EQ(g.store.CellCodes[6][7], "O");
    EXPECT_EQ(g.store.CellCodes[38][7], "O");
    EXPECT_EQ(g.store.CellCodes[70][7], "O");
    EXPECT_EQ(g.store.CellCodes[96][7], "");  // beyond the piece
    EXPECT_EQ(g.store.BarRows[0][7], "");     // the grid shows the marks; the rows stay
}

TEST(EditorAccompaniment, EachTimeSignatureTakesAsManyBoxesAsItsBarHasSteps) {
    const struct { int barLastCell, lastBox; } cases[] = {{k24, 7}, {k34, 11}, {k44, 15}};
    for (const auto& c : cases) {
        SharedState s;
        MainAccompaniment main;
        main.steps[1][size_t(c.lastBox)] = true;
        main.steps[1][size_t(c.lastBox + 1)] = true;  // one box beyond the bar: never used
        Generated g(c.barLastCell, 3);
        g.run(s, main);
        const int cells = c.barLastCell + 1;
        int strikes = 0;
        for (int cell = 0; cell < 4 * cells; ++cell) {
            if (g.store.CellCodes[size_t(cell)][8] != "O") continue;
            ++strikes;
            EXPECT_EQ(cell % cells, 2 * c.lastBox) << cell;
        }
        EXPECT_EQ(strikes, 4) << c.barLastCell;
    }
}

TEST(EditorAccompaniment, AnEmptyChordOrderLeavesTheChordRowsWithoutChords) {
    auto s = fiveSteps();
    s->chordStepCount = 0;
    Generated g(k24, 0);
    g.run(*s, MainAccompaniment{});
    for (int cell = 0; cell < 16; ++cell)
        for (int slot = 4; slot < 7; ++slot)
            EXPECT_EQ(g.store.CellCodes[size_t(cell)][size_t(slot)], "--");
    EXPECT_EQ(g.store.BarRows[0][4], std::string(32, '-'));
}

TEST(EditorAccompaniment, APieceReachingTheStoresEndWritesNothingBeyondIt) {
    const auto s = fiveSteps();
    Generated g(k24, 624);
    const int endCell = 624 * 16 + 15;
    ASSERT_EQ(endCell, kEditorCells - 1);
    fillEditorAccompaniment(g.store, *s, MainAccompaniment{}, k24, endCell);
    EXPECT_EQ(g.store.CellCodes[9998][4], "GL");  // step 4999
    EXPECT_EQ(g.store.CellCodes[9999][4], "--");
    // An end beyond the store is held at the store's last cell.
    fillEditorAccompaniment(g.store, *s, MainAccompaniment{}, k24, 2 * kEditorCells);
    EXPECT_EQ(g.store.CellCodes[9999][4], "--");
}

// After an import, on the window: the main window's own chords (order "145").
struct GeneratedOnTheWindow : EditorFixture, ::testing::Test {
    GeneratedOnTheWindow() {
        main.steps[0][3] = true;
        main.drums = {2, 5, 9};
        main.chordInstrument1 = 33;
        main.chordInstrument2 = 27;
        main.tempoPosition = 16;  // "120"
        editor.link.mainAccompaniment = [this] { return main; };
    }
    void import(const std::string& score) {
        const std::string path = folder.path() + "score.txt";
        std::ofstream(path, std::ios::binary) << score;
        dialogs.queueAnswer(path);
        editor.DRYP.userClick();
    }
    MainAccompaniment main;
};

TEST_F(GeneratedOnTheWindow, OrderOneFourFiveOverThreeBarsOfFourFour) {
    // The order typed into the main window's chord panel, as a user does.
    form.controls.setFocus(&form.chords.Text6);
    form.chords.Text6.setText("145");
    form.controls.setFocus(&form.chords.Command4);
    ASSERT_EQ(form.s.chordStepCount, 24);
    editor.JPFL[2].userClick();
    const int instrument7 = editor.SYYQ[6].position;
    // Three bars of 4/4: the last note ends on cell 94, inside bar 2.
    import("KC64KD64KE60");
    ASSERT_EQ(editor.store.lastBar, 2);
    ASSERT_EQ(editor.endCell, 95);
    const auto& codes = store.CellCodes;
    for (int i = 0; i < 48; ++i) {
        const ChordStep& e = form.s.chords.chordPattern[size_t(i % 24)];
        EXPECT_EQ(codes[size_t(2 * i)][4], codeOfNumber(e.voice1)) << i;
        EXPECT_EQ(codes[size_t(2 * i)][5], codeOfNumber(e.voice2)) << i;
        EXPECT_EQ(codes[size_t(2 * i)][6], codeOfNumber(e.voice3)) << i;
        if (i < 24) continue;
        for (int slot = 4; slot < 7; ++slot)
            EXPECT_EQ(codes[size_t(2 * i)][size_t(slot)],
                      codes[size_t(2 * (i - 24))][size_t(slot)]);
    }
    // Row 7 holds the last-bar voice in every bar.
    for (int b = 0; b <= 2; ++b) EXPECT_EQ(store.BarRows[size_t(b)][6].size(), 64u);
    EXPECT_NE(store.BarRows[0][6], std::string(64, '-'));
    EXPECT_EQ(codes[6][7], "O");
    EXPECT_EQ(codes[38][7], "O");
    EXPECT_EQ(codes[70][7], "O");

    // The selectors take the main window's choices; row 7 keeps its instrument.
    EXPECT_EQ(editor.SYYQ[7].position, 2);
    EXPECT_EQ(editor.SYYQ[8].position, 5);
    EXPECT_EQ(editor.SYYQ[9].position, 9);
    EXPECT_EQ(editor.SYYQ[4].position, 33);
    EXPECT_EQ(editor.SYYQ[5].position, 27);
    EXPECT_EQ(editor.SYYQ[6].position, instrument7);
    EXPECT_EQ(editor.DQSUDU.text, "120");
    EXPECT_EQ(form.s.TickMs, 125);
    // Bar 0 is shown: its rows and its grid.
    EXPECT_EQ(editor.currentBar, 0);
    for (int slot = 0; slot < 7; ++slot)
        EXPECT_EQ(editor.YF1[slot].text, store.BarRows[0][size_t(slot)]);
    EXPECT_EQ(editor.gridBox(0, 6).value, 1);
    EXPECT_EQ(editor.gridBox(0, 7).value, 0);
}

TEST_F(GeneratedOnTheWindow, TwoFourUsesBoxesZeroToSevenOfEachTrack) {
    main.steps[1][7] = main.steps[1][8] = true;
    import("KC64KD64");  // cells 0..63 of 2/4: bars 0..3, lastBar 4
    ASSERT_EQ(store.lastBar, 4);
    for (int b = 0; b <= 4; ++b) {
        EXPECT_EQ(store.CellCodes[size_t(16 * b + 14)][8], "O") << b;
        EXPECT_EQ(store.CellCodes[size_t(16 * b + 6)][7], "O") << b;
    }
}

}  // namespace
}  // namespace lumor::test
