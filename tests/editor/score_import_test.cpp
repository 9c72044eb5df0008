// Importing a recorded score: the token walk on the cell grid, the rows rebuilt, the import
// button with its dialog, and scores of any bytes.
#include "editor/score_import.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/text_codec.h"
#include "support/editor_fixture.h"

namespace lumor::test {
namespace {

// Follows a score from its text into the editor's stores, first by calling the walk directly, then
// through the import button. The walk puts notes on rows 1 and 2 at a running cell and moves on by
// half the duration in force; the rebuild then fills the gaps and makes the row texts. The
// duration outlives an import and feeds the next one. The button clears the piece before it asks
// for a file, so a cancel cannot bring the old piece back. Random scores check that the walk stays
// within the last whole bar.
constexpr int k24 = 15, k34 = 23, k44 = 31;

// What one walk leaves behind: the store it wrote, its result and the last duration it met.
struct Walked {
    EditorStore store;
    ImportWalk walk;
    int duration = 0;
    // Rows 1 and 2 of a cell, which the walk keeps identical.
    std::string at(int cell) const {
        // A mismatch between the two rows is reported with its cell but does not stop the test;
        // row 1's code is returned either way.
        EXPECT_EQ(store.CellCodes[size_t(cell)][0], store.CellCodes[size_t(cell)][1]) << cell;
        return store.CellCodes[size_t(cell)][0];
    }
};

Walked walk(const std::string& score, int barLastCell = k24, int duration = 0) {
    Walked w;
    w.duration = duration;
    // The last argument goes both ways: it is the duration to start with and comes back as the
    // last one read.
    w.walk = YUEPUSB(w.store, score, barLastCell, w.duration);
    return w;
}

TEST(ScoreImportWalk, PlacesEachNoteForHalfItsDurationInCells) {
    // KC8 takes 8 / 2 = 4 cells, so KD starts at 4 and KE at 8; KE16 takes 8 more. TZ has no
    // number, takes over the 16 and ends at cell 24.
    const Walked w = walk("KC8KD8KE16TZ");
    EXPECT_EQ(w.at(0), "KC");
    EXPECT_EQ(w.at(4), "KD");
    EXPECT_EQ(w.at(8), "KE");
    EXPECT_EQ(w.at(16), "TZ");
    EXPECT_EQ(w.walk.endCell, 24);  // lastBar 24 / 16 = 1
    EXPECT_FALSE(w.walk.cut);
    // A note is written in its first cell only; the dashes come later, from rebuildImportedRows.
    for (int cell : {1, 2, 3, 5, 12, 15, 17}) EXPECT_EQ(w.at(cell), "") << cell;
    EXPECT_EQ(w.store.CellNotes[4][0], 26);
}

TEST(ScoreImportWalk, ANoteWithoutANumberTakesTheDurationBeforeIt) {
    const Walked w = walk("XZ8KGKEKD");
    EXPECT_EQ(w.at(0), "XZ");
    EXPECT_EQ(w.at(4), "KG");
    EXPECT_EQ(w.at(8), "KE");
    EXPECT_EQ(w.at(12), "KD");
}

TEST(ScoreImportWalk, ExamplesOfDurationsMarkersAndOtherTokens) {
    // Halving rounds down, so 7 gives 3 cells and 1 gives none. A number has two digits at most:
    // KC100 reads as 10, five cells, and the leftover 0 starts a token that writes "--" and takes
    // no time. MA is placed and takes time although the code table numbers it 255, while MB takes
    // none.
    const struct {
        const char* score;
        std::vector<std::pair<int, const char*>> cells;
        int endCell, duration;
    } cases[] = {
        // One unit does not advance: the next token lands on the same cell.
        {"KC1KD8", {{0, "KD"}}, 4, 8},
        {"KC1", {{0, "KC"}}, 0, 1},
        // A marker's number becomes the duration.
        {"YQ12KC", {{0, "KC"}}, 6, 12},
        {"VS7KCKD", {{0, "KC"}, {3, "KD"}}, 6, 7},
        {"JP99HX4YX6KC", {{0, "KC"}}, 3, 6},
        // A last token with one digit at the very end.
        {"KD8KC4", {{0, "KD"}, {4, "KC"}}, 6, 4},
        // A chord code writes nothing new and takes no time, its number still counts.
        {"KC8CL4", {{0, "KC"}, {4, "--"}}, 4, 4},
        {"CL4KC", {{0, "KC"}}, 2, 4},
        {"MA4MB4KC", {{0, "MA"}, {2, "KC"}}, 4, 4},
        // Lower case and a key directive are no tokens of the import.
        {"kc8KD", {{0, "KD"}}, 4, 8},
        {"YD3KC2", {{0, "KC"}}, 1, 2},
        // Nothing after TZ.
        {"KC4TZ8KD4", {{0, "KC"}, {2, "TZ"}, {6, ""}}, 6, 8},
        // Three digits: the third starts the next token.
        {"KC100KD", {{0, "KC"}, {5, "--"}}, 5, 10},
        // Blanks and line breaks between and inside tokens are passed over.
        {"KC8 KD8\r\nK E 8\t\u3000KF", {{0, "KC"}, {4, "KD"}, {8, "KE"}, {12, "KF"}}, 16, 8},
    };
    for (const auto& c : cases) {
        const Walked w = walk(c.score);
        for (const auto& [cell, code] : c.cells) EXPECT_EQ(w.at(cell), code) << c.score;
        EXPECT_EQ(w.walk.endCell, c.endCell) << c.score;
        EXPECT_EQ(w.duration, c.duration) << c.score;
    }
}

TEST(ScoreImportWalk, TheDurationCarriesOverFromTheLastImport) {
    const Walked w = walk("KCKD", k24, 8);
    EXPECT_EQ(w.at(0), "KC");
    EXPECT_EQ(w.at(4), "KD");
    EXPECT_EQ(w.walk.endCell, 8);
}

TEST(ScoreImportWalk, AScoreLongerThanTheStoreIsCutAtItsEnd) {
    std::string score;
    for (int i = 0; i < 2600; ++i) score += "KC8";
    // 2600 notes of 4 cells ask for 10400. The walk stops after the last whole bar: 625 * 16 =
    // 10000, while 416 * 24 and 312 * 32 both give 9984.
    const struct { int barLastCell, storeEnd; } cases[] = {{k24, 10000}, {k34, 9984}, {k44, 9984}};
    for (const auto& c : cases) {
        const Walked w = walk(score + "TZ", c.barLastCell);
        EXPECT_TRUE(w.walk.cut);
        EXPECT_EQ(w.walk.endCell, c.storeEnd);
        EXPECT_EQ(w.at(c.storeEnd - 4), "KC");
        for (int cell = c.storeEnd; cell < kEditorCells; ++cell) EXPECT_EQ(w.at(cell), "");
    }
    // A score that ends exactly at the store's end, however it stops, is whole.
    std::string exact;
    for (int i = 0; i < 2500; ++i) exact += "KC8";
    // 2500 * 4 fills the 10000 cells exactly. A full store alone does not set cut, nor does a TZ
    // or a chord code that follows.
    EXPECT_FALSE(walk(exact).walk.cut);
    EXPECT_FALSE(walk(exact + "TZ").walk.cut);
    EXPECT_FALSE(walk(exact + "CL").walk.cut);
}

TEST(ScoreImportWalk, ScoresOfAnyBytesStayInsideTheStore) {
    // The fixed seed lets a failing round be repeated with the same standard library.
    std::mt19937 gen(5);
    auto draw = [&gen](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
    // Real tokens mixed with digits, blanks, half tokens and a stray byte lead deeper into the
    // walk than raw bytes do.
    const std::vector<std::string> vocabulary = {"KC",   "MG", "MA", "XZ", "TZ",   "VS",
                                                 "YQ",   "CL", "9",  "99", "0",    " ",
                                                 "\r\n", "猫", "k",  "Z",  "\xFF", "1"};
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        const int size = draw(0, 30000);
        if (round % 3 == 0) {
            for (int i = 0; i < size; ++i) bytes += char(draw(0, 255));
        } else {
            while (int(bytes.size()) < size)
                bytes += vocabulary[size_t(draw(0, int(vocabulary.size()) - 1))];
        }
        // The same remainder chose the source above, so raw bytes run in 2/4 and vocabulary scores
        // in 3/4 and 4/4.
        const int barLastCell = std::array<int, 3>{k24, k34, k44}[size_t(round % 3)];
        // The first cell past the last whole bar. In 2/4 that is the end of the store, so the
        // first loop below has nothing to visit.
        const int storeEnd = (lastBarLimit(barLastCell) + 1) * (barLastCell + 1);
        const Walked w = walk(decodeTextFile(bytes), barLastCell, draw(0, 99));
        // ASSERT ends the test at the first bad value, where EXPECT could report thousands of
        // cells. Two digits keep the duration at 99 or less.
        ASSERT_GE(w.walk.endCell, 0);
        ASSERT_GE(w.duration, 0);
        ASSERT_LE(w.duration, 99);
        for (int cell = storeEnd; cell < kEditorCells; ++cell)
            ASSERT_EQ(w.store.CellCodes[size_t(cell)][0], "");
        for (int cell = 0; cell < kEditorCells; ++cell)
            for (int slot = 2; slot < kEditorSlots; ++slot)
                ASSERT_EQ(w.store.CellCodes[size_t(cell)][size_t(slot)], "");
    }
}

TEST(ScoreImportRows, EmptyCellsOfRowsOneAndTwoHoldNothingNewAndEveryRowIsRebuilt) {
    Walked w = walk("KC8KD8KE16TZ");
    // The rebuild goes by lastBar, so it must be set first, here from end cell 24 / 16 = 1.
    w.store.lastBar = 1;
    w.store.CellCodes[20][3] = "HC";
    rebuildImportedRows(w.store, k24);
    EXPECT_EQ(w.store.BarRows[0][0], "KC------KD------KE--------------");
    EXPECT_EQ(w.store.BarRows[1][0], "TZ" + std::string(30, '-'));
    EXPECT_EQ(w.store.BarRows[0][1], w.store.BarRows[0][0]);
    EXPECT_EQ(w.store.BarRows[1][1], w.store.BarRows[1][0]);
    // HC sits in the fifth cell of bar 1 but starts the text, because only rows 1 and 2 get dashes
    // for their empty cells.
    EXPECT_EQ(w.store.BarRows[1][3], "HC");  // rows 3..7 from whatever their cells hold
    EXPECT_EQ(w.store.BarRows[0][3], "");
}

// The import button on the window.
struct ImportTest : EditorFixture, ::testing::Test {
    ImportTest() {
        // Drops what was recorded during setup, so that the tests count their own boxes and
        // requests from zero.
        dialogs.boxes.clear();
        dialogs.fileRequests.clear();
        editor.link.setMainScoreText = [this](const std::string& t) { mainScore.push_back(t); };
    }
    std::string file(const std::string& name, const std::string& utf8) {
        const std::string path = folder.path() + name;
        // The file holds GB18030, not the UTF-8 of the literals. The temporary stream closes at
        // the end of the statement, so the file is complete before its path is handed out.
        std::ofstream(path, std::ios::binary) << utf8ToGb18030(utf8);
        return path;
    }
    void import(std::optional<std::string> path) {
        // The answer must be queued before the click, which runs the whole import before it
        // returns; nullopt plays a cancelled dialog.
        dialogs.queueAnswer(std::move(path));
        editor.DRYP.userClick();
    }
    std::vector<std::string> mainScore;
};

TEST_F(ImportTest, PlacesTheScoreOnRowsOneAndTwoFromBarZero) {
    import(file("歌.txt", "KC8KD8\r\nKE16TZ\r\n"));
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(dialogs.fileRequests[0].filter, "编辑记录txt|*.txt");
    EXPECT_EQ(dialogs.fileRequests[0].initialDir, editor.fileDialogFolder);
    // The main window gets an empty text from the clearing, then the score without its line
    // breaks.
    EXPECT_EQ(mainScore, (std::vector<std::string>{"", "KC8KD8KE16TZ"}));
    EXPECT_EQ(store.lastBar, 1);
    // The last cell of the last bar, 1 * 16 + 15, and not the walk's endCell, which is 24 for this
    // score.
    EXPECT_EQ(editor.endCell, 31);
    EXPECT_EQ(editor.HScroll1.max, 1);
    EXPECT_EQ(editor.currentBar, 0);
    EXPECT_EQ(store.BarRows[0][0], "KC------KD------KE--------------");
    EXPECT_EQ(store.BarRows[0][1], store.BarRows[0][0]);
    EXPECT_EQ(store.BarRows[1][1], "TZ" + std::string(30, '-'));
    EXPECT_EQ(editor.YF1[0].text, store.BarRows[0][0]);
    EXPECT_EQ(editor.YF1[1].text, store.BarRows[0][0]);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(ImportTest, ClearsThePieceFirstAndACancelLeavesItCleared) {
    ASSERT_TRUE(enterRow(store, 3, 2, "HC", editor.barLastCell));
    store.lastBar = 3;
    editor.importDuration = 8;
    import(std::nullopt);
    EXPECT_EQ(store.lastBar, 0);
    EXPECT_EQ(store.BarRows[3][2], "");
    EXPECT_EQ(mainScore, std::vector<std::string>{""});
    // The duration stays for the next import.
    import(file("a.txt", "KCKD"));
    // KC has no number and takes the 8 set above, which neither the clearing nor the cancel has
    // reset, so KD lands 4 cells on.
    EXPECT_EQ(store.CellCodes[4][0], "KD");
}

TEST_F(ImportTest, UsesTheTimeSignatureInForce) {
    editor.JPFL[2].userClick();
    import(file("b.txt", "KC16KD16KE16KF16KG16TZ"));
    // Five notes and TZ, which takes over the 16, fill 8 cells each and end at 48; 48 / 32 = 1.
    EXPECT_EQ(store.lastBar, 1);  // cell 48 of 32-cell bars
    EXPECT_EQ(store.BarRows[1][0].size(), 64u);
    EXPECT_EQ(store.BarRows[1][0].substr(0, 2), "KG");   // cell 32
    EXPECT_EQ(store.BarRows[1][0].substr(16, 2), "TZ");  // cell 40
}

TEST_F(ImportTest, AScoreTooLongForTheStoreIsCutWithANotice) {
    std::string score;
    for (int i = 0; i < 2600; ++i) score += "KC8";
    import(file("long.txt", score));
    // The walk ends at cell 10000, and 10000 / 16 = 625 would be one bar too many, so lastBar is
    // held at 624.
    EXPECT_EQ(store.lastBar, 624);
    EXPECT_EQ(editor.endCell, 9999);
    EXPECT_EQ(store.CellCodes[9996][0], "KC");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].caption, "提示");
    EXPECT_EQ(dialogs.boxes[0].icon, BoxIcon::Information);
    EXPECT_EQ(dialogs.boxes[0].timeoutMs, 5000);
}

TEST_F(ImportTest, FilesOfAnyBytesImportWithoutPassingTheStores) {
    std::mt19937 gen(3);
    // One editor serves all rounds, so each import also starts from the piece and the duration the
    // last one left.
    for (int round = 0; round < 20; ++round) {
        std::string bytes;
        const int size = std::uniform_int_distribution<int>(0, 60000)(gen);
        for (int i = 0; i < size; ++i) bytes += char(gen() % 256);
        const std::string path = folder.path() + "any.txt";
        std::ofstream(path, std::ios::binary) << bytes;
        import(path);
        ASSERT_GE(store.lastBar, 0);
        ASSERT_LE(store.lastBar, lastBarLimit(editor.barLastCell));
        // Whatever the bytes, endCell must stay the last cell of bar lastBar, so that the two
        // describe the same piece.
        ASSERT_EQ(editor.endCell, store.lastBar * editor.cellsPerBar() + editor.barLastCell);
    }
}

}  // namespace
}  // namespace lumor::test
