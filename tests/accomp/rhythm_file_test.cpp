/*
 * Checks the one-line rhythm format and the panel that loads, lists and saves it. A line is
 * counted in characters, not bytes: 12 for the header, 49 step cells (16 + 16 + 17) and a title
 * field of 16, 77 in all. Some tests call the formatter and parser directly; the others put files
 * in the records folder, move the mouse over Text2 to fill the list, choose an entry, and then
 * look at the panel, the drum rows, the dialog boxes and the bytes on disk. A refused file must
 * leave the pattern and rows as they were, so the tests compare snapshots taken before and after.
 */
#include "accomp/rhythm_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/text_codec.h"
#include "support/rhythm_fixture.h"

namespace lumor::test {
namespace {

namespace fs = std::filesystem;

// All cells off: 16 for track A, 16 for track B and 17 for track C.
const std::string kSteps49(49, '-');

// The number of characters (code points) of a UTF-8 text.
int characters(std::string_view s) {
    int n = 0;
    // A UTF-8 continuation byte has the form 10xxxxxx; counting the other bytes counts characters.
    // "中x" is four bytes and gives 2.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// The first n characters of a UTF-8 text.
std::string firstCharacters(const std::string& s, int n) {
    size_t i = 0;
    for (int k = 0; i < s.size(); ++i) {
        // Continuation bytes are skipped without counting, so the loop stops on the first byte of
        // character n and the cut never splits a character. For "中x" and n = 1 it stops at i = 3.
        // A shorter text is returned whole.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
        if (k++ == n) break;
    }
    return s.substr(0, i);
}

void expectOpenErrorBox(const ScriptedDialogs& dialogs) {
    // A failed ASSERT leaves just this helper, not the test that called it; it protects the
    // boxes[0] reads below.
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].caption, "提示");
    EXPECT_EQ(dialogs.boxes[0].text, "打开节奏文件出错，请检查！");
    EXPECT_EQ(dialogs.boxes[0].icon, BoxIcon::Information);
    EXPECT_EQ(dialogs.boxes[0].timeoutMs, 5000);
}

// What the panel and the main window's drum rows hold, to see that nothing changed.
struct PanelSnapshot {
    RhythmPattern pattern;
    std::vector<int> rows;
    std::string text2;
    // Compares member by member, so a difference in the pattern, in any stored row value or in
    // Text2 makes two snapshots unequal.
    bool operator==(const PanelSnapshot&) const = default;
};

PanelSnapshot snapshot(RhythmFixture& f) {
    PanelSnapshot s{f.rhythm().panelPattern(), {}, f.rhythm().Text2.text};
    // Goes one row past the sixteen that play and includes slots 3 and 4, which belong to no panel
    // track, so a stray write there shows up too.
    for (int r = 0; r <= 16; ++r)
        for (int slot = 0; slot < 5; ++slot) {
            const DrumSlot& d = f.form.s.drumStepTable.at(r, slot);
            s.rows.insert(s.rows.end(), {d.on, d.note, d.velocity, d.message});
        }
    return s;
}

TEST(RhythmFile, TheLineHoldsTheHeaderInHexThenTheStepsThenTheTitle) {
    RhythmPattern p =
        patternOf(5, 0, 1, 3, 7, "*---*---*---*---", "--*---*---*---*-", "*-*-*-*-*-*-*-*-*");
    p.title = "节奏一.bin";
    const auto line = formatRhythmLine(p);
    ASSERT_TRUE(line);
    // Five two-digit hex groups hold the volume position 05, the time signature 00 and the drums
    // 01, 03 and 07; the last two characters are reserved and written as 00.
    EXPECT_EQ(line->substr(0, 12), "050001030700");
    EXPECT_EQ(line->substr(12, 49),
              "*---*---*---*---"
              "--*---*---*---*-"
              "*-*-*-*-*-*-*-*-*");
    // The title has 7 characters, so 9 blanks fill its field of 16.
    EXPECT_EQ(line->substr(61), "节奏一.bin" + std::string(9, ' '));
    EXPECT_EQ(characters(*line), 77);
    // Two-digit groups in upper case, a single digit with a leading zero.
    EXPECT_EQ(formatRhythmLine(patternOf(7, 2, 46, 10, 0, ""))->substr(0, 12), "07022E0A0000");

    // On disk: GB18030 ("节" is BD DA) and CR LF.
    TempFolder tmp;
    std::string error;
    ASSERT_TRUE(writeRhythmFile(tmp.path() + "a.bin", p, error)) << error;
    const std::string bytes = slurp(tmp.path() + "a.bin");
    // Header and steps are plain ASCII, so the title starts at byte 61 as well as at character 61.
    EXPECT_EQ(bytes.substr(61, 2), "\xBD\xDA");
    EXPECT_EQ(bytes.size(), 77u + 3u + 2u);  // three Chinese characters take two bytes each
    EXPECT_EQ(decodeTextFile(bytes), *line + "\r\n");
}

TEST(RhythmFile, TitlesAreTrimmedThenFilledOrCutToSixteenCharacters) {
    // Only outer blanks are trimmed; the one inside "慢摇 节奏.bin" stays, and its 9 characters get 7
    // blanks. The long Chinese name has 16 characters before ".bin", so the cut removes exactly
    // the extension.
    const std::pair<std::string, std::string> cases[] = {
        {"a.bin", "a.bin           "},
        {"  慢摇 节奏.bin  ", "慢摇 节奏.bin       "},
        {"exactly-16-chars", "exactly-16-chars"},
        {"a-name-longer-than-16.bin", "a-name-longer-th"},
        {"这是一个非常非常长的节奏文件名称.bin", "这是一个非常非常长的节奏文件名称"},
        {"", "                "},
        {"   ", "                "},
    };
    for (const auto& [name, field] : cases) {
        EXPECT_EQ(rhythmTitleField(name), field) << name;
        RhythmPattern p = patternOf(5, 0, 1, 3, 7, "*");
        p.title = name;
        EXPECT_EQ(characters(*formatRhythmLine(p)), 77) << name;
    }
}

TEST(RhythmFile, TheParserReadsHeaderAndStepsAndLooksAtNothingElse) {
    // The groups read as volume 7, time signature 1 and drums 2, 10 (0A) and 46 (2E).
    const std::string line =
        "0701020A2E00"
        "*-*-------------"
        "-*--------------"
        "*--------------**"
        "title";
    const auto p = parseRhythmText(line);
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, patternOf(7, 1, 2, 10, 46, "*-*", "-*", "*--------------**"));
    // The reserved characters, lower-case digits and what follows the steps change nothing.
    for (const std::string& other :
         {std::string("0701020a2e中x") + line.substr(12, 49) + "another title, 2",
          line.substr(0, 61) + "\r\nsecond line"})
        EXPECT_EQ(parseRhythmText(other), p) << other;
}

TEST(RhythmFile, AnyStepCellOtherThanAStarReadsAsOff) {
    // "★" takes three bytes in UTF-8 but fills one cell, so the parser has to step through
    // characters.
    for (const std::string cell : {"-", "x", " ", "+", "0", "★", "\t", "*"}) {
        std::string line = "050001030700";
        for (int i = 0; i < 49; ++i) line += cell;
        // The 49 cells end at character 61, and a line needs at least 62 to be accepted, whatever
        // the last one is.
        line += "!";
        const auto p = parseRhythmText(line);
        ASSERT_TRUE(p) << cell;
        const bool on = cell == "*";
        for (bool s : p->stepsA) EXPECT_EQ(s, on) << cell;
        for (bool s : p->stepsB) EXPECT_EQ(s, on) << cell;
        for (bool s : p->stepsC) EXPECT_EQ(s, on) << cell;
    }
}

TEST(RhythmFile, SixtyOneCharactersAreRefusedAndSixtyTwoAccepted) {
    RhythmFixture f;
    const std::string header = "050001030700";
    const std::string steps =
        "*---*---*---*---"
        "----------------"
        "-----------------";
    // Taken before any file is opened, so both refusals are measured against the panel's starting
    // state.
    const PanelSnapshot before = snapshot(f);

    f.open(header + steps);  // 61 characters
    expectOpenErrorBox(f.dialogs);
    EXPECT_EQ(snapshot(f), before);
    // Characters, not bytes: 61 with a Chinese one among them (63 bytes) is still short.
    f.dialogs.boxes.clear();
    // 12 + 48 + 1 characters make 61, although the text takes 63 bytes; a check on bytes would
    // accept it.
    f.open(header + steps.substr(0, 48) + "中");
    expectOpenErrorBox(f.dialogs);
    EXPECT_EQ(snapshot(f), before);

    f.dialogs.boxes.clear();
    f.open(header + steps + " ");  // 62: no title at all
    EXPECT_TRUE(f.dialogs.boxes.empty());
    EXPECT_EQ(f.rhythm().panelPattern(), patternOf(5, 0, 1, 3, 7, "*---*---*---*---"));
    EXPECT_EQ(f.rhythm().LblInst[0].text, "低音鼓");
    EXPECT_EQ(f.form.s.drumStepTable.at(4, 0).on, -1);
}

TEST(RhythmFile, LoadingSetsThePanelAsTheUserWouldAndRebuildsTheRows) {
    RhythmFixture f;
    // Rows 3 and 4 played by someone else (the music editor) are put back to silence.
    f.form.s.drumStepTable.at(0, 3).on = -1;
    f.form.s.drumStepTable.at(5, 4).on = -1;
    f.open(patternOf(2, 1, 0, 41, 17, "*-----*-----****", "--*", "----*-----------*"));
    auto& r = f.rhythm();
    EXPECT_EQ(r.VsbVol.text, "70");
    EXPECT_TRUE(r.Option1[1].value);
    EXPECT_FALSE(r.Option1[0].value);
    // The file's time signature 1 is 3/4, so row 11 becomes the last one played and the boxes 12
    // to 15 are hidden.
    EXPECT_EQ(f.form.s.lastDrumStep, 11);
    EXPECT_EQ(r.LblInst[1].text, "木鱼-高音");
    EXPECT_EQ(r.LblInst[2].text, "中国铜钹");
    for (int i = 12; i <= 15; ++i) EXPECT_FALSE(r.BZA[i].visible);
    EXPECT_EQ(r.BZA[12].value, 1);  // kept, though 3/4 does not play it
    const auto& t = f.form.s.drumStepTable;
    EXPECT_EQ(t.at(0, 0).message, drumMessage(35, 70));
    // Track B has no tick in row 11, yet the slot holds the full message: drum and volume are
    // filled in for unticked rows too.
    EXPECT_EQ(t.at(11, 1).message, drumMessage(76, 70));
    EXPECT_EQ(t.at(11, 2).velocity, 70);
    EXPECT_EQ(t.at(6, 0).on, -1);
    EXPECT_EQ(t.at(2, 1).on, -1);
    EXPECT_EQ(t.at(4, 2).on, -1);
    // 0 marks a box that is not ticked, against the -1 of the ticked ones above.
    EXPECT_EQ(t.at(1, 0).on, 0);
    EXPECT_EQ(t.at(0, 3).on, 0);
    EXPECT_EQ(t.at(5, 4).on, 0);
}

TEST(RhythmFile, TrackCStepSixteenIsKeptAndNeverSounds) {
    for (int meter : {0, 1, 2}) {
        RhythmFixture f;
        SCOPED_TRACE(meter);
        // Track C has 17 cells but a bar has at most 16 steps. Here just the last cell is ticked,
        // so a single hit of its drum would show that it was played.
        f.putFile("c16.bin",
                  *formatRhythmLine(patternOf(5, meter, 1, 3, 17, "*", "", "----------------*")) +
                      "\r\n");
        // Moving over Text2 reads the folder into File1; without it the new file would not be in
        // the list and position 0 would not lead to it.
        f.rhythm().Text2.onMouseMove();
        f.rhythm().File1.choose(0);
        EXPECT_EQ(f.rhythm().BZC[16].value, 1);
        f.takeSent();
        f.startRhythm();
        f.wait(3 * 16 * 428);
        const auto hits = f.drumHits();
        // Without this an empty list would let the loop below pass without checking anything.
        ASSERT_FALSE(hits.empty());
        for (const Hit& h : hits) EXPECT_EQ(h.note, 36) << h;
        // Saved again, the tick is still there.
        f.dialogs.queueAnswer(f.records() + "again.bin");
        f.rhythm().Cmdcill.userClick();
        // Byte 60 is 12 + 16 + 16 + 16, the seventeenth cell of track C.
        EXPECT_EQ(slurp(f.records() + "again.bin").substr(60, 1), "*");
    }
}

TEST(RhythmFile, ResavingALoadedFileReproducesItsFirst61Characters) {
    // Each file's line, and the first 61 characters a save of it writes.
    const std::string steps =
        "*-*-------------"
        "**************--"
        "-*--------------*";
    const std::string folk =
        "*---*---*---*-*-"
        "*-***-***-***-**"
        "--*---*---*---*--";
    const std::pair<std::string, std::string> cases[] = {
        {"0701020A2E00" + steps + "我的节奏.bin    ", "0701020A2E00" + steps},
        {"040000291100" + folk + "08民乐.bin", "040000291100" + folk},
        // Reserved characters are written as "00"; cells that are no star as "-".
        {"050001030799" + std::string(49, '0') + "t", "050001030700" + kSteps49},
    };
    for (const auto& [line, expected] : cases) {
        RhythmFixture f;
        SCOPED_TRACE(line);
        // The file goes to disk in GB18030, so the Chinese titles pass through decoding on load
        // and encoding on save.
        f.putFile("x.bin", utf8ToGb18030(line) + "\r\n");
        f.rhythm().Text2.onMouseMove();
        f.rhythm().File1.choose(0);
        ASSERT_TRUE(f.dialogs.boxes.empty());
        // The answer has to be queued before the click, because the save dialog is asked for
        // during it.
        f.dialogs.queueAnswer(f.records() + "y.bin");
        f.rhythm().Cmdcill.userClick();
        const std::string saved = decodeTextFile(slurp(f.records() + "y.bin"));
        // Just 61 characters are compared, since the title of the saved line comes from the new
        // file name y.bin.
        EXPECT_EQ(firstCharacters(saved, 61), expected);
        EXPECT_EQ(saved.substr(saved.size() - 2), "\r\n");
        // 77 characters of the line and the CR LF.
        EXPECT_EQ(characters(saved), 79);
    }
}

TEST(RhythmSave, TheSaveDialogWritesThePanelAndTheChosenPathIsRemembered) {
    RhythmFixture f;
    auto& r = f.rhythm();
    EXPECT_EQ(r.Cmdcill.caption, "保 存");
    r.LblInst[0].choose(1);
    r.LblInst[1].choose(3);
    r.LblInst[2].choose(7);
    r.BZA[0].userClick();
    r.BZC[16].userClick();
    // The blanks before the name stay part of the path but are trimmed from the title written into
    // the file.
    const std::string path = f.records() + "  我的节奏.bin";
    f.dialogs.queueAnswer(path);
    r.Cmdcill.userClick();

    ASSERT_EQ(f.dialogs.fileRequests.size(), 1u);
    const FileDialogRequest& q = f.dialogs.fileRequests[0];
    EXPECT_EQ(q.filter, "节奏bin|*.bin");
    EXPECT_EQ(q.initialDir, f.folder.path() + "演奏记录/");
    EXPECT_TRUE(q.save);
    EXPECT_TRUE(f.dialogs.boxes.empty());
    // One star, 47 dashes and one star are the 49 cells: box 0 of track A and box 16 of track C.
    // The title's 8 characters get 8 blanks.
    EXPECT_EQ(decodeTextFile(slurp(path)), "050001030700*" + std::string(15 + 16 + 16, '-') +
                                               "*我的节奏.bin" + std::string(8, ' ') + "\r\n");
    EXPECT_EQ(f.form.s.rememberedFile, path);

    // Cancelled: nothing written, nothing said, the remembered file kept.
    r.BZA[1].userClick();
    f.dialogs.queueAnswer(std::nullopt);
    r.Cmdcill.userClick();
    EXPECT_EQ(f.dialogs.fileRequests.size(), 2u);
    EXPECT_TRUE(f.dialogs.boxes.empty());
    EXPECT_EQ(slurp(path).substr(12, 2), "*-");
    EXPECT_EQ(f.form.s.rememberedFile, path);
}

TEST(RhythmSave, APatternTheFileCannotHoldIsRefusedBeforeANameIsAsked) {
    // At start no drum is chosen; a typed volume is no position of the list.
    RhythmFixture f;
    auto& r = f.rhythm();
    r.BZA[0].userClick();
    const std::string path = f.records() + "x.bin";
    // Queued once for three saves: the two refused ones must not use it up, and the last one then
    // writes to this path.
    f.dialogs.queueAnswer(path);
    r.Cmdcill.userClick();
    expectOpenErrorBox(f.dialogs);
    EXPECT_TRUE(f.dialogs.fileRequests.empty());
    EXPECT_FALSE(fs::exists(path));

    for (int k = 0; k < 3; ++k) r.LblInst[k].choose(k);
    // 95 is a valid velocity for playing, but the file stores a position in the volume list and 95
    // has none.
    r.VsbVol.type("95");
    f.dialogs.boxes.clear();
    r.Cmdcill.userClick();
    expectOpenErrorBox(f.dialogs);
    EXPECT_TRUE(f.dialogs.fileRequests.empty());
    EXPECT_EQ(f.form.s.rememberedFile, "");

    r.VsbVol.type("90");  // a text of the list is its position
    f.dialogs.boxes.clear();
    r.Cmdcill.userClick();
    EXPECT_TRUE(f.dialogs.boxes.empty());
    // 90 is position 4, the time signature is 0 and the drums are the positions 0, 1 and 2 chosen
    // above.
    EXPECT_EQ(slurp(path).substr(0, 12), "040000010200");
}

TEST(RhythmSave, AFailedWriteIsReportedAndLeavesNoFile) {
    RhythmFixture f;
    auto& r = f.rhythm();
    for (int k = 0; k < 3; ++k) r.LblInst[k].choose(1);
    // The folder in this path does not exist, so the file cannot be created there.
    const std::string path = f.records() + "missing folder/x.bin";
    f.dialogs.queueAnswer(path);
    r.Cmdcill.userClick();
    ASSERT_EQ(f.dialogs.boxes.size(), 1u);
    EXPECT_EQ(f.dialogs.boxes[0].icon, BoxIcon::Warning);
    EXPECT_NE(f.dialogs.boxes[0].text.find(path), std::string::npos);
    EXPECT_FALSE(fs::exists(path));
    // A path is remembered only after a write that succeeded.
    EXPECT_EQ(f.form.s.rememberedFile, "");
}

TEST(RhythmList, ShowsOverText2InNameOrderAndHidesOverThePanel) {
    RhythmFixture f;
    auto& list = f.rhythm().File1;
    EXPECT_FALSE(list.visible);
    // The list takes the extension in either case and leaves out c.txt; the folder sub.bin made
    // below must not appear either, in spite of its name.
    for (const char* name : {"b.bin", "A.BIN", "c.txt", "中.bin"}) f.putFile(name, "x");
    fs::create_directories(f.records() + "sub.bin");
    f.rhythm().Text2.onMouseMove();
    EXPECT_TRUE(list.visible);
    EXPECT_EQ(list.items, (std::vector<std::string>{"A.BIN", "b.bin", "中.bin"}));
    f.form.shell.Jiezhou[2].onMouseMove();
    EXPECT_FALSE(list.visible);
}

TEST(RhythmList, ClickingAnEntryLoadsItsFirstLineUpToAComma) {
    RhythmFixture f;
    const std::string good = *formatRhythmLine(patternOf(5, 2, 1, 3, 7, "*-*"));
    f.putFile("a.bin", good + "\r\n");
    // A comma in the title ends the read after the steps; one among the steps ends it early.
    f.putFile("b.bin", good.substr(0, 64) + "," + good.substr(65) + "\r\n");
    // Here the comma stands among the steps of track B, and the 30 characters before it are too
    // few.
    f.putFile("c.bin", good.substr(0, 30) + "," + good.substr(31) + "\r\n");
    auto& r = f.rhythm();
    r.Text2.onMouseMove();

    r.File1.choose(1);
    // The number before the star is the list position counted from 1.
    EXPECT_EQ(r.Text2.text, "2★b.bin");
    EXPECT_FALSE(r.File1.visible);
    EXPECT_TRUE(f.dialogs.boxes.empty());
    EXPECT_EQ(r.panelPattern(), patternOf(5, 2, 1, 3, 7, "*-*"));
    EXPECT_EQ(r.patternText, good.substr(0, 64));

    r.Text2.onMouseMove();
    r.File1.choose(2);
    // Text2 names the chosen entry even when its content is refused; the pattern is still that of
    // b.bin.
    EXPECT_EQ(r.Text2.text, "3★c.bin");
    EXPECT_FALSE(r.File1.visible);
    expectOpenErrorBox(f.dialogs);
    EXPECT_EQ(r.panelPattern(), patternOf(5, 2, 1, 3, 7, "*-*"));

    // The score's rhythm choice reads the whole file: the comma is one more step cell.
    f.dialogs.boxes.clear();
    // The cell replaced by the comma was a dash and a comma reads as off too, so the same file is
    // accepted when read whole.
    EXPECT_TRUE(r.loadRhythm(2));
    EXPECT_TRUE(f.dialogs.boxes.empty());
    EXPECT_EQ(r.File1.position, 2);
    EXPECT_EQ(r.Text2.text, "3★c.bin");
    // The list has positions 0 to 2. Outside them loadRhythm returns false, keeps the selection
    // and shows no box.
    EXPECT_FALSE(r.loadRhythm(3));
    EXPECT_FALSE(r.loadRhythm(-1));
    EXPECT_EQ(r.File1.position, 2);
    EXPECT_TRUE(f.dialogs.boxes.empty());
}

TEST(RhythmList, StartUpLoadsTheWholeFirstFileWithoutSelectingIt) {
    FormFixture f;
    const std::string line = *formatRhythmLine(patternOf(3, 0, 0, 4, 11, "*---*", "--*"));
    // b.bin is too short to load. It comes second in name order, so a box at start would mean that
    // the wrong file was read.
    std::ofstream(f.folder.path() + "演奏记录/b.bin", std::ios::binary) << "short\r\n";
    std::ofstream(f.folder.path() + "演奏记录/a.bin", std::ios::binary)
        << line.substr(0, 20) << "," << line.substr(21) << "\r\nmore";
    f.start();
    auto& r = f.form.rhythm;
    EXPECT_TRUE(f.dialogs.boxes.empty());
    EXPECT_EQ(r.Text2.text, "1★a.bin");
    // No entry is selected, although Text2 already names the file as number 1.
    EXPECT_EQ(r.File1.position, -1);
    EXPECT_EQ(r.panelPattern(), patternOf(3, 0, 0, 4, 11, "*---*", "--*"));
    EXPECT_EQ(r.patternText, line.substr(0, 20) + "," + line.substr(21) + "\r\nmore");
}

TEST(RhythmFileBadInput, IsRefusedWithTheMessageAndTheFileIsNeverRewritten) {
    const std::string steps = std::string(16, '*') + std::string(16, '-') + std::string(17, '*');
    std::string binary;
    for (int i = 0; i < 200; ++i) binary += char((i * 37 + 11) % 256);
    // The limits are checked just past their ends: volume 08, time signature 03 and drum 2F, where
    // 07, 02 and 2E are still accepted elsewhere in these tests. A blank, a sign or a full-width
    // digit in a group must not be taken for a number.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"short line", "0500010307\r\n"},
        {"no line break, short", "050001030700" + steps.substr(0, 30)},
        {"hex digit out of range", "0G0001030700" + steps + "\r\n"},
        {"blank in a group", "05 001030700" + steps + "\r\n"},
        {"sign in a group", "05-101030700" + steps + "\r\n"},
        {"volume past the list", "080001030700" + steps + "\r\n"},
        {"volume far past the list", "FF0001030700" + steps + "\r\n"},
        {"time signature past the list", "050301030700" + steps + "\r\n"},
        {"time signature in hex", "050A01030700" + steps + "\r\n"},
        {"drum past the list", "0500012F0700" + steps + "\r\n"},
        {"binary bytes", binary},
        {"binary header", std::string("\0\0\0\0\0\0\0\0\0\0\0\0", 12) + steps + "\r\n"},
        {"full-width digits", utf8ToGb18030("０５0001030700" + steps + "\r\n")},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        RhythmFixture f;
        // A pattern unlike the starting one is loaded first, so both a reset and a half-applied
        // file would show in the snapshot.
        f.open(*formatRhythmLine(patternOf(3, 2, 5, 6, 7, "**", "-*", "--*")));
        const std::string path = f.putFile("bad.bin", bytes);
        const auto date = fs::last_write_time(path);
        const PanelSnapshot before = snapshot(f);
        // Through the list (first line) and as a score's choice (whole file).
        f.rhythm().Text2.onMouseMove();
        f.rhythm().File1.choose(0);
        expectOpenErrorBox(f.dialogs);
        f.dialogs.boxes.clear();
        // true means that the position names an entry, not that its content could be used.
        EXPECT_TRUE(f.rhythm().loadRhythm(0));
        expectOpenErrorBox(f.dialogs);
        PanelSnapshot after = snapshot(f);
        EXPECT_EQ(after.text2, "1★bad.bin");
        // Text2 is the one difference allowed, so it is put back before the whole snapshots are
        // compared.
        after.text2 = before.text2;
        EXPECT_EQ(after, before);
        EXPECT_EQ(slurp(path), bytes);
        EXPECT_EQ(fs::last_write_time(path), date);
        // bad.bin is the only entry in the folder, so no copy or temporary file was left beside
        // it.
        EXPECT_EQ(std::distance(fs::directory_iterator(f.records()), fs::directory_iterator()), 1);
    }
}

TEST(RhythmFileBadInput, AGoodLineWithoutALineBreakOrWithJunkAfterItLoads) {
    const std::string line = *formatRhythmLine(patternOf(6, 0, 1, 3, 7, "*-*-"));
    for (const std::string& bytes :
         {line, line + std::string("\0\xFF\xFE", 3), line.substr(0, 62), line + "\n\n\n"}) {
        RhythmFixture f;
        f.putFile("ok.bin", bytes);
        f.rhythm().Text2.onMouseMove();
        f.rhythm().File1.choose(0);
        EXPECT_TRUE(f.dialogs.boxes.empty());
        EXPECT_EQ(f.rhythm().panelPattern(), patternOf(6, 0, 1, 3, 7, "*-*-"));
    }
}

TEST(RhythmFileBadInput, AFileThatVanishedFromTheListIsRefused) {
    RhythmFixture f;
    const std::string path =
        f.putFile("gone.bin", *formatRhythmLine(patternOf(6, 0, 1, 3, 7, "*")));
    f.rhythm().Text2.onMouseMove();
    // The list was filled before the removal, so its entry now points at nothing.
    fs::remove(path);
    f.rhythm().File1.choose(0);
    expectOpenErrorBox(f.dialogs);
    // The failed read must not create an empty file in its place.
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace lumor::test
