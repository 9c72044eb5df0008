// Editor files: the bytes a piece is saved as, the .lnk name, reading a file back, what is
// refused, and the two buttons on the window with its dialog.
#include "editor/editor_file.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "editor/bar_record.h"
#include "platform/text_codec.h"
#include "support/editor_fixture.h"

namespace lumor::test {
namespace {

// Last cell of a bar in 2/4, 3/4 and 4/4, counted from 0, so a bar has 16, 24 or 32 cells. Melodic
// rows take two characters a cell (32, 48, 64), percussion rows one.
constexpr int k24 = 15, k34 = 23, k44 = 31;

// Binary mode keeps CR LF as it is on disk. A path that cannot be opened gives an empty string,
// not an error.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before the editor opens it.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file of `bars` empty bars of `cells` cells, each line ended by CR LF.
std::vector<std::string> emptyBars(int bars, int cells) {
    std::vector<std::string> lines;
    for (int b = 0; b < bars; ++b) {
        // Pads the bar number to four digits. A number of five digits would make the unsigned
        // count wrap around, so bars must not exceed 10000.
        lines.push_back(std::string(4 - std::to_string(b).size(), '0') + std::to_string(b));
        for (int r = 0; r < 7; ++r) lines.push_back(std::string(size_t(cells) * 2, '-'));
        for (int r = 0; r < 5; ++r) lines.push_back(std::string(size_t(cells), '-'));
    }
    return lines;
}

// The lines without the last.
std::vector<std::string> cutLast(std::vector<std::string> lines) {
    // Works on its own copy, so the caller's lines stay whole; the list must hold at least one
    // line.
    lines.pop_back();
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    // The last line gets its CR LF too, and no lines at all give an empty text.
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

TEST(EditorFileName, EndsInLnk) {
    const struct {
        const char* chosen;
        const char* saved;
    } cases[] = {
        {"/d/tune", "/d/tune.lnk"},     {"/d/tune.txt", "/d/tune.lnk"},
        {"/d/tune.lnk", "/d/tune.lnk"}, {"/d/tune.mid2", "/d/tune.mid2.lnk"},
        {"/d/a.b", "/d/a.b.lnk"},       {"/d/.txt", "/d/.lnk"},
        {"/d.x/abc", "/d.x/abc.lnk"},  // the folder's dot is not the name's
        {"/d/歌曲.txt", "/d/歌曲.lnk"}, {"/d/歌.曲曲曲", "/d/歌.lnk"},  // characters, not bytes
        {"tune", "tune.lnk"},
    };
    // A dot followed by exactly three characters is taken as an extension and replaced by .lnk;
    // .mid2 has four and .b one, so those names get .lnk added behind them.
    for (const auto& c : cases) EXPECT_EQ(lnkFileName(c.chosen), c.saved) << c.chosen;
}

struct FileStoreTest : ::testing::Test {
    EditorStore store;
    // One text per bar, found by bar number. It has its full size from the start because settings
    // are written by index and not appended.
    std::vector<std::string> settings = std::vector<std::string>(size_t(kEditorBars));
};

TEST_F(FileStoreTest, WritesThirteenLinesABarWithEmptyCellsNormalised) {
    ASSERT_TRUE(enterRow(store, 0, 0, "KC--------------KE", k24));
    for (int p : {0, 4, 8, 12}) ASSERT_TRUE(markPercussion(store, 0, 7, p, true, k24));
    // Normalising puts the bar number into the empty settings entry and dashes into the rows
    // nobody entered; the bytes are then made from that state.
    normaliseForSave(store, settings, k24);
    // The nine typed cells fill 18 characters, and 14 dashes bring the row to the 32 characters of
    // a 2/4 bar.
    std::vector<std::string> lines = {"0000", "KC--------------KE" + std::string(14, '-')};
    for (int r = 0; r < 6; ++r) lines.push_back(std::string(32, '-'));
    lines.push_back("O---O---O---O---");
    for (int r = 0; r < 4; ++r) lines.push_back(std::string(16, '-'));
    EXPECT_EQ(editorFileBytes(store, settings), joined(lines));
}

TEST_F(FileStoreTest, BarsWithoutSavedSettingsAreWrittenAsTheirNumber) {
    store.lastBar = 7;
    settings[3] = "12";  // too short to be settings: the number replaces it
    // Length decides here: sixty zeros stay as they are, although decodeBarRecord accepts no speed
    // below 40.
    settings[5] = std::string(60, '0');
    normaliseForSave(store, settings, k34);
    EXPECT_EQ(settings[3], "0003");
    EXPECT_EQ(settings[5], std::string(60, '0'));
    EXPECT_EQ(settings[7], "0007");
    // lastBar is the last bar's number, so bars 0 to 7 are prepared and bar 8 is left alone.
    EXPECT_TRUE(settings[8].empty());
    const std::vector<std::string> lines = splitLines(editorFileBytes(store, settings));
    ASSERT_EQ(lines.size(), 8u * 13u);
    EXPECT_EQ(lines[7 * 13], "0007");
    EXPECT_EQ(lines[7 * 13 + 1], std::string(48, '-'));
    EXPECT_EQ(lines[7 * 13 + 12], std::string(24, '-'));
}

TEST_F(FileStoreTest, NormalisingTurnsEveryTextThatSortsBeforeOneIntoNothing) {
    store.CellCodes[0][0] = "-";
    // The comparison is by text: "-" and "0K" sort before "1", while "1K" sorts after it because
    // it is longer with the same start. An emptied melodic cell becomes "--", a percussion cell
    // "-".
    store.CellCodes[1][0] = "0K";  // sorts before "1"
    store.CellCodes[2][0] = "1K";
    store.CellCodes[0][8] = "";
    store.CellCodes[1][8] = "O";
    normaliseForSave(store, settings, k24);
    EXPECT_EQ(store.CellCodes[0][0], "--");
    EXPECT_EQ(store.CellCodes[1][0], "--");
    EXPECT_EQ(store.CellCodes[2][0], "1K");
    EXPECT_EQ(store.CellCodes[0][8], "-");
    // The row text is rebuilt from the cells, though nothing was entered through enterRow or
    // markPercussion here.
    EXPECT_EQ(store.BarRows[0][8], "-O" + std::string(14, '-'));
}

TEST(EditorFileRoundTrip, WhatIsSavedOpensAsTheSamePiece) {
    std::mt19937 gen(23);
    auto draw = [&gen](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
    // The codes are either two characters long or, like "" and "-", turned into "--" by
    // normalising. A melodic row thus has two characters per cell and its length still tells the
    // time signature.
    const std::vector<std::string> codes = {"KC", "MG", "CL", "BM",  "XZ", "TZ",
                                            "--", "",   "MA", "猫K", "ab", "\xEF\xBF\xBD-",
                                            "1Z", "-"};
    for (int round = 0; round < 30; ++round) {
        const int barLastCell = std::array<int, 3>{k24, k34, k44}[size_t(round % 3)];
        const int cells = barLastCell + 1;
        EditorStore store;
        std::vector<std::string> settings(kEditorBars);
        // The first three rounds, one per time signature, may reach the store's last bar; later
        // rounds end at bar 20 or before.
        store.lastBar = draw(0, round < 3 ? lastBarLimit(barLastCell) : 20);
        for (int cell = 0; cell < (store.lastBar + 1) * cells; ++cell) {
            for (int slot = 0; slot < kEditorRows; ++slot) {
                store.CellCodes[size_t(cell)][size_t(slot)] =
                    isMelodicSlot(slot)
                        ? codes[size_t(draw(0, int(codes.size()) - 1))]
                        : std::array<std::string, 3>{"O", "-", ""}[size_t(draw(0, 2))];
            }
        }
        // Settings are kept for bars 0 to 255 only, so none are drawn beyond; about one bar in
        // three gets a record.
        for (int b = 0; b <= std::min(store.lastBar, 255); ++b) {
            if (draw(0, 2) != 0) continue;
            BarRecord r;
            r.barNo = b;
            r.speed = draw(40, 255);
            r.depth = draw(-20, 20);
            settings[size_t(b)] = encodeBarRecord(r);
        }
        // Changes the store itself, so the comparisons below are with the normalised cells and bar
        // numbers, not with the codes as drawn.
        normaliseForSave(store, settings, barLastCell);
        const EditorFileParse parsed = parseEditorFile(editorFileBytes(store, settings));
        ASSERT_TRUE(parsed.file) << parsed.error;
        ASSERT_EQ(parsed.file->cellsPerBar, cells);
        EditorStore back;
        std::vector<std::string> backSettings(kEditorBars);
        loadEditorFile(back, backSettings, *parsed.file);
        ASSERT_EQ(back.lastBar, store.lastBar);
        for (int cell = 0; cell < (store.lastBar + 1) * cells; ++cell)
            for (int slot = 0; slot < kEditorRows; ++slot)
                ASSERT_EQ(back.CellCodes[size_t(cell)][size_t(slot)],
                          store.CellCodes[size_t(cell)][size_t(slot)]);
        for (int b = 0; b <= store.lastBar; ++b) {
            ASSERT_EQ(backSettings[size_t(b)], settings[size_t(b)]);
            ASSERT_EQ(back.BarRows[size_t(b)], store.BarRows[size_t(b)]);
        }
    }
}

TEST(EditorFileRead, TakesItsBarsAndTimeSignatureFromTheLines) {
    const struct {
        int bars, cells;
    } cases[] = {{1, 16}, {2, 16}, {3, 24}, {1, 32}, {625, 16}, {416, 24}, {312, 32}};
    // The last three cases are the longest pieces accepted: 625 * 16 = 10000 cells, 416 * 24 =
    // 9984 and 312 * 32 = 9984.
    for (const auto& c : cases) {
        const EditorFileParse parsed = parseEditorFile(joined(emptyBars(c.bars, c.cells)));
        ASSERT_TRUE(parsed.file) << c.bars << " " << c.cells << ": " << parsed.error;
        EXPECT_EQ(parsed.file->cellsPerBar, c.cells);
        EXPECT_EQ(int(parsed.file->bars.size()), c.bars);
    }
}

TEST(EditorFileRead, ReadsTheSystemCodePageAndALastLineWithoutItsEnd) {
    std::vector<std::string> lines = emptyBars(1, 16);
    // Row length is counted in characters, not bytes: 猫K takes three bytes in GB18030 but is two
    // characters, and 30 dashes make it 32.
    lines[1] = "猫K" + std::string(30, '-');  // 32 characters
    std::string bytes = utf8ToGb18030(joined(lines));
    // Cuts the final CR LF, so the last percussion row ends with the file and must still count as
    // a line.
    bytes.resize(bytes.size() - 2);
    const EditorFileParse parsed = parseEditorFile(bytes);
    ASSERT_TRUE(parsed.file) << parsed.error;
    EXPECT_EQ(parsed.file->bars[0].rows[0], lines[1]);
    EditorStore store;
    std::vector<std::string> settings(kEditorBars);
    loadEditorFile(store, settings, *parsed.file);
    EXPECT_EQ(store.CellCodes[0][0], "猫K");
    // A code that names no note is kept as text and gets 255 as its note; it does not stop the
    // load.
    EXPECT_EQ(store.CellNotes[0][0], 255);
    EXPECT_EQ(store.lastBar, 0);
}

TEST(EditorFileRead, RefusesWhatIsNoEditorFile) {
    const std::string record = encodeBarRecord(BarRecord{});
    auto bars = [](int n, int cells) { return emptyBars(n, cells); };
    auto with = [](std::vector<std::string> lines, size_t at, std::string line) {
        lines[at] = std::move(line);
        return lines;
    };
    std::vector<std::string> settingsOn256 = bars(257, 24);
    // 257 bars of 24 cells are within the 3/4 limit of 416, so the record on bar 256 is the only
    // reason for the refusal.
    settingsOn256[256 * 13] = record;
    // The first melodic row fixes the time signature, and the rows after it must agree with it.
    // The long cases lie just past the limits: 626 * 16 = 10016, 417 * 24 = 10008 and 313 * 32 =
    // 10016 cells.
    const struct {
        const char* what;
        std::vector<std::string> lines;
    } cases[] = {
        {"no lines", {}},
        {"12 lines", cutLast(bars(1, 16))},
        {"14 lines",
         [&] {
             auto l = bars(1, 16);
             l.push_back("0001");
             return l;
         }()},
        {"first row of 30 characters", with(bars(1, 16), 1, std::string(30, '-'))},
        {"first row of 33 characters", with(bars(1, 16), 1, std::string(33, '-'))},
        {"first row empty", with(bars(2, 16), 1, "")},
        {"a melodic row of bar 1 too short", with(bars(2, 16), 13 + 4, std::string(30, '-'))},
        {"a melodic row as long as 3/4 in 2/4", with(bars(2, 16), 13 + 7, std::string(48, '-'))},
        {"a percussion row too long", with(bars(2, 24), 13 + 12, std::string(25, '-'))},
        {"a percussion row melodic-long", with(bars(1, 32), 8, std::string(64, '-'))},
        {"a record of 59 characters", with(bars(1, 16), 0, record.substr(0, 59))},
        {"a record of 5 characters", with(bars(1, 16), 0, "00000")},
        {"a record with a letter beyond F", with(bars(1, 16), 0, "0000G" + record.substr(5))},
        {"settings on bar 256", settingsOn256},
        {"626 bars in 2/4", bars(626, 16)},
        {"417 bars in 3/4", bars(417, 24)},
        {"313 bars in 4/4", bars(313, 32)},
        {"769 bars in 2/4", bars(769, 16)},
        {"10010 lines", bars(770, 16)},
    };
    for (const auto& c : cases) {
        const EditorFileParse parsed = parseEditorFile(joined(c.lines));
        EXPECT_FALSE(parsed.file) << c.what;
        EXPECT_FALSE(parsed.error.empty()) << c.what;
    }
}

TEST(EditorFileRead, NeverTakesAFileItCannotHold) {
    // Generated files of every shape: random line counts and lengths, characters from a small
    // alphabet (so that some files are good), and raw bytes.
    std::mt19937 gen(11);
    auto draw = [&gen](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
    // CR and LF are in the alphabet, so an insertion can also split a line. The bytes of 猫 are
    // drawn one at a time, which gives broken UTF-8.
    const std::string alphabet = "-O-KCXZ0\r\n\xE7\x8C\xAB\xFF";
    int good = 0;
    for (int round = 0; round < 400; ++round) {
        std::string bytes;
        if (round % 4 == 0) {
            const int size = draw(0, 4000);
            for (int i = 0; i < size; ++i) bytes += char(draw(0, 255));
        } else {
            // Draws a width from 1 to 40 about one time in four and a width that belongs to a time
            // signature otherwise.
            const int cells = std::array<int, 4>{16, 24, 32, draw(1, 40)}[size_t(draw(0, 3))];
            std::vector<std::string> lines = emptyBars(draw(1, 4), cells);
            const int damage = draw(0, 3);
            for (int d = 0; d < damage; ++d) {
                std::string& line = lines[size_t(draw(0, int(lines.size()) - 1))];
                // The position may equal the line's length, which puts the character behind the
                // last one.
                const int at = draw(0, int(line.size()));
                line.insert(size_t(at), 1, alphabet[size_t(draw(0, int(alphabet.size()) - 1))]);
            }
            if (draw(0, 5) == 0) lines.pop_back();
            bytes = joined(lines);
        }
        const EditorFileParse parsed = parseEditorFile(bytes);
        // A refusal must come with a reason; the limits below are checked for accepted files only.
        if (!parsed.file) {
            EXPECT_FALSE(parsed.error.empty());
            continue;
        }
        ++good;
        const EditorFile& file = *parsed.file;
        ASSERT_TRUE(file.cellsPerBar == 16 || file.cellsPerBar == 24 || file.cellsPerBar == 32);
        // lastBarLimit gives a bar number counted from 0, so the number of bars may be one more.
        ASSERT_LE(int(file.bars.size()), lastBarLimit(file.cellsPerBar - 1) + 1);
        EditorStore store;
        std::vector<std::string> settings(kEditorBars);
        loadEditorFile(store, settings, file);
        EXPECT_EQ(store.lastBar, int(file.bars.size()) - 1);
    }
    // Without this the loop would also pass if no generated file were ever accepted and the checks
    // on loading never ran.
    EXPECT_GT(good, 20);  // the generator reaches the good files too
}

// The window with a piece in it.
struct EditorFileTest : EditorFixture, ::testing::Test {
    EditorFileTest() {
        dialogs.boxes.clear();
        dialogs.fileRequests.clear();
    }
    std::string path(const std::string& name) { return folder.path() + name; }
    // The answer is queued before the click, because the dialog takes it while the click is being
    // handled.
    void save(const std::string& chosen) {
        dialogs.queueAnswer(chosen);
        editor.BCBJ.userClick();
    }
    // std::nullopt stands for a dialog closed without a choice.
    void open(std::optional<std::string> chosen) {
        dialogs.queueAnswer(std::move(chosen));
        editor.DkBianji.userClick();
    }
    // A piece of three 3/4 bars: rows in bars 0 and 2, saved settings on bar 1.
    void compose() {
        // The time signature comes first: rows and marks are placed by cells per bar, so bar 2
        // starts at cell 48 only once 3/4 is set.
        editor.JPFL[1].userClick();
        ASSERT_EQ(editor.barLastCell, k34);
        store.lastBar = 2;
        ASSERT_TRUE(enterRow(store, 0, 0, "KCKDKE", k34));
        ASSERT_TRUE(enterRow(store, 2, 6, "--CLXZ", k34));
        ASSERT_TRUE(markPercussion(store, 2, 11, 23, true, k34));
        // BCXJ files the selectors under currentBar, so the record built below belongs to bar 1.
        editor.currentBar = 1;
        editor.SYYQ[2].choose(0);   // row 3 silent
        editor.YQYL[0].choose(10);  // "120"
        editor.DQYD.choose(4);
        editor.HScroll3.setValue(-3);
        editor.Check1[1].setValue(1);
        editor.BCXJ();
        record = editor.BarSettings[1];
        ASSERT_EQ(record.size(), 60u);
    }
    // Empty until compose() has run; afterwards the saved text of bar 1, for comparison after a
    // load.
    std::string record;
};

TEST_F(EditorFileTest, SavingAndOpeningRestoresThePiece) {
    compose();
    save(path("tune"));
    const std::string file = path("tune.lnk");
    ASSERT_TRUE(std::filesystem::exists(file));
    // Three bars of 13 lines.
    EXPECT_EQ(splitLines(readBytes(file)).size(), 39u);

    // Another piece in another time signature takes its place before the file is opened.
    editor.JPFL[0].userClick();
    editor.QKYP();
    ASSERT_TRUE(enterRow(store, 0, 0, "HC", k24));
    store.lastBar = 5;
    open(file);

    EXPECT_EQ(store.lastBar, 2);
    EXPECT_EQ(editor.barLastCell, k34);
    EXPECT_TRUE(editor.JPFL[1].value);
    EXPECT_FALSE(editor.JPFL[0].value);
    EXPECT_EQ(editor.HScroll1.max, 2);
    EXPECT_EQ(editor.currentBar, 0);
    // The last cell of bar 2 in 3/4, 71 counted from 0. It must follow the loaded piece and not
    // the six bars set before.
    EXPECT_EQ(editor.endCell, 2 * 24 + 23);
    // Bars without settings come back as their bare number, which hasSavedSettings does not count
    // as settings.
    EXPECT_EQ(editor.BarSettings[0], "0000");
    EXPECT_EQ(editor.BarSettings[1], record);
    EXPECT_EQ(editor.BarSettings[2], "0002");
    EXPECT_EQ(store.BarRows[0][0], "KCKDKE" + std::string(42, '-'));
    EXPECT_EQ(store.BarRows[2][6], "--CLXZ" + std::string(42, '-'));
    EXPECT_EQ(store.BarRows[2][11], std::string(23, '-') + "O");
    EXPECT_EQ(store.CellCodes[48 + 1][6], "CL");
    // The file holds codes only, so the notes are worked out again while loading.
    EXPECT_EQ(store.CellNotes[48 + 1][6], 65);
    EXPECT_EQ(store.CellCodes[3][0], "--");  // empty cells come back as nothing new
    EXPECT_EQ(store.CellCodes[3][7], "-");
    // The row boxes must show bar 0 of the opened piece, not what they held before.
    EXPECT_EQ(editor.YF1[0].text, store.BarRows[0][0]);

    // Bar 1's settings come back when it is shown.
    editor.SYYQ[2].choose(5);
    editor.showBar(1);
    EXPECT_EQ(editor.SYYQ[2].position, 0);
    EXPECT_EQ(editor.YQYL[0].text, "120");
    EXPECT_EQ(editor.DQYD.position, 4);
    EXPECT_EQ(editor.HScroll3.value, -3);
    EXPECT_EQ(editor.Check1[1].value, 1);
}

TEST_F(EditorFileTest, TheDialogsUseTheFiltersAndTheWindowsFolder) {
    save(path("a"));
    open(std::nullopt);
    // Both clicks leave a request, also the cancelled one: index 0 is the save, index 1 the open.
    ASSERT_EQ(dialogs.fileRequests.size(), 2u);
    EXPECT_EQ(dialogs.fileRequests[0].filter, "乐谱编辑|*.lnk");
    EXPECT_TRUE(dialogs.fileRequests[0].save);
    EXPECT_EQ(dialogs.fileRequests[0].initialDir, editor.fileDialogFolder);
    EXPECT_EQ(dialogs.fileRequests[1].filter, "编辑记录|*.lnk");
    EXPECT_FALSE(dialogs.fileRequests[1].save);
    EXPECT_EQ(dialogs.fileRequests[1].initialDir, editor.fileDialogFolder);
}

TEST_F(EditorFileTest, ATwentySixLineFileOpensAsTwoBars) {
    writeBytes(path("two.lnk"), joined(emptyBars(2, 16)));
    open(path("two.lnk"));
    EXPECT_EQ(store.lastBar, 1);
    EXPECT_EQ(editor.HScroll1.max, 1);
    EXPECT_EQ(editor.endCell, 31);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(EditorFileTest, ARowOf48CharactersOpensIn34) {
    // Starts in 4/4, so the 3/4 found below can only come from the file.
    editor.JPFL[2].userClick();
    writeBytes(path("waltz.lnk"), joined(emptyBars(1, 24)));
    open(path("waltz.lnk"));
    EXPECT_EQ(editor.barLastCell, k34);
    EXPECT_TRUE(editor.JPFL[1].value);
    EXPECT_FALSE(editor.JPFL[2].value);
}

TEST_F(EditorFileTest, AFileInAWiderTimeSignatureOpensWhateverBarWasShown) {
    // Bar 500 exists in 2/4 but not in 4/4, where it would start at cell 500 * 32 = 16000, past
    // the stores. Opening therefore has to end at bar 0 without any notice about the old bar.
    store.lastBar = 500;
    editor.showBar(500);
    writeBytes(path("wide.lnk"), joined(emptyBars(3, 32)));
    open(path("wide.lnk"));
    EXPECT_EQ(editor.barLastCell, k44);
    EXPECT_TRUE(editor.JPFL[2].value);
    EXPECT_EQ(editor.gridCells, 31);
    EXPECT_EQ(editor.currentBar, 0);
    EXPECT_EQ(editor.XJZS.text, "0");
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(EditorFileTest, OpeningABarWithSavedSettingsRestoresThemAtOnce) {
    std::vector<std::string> lines = emptyBars(1, 16);
    BarRecord r;
    r.speed = 120;
    r.keyIndex = 2;
    lines[0] = encodeBarRecord(r);
    writeBytes(path("fast.lnk"), joined(lines));
    open(path("fast.lnk"));
    EXPECT_EQ(editor.DQSUDU.text, "120");
    // 15000 / 120 = 125 ms a cell, and key index 2 gives 36 + 2 = 38. Bar 0 is shown on opening,
    // so its settings apply with no further action.
    EXPECT_EQ(form.s.TickMs, 125);
    EXPECT_EQ(form.s.KeyBase, 38);
}

// The piece as it stood before a refused or cancelled open.
struct Snapshot {
    explicit Snapshot(const EditorFileTest& t)
        : lastBar(t.store.lastBar),
          barLastCell(t.editor.barLastCell),
          row(t.store.BarRows[1][0]),
          code(t.store.CellCodes[17][0]),
          settings(t.editor.BarSettings[1]) {}
    // Compares the members one by one in the order they are declared, so a field added to the
    // snapshot takes part without a change here.
    bool operator==(const Snapshot&) const = default;
    int lastBar, barLastCell;
    std::string row, code, settings;
};

TEST_F(EditorFileTest, ARefusedFileLeavesThePieceAndSaysWhy) {
    compose();
    editor.JPFL[1].userClick();
    ASSERT_TRUE(enterRow(store, 1, 0, "--HC", k34));
    // Gives the snapshot a full record for bar 1, so a load that replaced the settings would show.
    editor.BarSettings[1] = record;
    const Snapshot before(*this);
    // One file per kind of refusal. In the second, bar 0 is good and only a row of bar 1 is too
    // short, so loading while still checking would leave a half-changed piece.
    const std::vector<std::string> bad[] = {
        cutLast(emptyBars(1, 16)),
        [] {
            auto l = emptyBars(2, 16);
            l[13 + 3] = "KC";
            return l;
        }(),
        [] {
            auto l = emptyBars(1, 16);
            l[1] = std::string(40, '-');
            return l;
        }(),
        [] {
            auto l = emptyBars(1, 16);
            l[0] = std::string(59, '0');
            return l;
        }(),
        emptyBars(313, 32),
    };
    for (const auto& lines : bad) {
        dialogs.boxes.clear();
        writeBytes(path("bad.lnk"), joined(lines));
        open(path("bad.lnk"));
        // Checked after each file, before the next one is tried, so a change can be traced to the
        // file that made it.
        EXPECT_TRUE(Snapshot(*this) == before);
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].caption, "提示");
        EXPECT_EQ(dialogs.boxes[0].icon, BoxIcon::Information);
        EXPECT_EQ(dialogs.boxes[0].timeoutMs, 5000);
        EXPECT_NE(dialogs.boxes[0].text.find("bad.lnk"), std::string::npos);
    }
    // A file far larger than any editor file is not read.
    dialogs.boxes.clear();
    // 5 << 20 is 5242880 bytes. The refusal still gives one notice, as the damaged files do.
    writeBytes(path("huge.lnk"), std::string(5u << 20, '-'));
    open(path("huge.lnk"));
    EXPECT_TRUE(Snapshot(*this) == before);
    EXPECT_EQ(dialogs.boxes.size(), 1u);
}

TEST_F(EditorFileTest, ACancelledOrUnreadableOpenLeavesThePiece) {
    compose();
    const Snapshot before(*this);
    open(std::nullopt);
    open(path("missing.lnk"));
    open(folder.path());  // a folder
    EXPECT_TRUE(Snapshot(*this) == before);
    // Cancelled, missing and folder alike end without a notice, unlike a file that is read and
    // refused.
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(EditorFileTest, ASaveThatCannotBeWrittenSaysSo) {
    save(path("no such folder/tune"));
    EXPECT_FALSE(std::filesystem::exists(path("no such folder")));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].caption, "提示");
    // The notice names the file with its .lnk ending, so the name was completed before the write
    // was tried.
    EXPECT_NE(dialogs.boxes[0].text.find("tune.lnk"), std::string::npos);
}

TEST_F(EditorFileTest, ACancelledSaveWritesNothing) {
    // An empty name counts as cancelled; otherwise lnkFileName could turn it into a file named
    // only by its ending.
    save("");
    dialogs.queueAnswer(std::nullopt);
    editor.BCBJ.userClick();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
        EXPECT_NE(entry.path().extension(), ".lnk") << entry.path();
}

TEST_F(EditorFileTest, APieceBeyondTheCellStoreIsNotSaved) {
    editor.JPFL[2].userClick();
    // Bars 0 to 312 in 4/4 need 313 * 32 = 10016 cells; bar 311 is the last that fits.
    store.lastBar = 312;
    save(path("long"));
    EXPECT_FALSE(std::filesystem::exists(path("long.lnk")));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].timeoutMs, 5000);
    // The length is checked before the dialog opens, so the user is not asked for a name and the
    // queued answer is not used.
    EXPECT_TRUE(dialogs.fileRequests.empty());
}

}  // namespace
}  // namespace lumor::test
