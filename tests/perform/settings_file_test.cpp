/*
 * Checks how lumor.ini is written, read, rejected and saved, down to its bytes. The file has 53
 * lines: 36 instrument numbers, 10 drum numbers, 6 effect names in GB18030 and the release-mutes
 * value. settingsBytes builds such a file and withLine changes one line of it; the bytes go into
 * the fixture's folder before start, because start is what reads them. Tests then look at the
 * dialogs, the exit status and the loaded fields, or call parseSettingsFile directly. A second
 * fixture stands for a fresh start and needs the bytes copied into its own folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/form_fixture.h"

namespace lumor::test {
namespace {

namespace fs = std::filesystem;

// The default assignments: F1..F12 voices 1..3, keypad 0..9, the six effect names.
const int kPresets[36] = {3,  89, 0,  24, 44, 0,  74, 75, 0, 22, 44, 0, 81,  86, 25, 19, 44, 102,
                          50, 10, 55, 61, 67, 92, 45, 0,  0, 65, 79, 0, 108, 26, 55, 41, 10, 90};
// Drum n sounds note 35 + n, so 3 gives 38; the highest accepted number, 46, gives 81.
const int kDrums[10] = {3, 1, 22, 17, 4, 23, 39, 17, 18, 25};
// The space at the end of the last name is part of the data and has to survive reading and saving.
const char* const kEffects[6] = {"拍手1.wav",     "雷声3.WAV", "锣2.wav",
                                 "民族笛子3.wav", "涨潮.wav",  "钟声.wav "};
// The same names as GB18030 bytes (the digits too, as \x escapes).
const char* const kEffectsGb[6] = {
    "\xC5\xC4\xCA\xD6\x31.wav", "\xC0\xD7\xC9\xF9\x33.WAV",
    "\xC2\xE0\x32.wav",         "\xC3\xF1\xD7\xE5\xB5\xD1\xD7\xD3\x33.wav",
    "\xD5\xC7\xB3\xB1.wav",     "\xD6\xD3\xC9\xF9.wav "};

// AsDefault is the text of the generated default file: no space before the first number and an
// extra empty line at the end. AsWritten is what saving produces. Both hold the same values.
enum class Spacing { AsDefault, AsWritten };

// The 53 lines of a settings file with the default values, as bytes.
std::string settingsBytes(Spacing spacing, const char* const* names = kEffectsGb) {
    // A number gets one space on either side and a CR LF, whatever its width.
    const auto number = [](int n) { return " " + std::to_string(n) + " \r\n"; };
    std::string out;
    for (int j = 0; j < 36; ++j)
        out += (spacing == Spacing::AsDefault && j == 0) ? std::to_string(kPresets[j]) + " \r\n"
                                                         : number(kPresets[j]);
    for (int d : kDrums) out += number(d);
    // Names get no padding, because spaces in a name line are read as part of the name.
    for (int k = 0; k < 6; ++k) out += std::string(names[k]) + "\r\n";
    out += spacing == Spacing::AsDefault ? "0\r\n\r\n" : " 0 \r\n";
    return out;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void put(const std::string& path, const std::string& bytes) {
    // The stream is a temporary, so the file is flushed and closed when this statement ends and
    // can be read straight afterwards.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The file with line `index` (0-based) replaced.
std::string withLine(std::string bytes, int index, const std::string& line) {
    size_t b = 0;
    // Steps over one line feed per skipped line, so index 0 leaves b at 0. The bytes need CR LF
    // line ends and more than index lines.
    for (int i = 0; i < index; ++i) b = bytes.find('\n', b) + 1;
    const size_t e = bytes.find("\r\n", b);
    // Only the text before the CR LF is replaced; the line end stays, so the new text must not
    // bring one.
    return bytes.replace(b, e - b, line);
}

std::string ini(const FormFixture& f) { return f.folder.path() + "lumor.ini"; }
std::string bad(const FormFixture& f) { return f.folder.path() + "lumor.ini.bad"; }

TEST(SettingsFile, DefaultFileIsTheDefaultTextByteForByte) {
    TempFolder tmp;
    ShortcutsPart::createDefaultSettingsFileIfMissing(tmp.path());
    EXPECT_EQ(slurp(tmp.path() + "lumor.ini"), settingsBytes(Spacing::AsDefault));

    put(tmp.path() + "lumor.ini", "mine");
    ShortcutsPart::createDefaultSettingsFileIfMissing(tmp.path());
    EXPECT_EQ(slurp(tmp.path() + "lumor.ini"), "mine");
    EXPECT_TRUE(ShortcutsPart::writeDefaultSettingsFile(tmp.path()));
    EXPECT_EQ(slurp(tmp.path() + "lumor.ini"), settingsBytes(Spacing::AsDefault));
}

TEST(SettingsFile, StartReadsTheDefaultsAndSavingWritesThemBackSpaced) {
    FormFixture f;
    ShortcutsPart::createDefaultSettingsFileIfMissing(f.folder.path());
    f.start();
    const auto& sc = f.form.shortcuts;
    // Rows and columns count from 1: j = 4 lands in [4 / 3 + 1][4 % 3 + 1] = [2][2] and must be
    // 44.
    for (int j = 0; j < 36; ++j)
        EXPECT_EQ(sc.instrumentPresets[size_t(j / 3 + 1)][size_t(j % 3 + 1)], kPresets[j]);
    EXPECT_EQ(sc.instrumentPresets[13], (std::array<int, 4>{0, 0, 0, 0}));
    for (int d = 0; d < 10; ++d) {
        EXPECT_EQ(sc.keypadDrums[size_t(d)], kDrums[d]);
        // Rebuilt from the file: velocity 100, whatever the rhythm volume.
        EXPECT_EQ(f.form.s.drumStepTable.at(d, kKeypadDrumSlot).message,
                  drumMessage(35 + kDrums[d], 100));
    }
    for (int k = 0; k < 6; ++k) EXPECT_EQ(sc.effectFiles[size_t(k)], kEffects[k]);
    EXPECT_EQ(f.form.live.Check1.value, 0);

    f.form.shortcuts.BCSZ.userClick();
    // The values are unchanged, but the bytes aren't those of the default file: saving pads the
    // first number and ends without the empty line.
    EXPECT_EQ(slurp(ini(f)), settingsBytes(Spacing::AsWritten));
    EXPECT_EQ(f.form.shell.FJWZ.caption, "成功保存本次设置");
    EXPECT_TRUE(f.dialogs.boxes.empty());
}

TEST(SettingsFile, AMissingFileReadsNothing) {
    FormFixture f;
    // Set before start so that a read which cleared or replaced the names would show.
    f.form.shortcuts.effectFiles[2] = "kept.wav";
    f.start();
    EXPECT_TRUE(f.dialogs.boxes.empty());
    // -1 means that no exit was requested; 0 is what the recovery leaves.
    EXPECT_EQ(f.app.exitStatus, -1);
    EXPECT_EQ(f.form.shortcuts.effectFiles[2], "kept.wav");
    EXPECT_FALSE(fs::exists(ini(f)));
}

TEST(SettingsFile, AnUnreadableFileIsReplacedByTheDefaultAndTheProgramEnds) {
    const std::string good = settingsBytes(Spacing::AsWritten);
    std::string binary;
    // 7 and 256 share no factor, so i * 7 % 256 runs through all 256 byte values, zero and line
    // ends included.
    for (int i = 0; i < 4000; ++i) binary += char(i * 7 % 256);
    std::string highBytes;
    // Sixty lines are more than 53, so this file isn't refused merely for being short.
    for (int i = 0; i < 60; ++i) highBytes += "\x81\xFF\xFE\x80\x9A\r\n";
    // Indexes 0 to 35 are instruments (0 to 128), 36 to 45 drums (up to 46) and 52 the
    // release-mutes value (0 or 1). The last case starts with a complete valid file, so the 2 MiB
    // after it are what gets it refused.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"52 lines", good.substr(0, good.rfind(" 0 \r\n"))},
        {"text in a number line", withLine(good, 4, "abc")},
        {"a number followed by text", withLine(good, 4, " 3x ")},
        {"an empty number line", withLine(good, 39, "")},
        {"a fraction that rounds past its list", withLine(good, 0, " 128.6 ")},
        {"two decimal points", withLine(good, 0, " 1.2.3 ")},
        {"instrument 129", withLine(good, 1, " 129 ")},
        {"instrument -1", withLine(good, 2, " -1 ")},
        {"a number past 16 bits", withLine(good, 3, " 99999999999 ")},
        {"drum 47", withLine(good, 36, " 47 ")},
        {"release-mutes 2 (only the last line is wrong)", withLine(good, 52, " 2 ")},
        {"binary bytes", binary},
        {"bytes that are no text", highBytes},
        {"far too large", good + std::string(2 << 20, 'x')},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        FormFixture f;
        put(ini(f), bytes);
        f.start();
        expectSettingsRecoveryBox(f.dialogs);
        EXPECT_EQ(slurp(ini(f)), settingsBytes(Spacing::AsDefault));
        // The user's file is kept beside it, byte for byte.
        EXPECT_EQ(slurp(bad(f)), bytes);
        EXPECT_EQ(f.app.exitStatus, 0);
        // Nothing was taken from the file before the error was found.
        EXPECT_EQ(f.form.shortcuts.instrumentPresets[1], (std::array<int, 4>{0, 0, 0, 0}));
        EXPECT_EQ(f.form.shortcuts.keypadDrums[0], 0);
        EXPECT_EQ(f.form.shortcuts.effectFiles[0], "");
    }
}

TEST(SettingsFile, NamesAreReadAsGb18030UnlessTheFileBeginsWithAByteOrderMark) {
    const std::string gb = settingsBytes(Spacing::AsWritten);
    const std::string utf8 = settingsBytes(Spacing::AsWritten, kEffects);
    const std::string longName(200000, 'a');
    struct Case {
        const char* what;
        std::string bytes;
        // Effect slot n is the line at index 46 + n, so index 50 is slot 4.
        int slot;
        std::string name;
    };
    const Case cases[] = {
        {"GB18030", gb, 5, "钟声.wav "},
        // UTF-8 without the mark is not guessed: its bytes are read as GB18030.
        {"UTF-8 without a byte-order mark", utf8, 3, "姘戞棌绗涘瓙3.wav"},
        {"GB18030 bytes that are valid UTF-8 as well", withLine(gb, 50, "\xC3\xA8.wav"), 4,
         "猫.wav"},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + utf8, 0, "拍手1.wav"},
        {"LF line ends",
         [&] {
             std::string s;
             for (char c : gb)
                 if (c != '\r') s += c;
             return s;
         }(),
         5, "钟声.wav "},
        {"no line end after the last line", gb.substr(0, gb.size() - 2), 1, "雷声3.WAV"},
        {"spaces around a name", withLine(gb, 46, "  \xD6\xD3  "), 0, "  钟  "},
        {"an undecodable byte in a name", withLine(gb, 47, "x\xFF.wav"), 1, "x\xEF\xBF\xBD.wav"},
        {"an empty name", withLine(gb, 48, ""), 2, ""},
        {"a very long name", withLine(gb, 49, longName), 3, longName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FormFixture f;
        put(ini(f), c.bytes);
        f.start();
        // No recovery box also means that the first number was read although, in one case, the
        // byte-order mark stands right before it.
        EXPECT_TRUE(f.dialogs.boxes.empty());
        EXPECT_EQ(f.form.shortcuts.effectFiles[size_t(c.slot)], c.name);
        EXPECT_EQ(f.form.shortcuts.instrumentPresets[12][3], 90);
        f.form.shortcuts.YXBF(c.slot);  // a name with no file plays nothing
        EXPECT_TRUE(f.effects.played.empty());
    }
}

TEST(SettingsFile, AssignmentsRoundTripThroughSaveAndRead) {
    FormFixture a;
    ShortcutsPart::createDefaultSettingsFileIfMissing(a.folder.path());
    put(a.folder.path() + "音效/中文 名.wav", "RIFF");
    a.start();
    auto& sc = a.form.shortcuts;
    // Option3 numbers the keys in three runs: 0 to 11 are F1 to F12, 12 to 21 the keypad digits 0
    // to 9 and 22 to 27 the effect keys. YQSZ[0] to YQSZ[2] set the three instruments of the
    // selected F key, and YQSZ[3] the drum of the selected digit.
    sc.Option3[4].userClick();  // F5
    sc.YQSZ[0].choose(7);
    sc.YQSZ[2].choose(128);
    sc.Option3[11].userClick();  // F12
    sc.YQSZ[1].choose(0);
    sc.Option3[12 + 9].userClick();
    sc.YQSZ[3].choose(46);
    sc.Option3[12 + 0].userClick();
    sc.YQSZ[3].choose(0);
    sc.Option3[22 + 3].userClick();  // Delete
    // The file put into the folder above is item 0 of the list.
    sc.File2.choose(0);
    a.form.live.Check1.setValue(1);
    sc.BCSZ.userClick();
    ASSERT_EQ(a.form.shell.FJWZ.caption, "成功保存本次设置");
    // F5 started as 81, 86, 25; voice 2 wasn't touched and keeps 86.
    EXPECT_EQ(sc.instrumentPresets[5], (std::array<int, 4>{0, 7, 86, 128}));
    EXPECT_EQ(sc.effectFiles[3], "中文 名.wav");

    FormFixture b;
    put(ini(b), slurp(ini(a)));
    b.start();
    const auto& rb = b.form.shortcuts;
    EXPECT_TRUE(b.dialogs.boxes.empty());
    EXPECT_EQ(rb.instrumentPresets, sc.instrumentPresets);
    EXPECT_EQ(rb.keypadDrums, sc.keypadDrums);
    EXPECT_EQ(rb.keypadDrums[9], 46);
    EXPECT_EQ(rb.effectFiles, sc.effectFiles);
    EXPECT_EQ(b.form.live.Check1.value, 1);
    EXPECT_EQ(b.form.s.drumStepTable.at(9, kKeypadDrumSlot).message, drumMessage(81, 100));
}

TEST(SettingsFile, ALineEndInANameCannotShiftTheLinesAfterIt) {
    SettingsValues values;
    // These tables count from 0: presets[11][2] is F12's third instrument, which the form keeps at
    // instrumentPresets[12][3].
    values.presets[11][2] = 90;
    values.effects[0] = "a\nb.wav";
    values.releaseMutes = 1;
    const SettingsValues back = parseSettingsFile(settingsFileBytes(values));
    EXPECT_EQ(back.effects[0], "ab.wav");
    EXPECT_EQ(back.presets[11][2], 90);
    EXPECT_EQ(back.releaseMutes, 1);
}

TEST(SettingsFile, ASaveThatCannotWriteSaysWhyAndKeepsTheSettings) {
    enum class Setup { TargetIsAFolder, FolderIsReadOnly };
    for (Setup setup : {Setup::TargetIsAFolder, Setup::FolderIsReadOnly}) {
        // Permissions do not stop the superuser.
        if (setup == Setup::FolderIsReadOnly && geteuid() == 0) continue;
        SCOPED_TRACE(int(setup));
        FormFixture f;
        ShortcutsPart::createDefaultSettingsFileIfMissing(f.folder.path());
        f.start();
        auto& sc = f.form.shortcuts;
        sc.Option3[0].userClick();
        sc.YQSZ[1].choose(100);
        if (setup == Setup::TargetIsAFolder) {
            fs::remove(ini(f));
            fs::create_directory(ini(f));
        } else {
            // Without write permission on the folder no file can be created or renamed in it,
            // whatever the mode of lumor.ini itself.
            ASSERT_EQ(::chmod(f.folder.path().c_str(), 0555), 0);
        }
        sc.BCSZ.userClick();
        ASSERT_EQ(f.dialogs.boxes.size(), 1u);
        EXPECT_EQ(f.dialogs.boxes[0].icon, BoxIcon::Warning);
        EXPECT_NE(f.dialogs.boxes[0].text.find(ini(f)), std::string::npos);
        EXPECT_NE(f.form.shell.FJWZ.caption, "成功保存本次设置");
        // A failed save warns but neither ends the program nor takes back the choice made in the
        // window.
        EXPECT_EQ(f.app.exitStatus, -1);
        EXPECT_EQ(sc.instrumentPresets[1][2], 100);
        // The old file must be whole after the failed save. The permission is then given back,
        // since the folder's entries couldn't be removed without it.
        if (setup == Setup::FolderIsReadOnly) {
            EXPECT_EQ(slurp(ini(f)), settingsBytes(Spacing::AsDefault));
            ::chmod(f.folder.path().c_str(), 0755);
        }
    }
}

TEST(SettingsFile, ANumberLineIsConvertedToA16BitIntegerRoundingHalvesToEven) {
    const std::string good = settingsBytes(Spacing::AsWritten);
    // Line 1 is F1's first instrument (0..128), line 53 the release-mutes box (0..1).
    struct Case {
        int line;
        const char* text;
        int value;  // -1: a read error
    };
    const Case cases[] = {
        {0, " 3.0 ", 3},
        {0, "3.0", 3},
        {0, "2.5", 2},
        {0, "3.5", 4},
        {0, " 1.5 ", 2},
        {0, "0.5", 0},
        {0, "2.51", 3},
        {0, "1.49", 1},
        {0, "12.99999", 13},
        {0, "128.5", 128},
        {0, "+7", 7},
        {0, " -0.4 ", 0},
        {0, "-0", 0},
        {0, ".5", 0},
        {0, "5.", 5},
        {0, "007", 7},
        {0, "\t12\t", 12},
        {0, "0000000000000042", 42},
        {0, "3.000000000000000000000000000001", 3},
        {52, "1.0", 1},
        {52, " 0.5 ", 0},
        {52, "1.5", -1},
        {0, "128.6", -1},
        {0, "-0.6", -1},
        {0, "-1", -1},
        {0, "129", -1},
        {0, "32767", -1},
        {0, "99999999999", -1},
        {0, "", -1},
        {0, "   ", -1},
        {0, "abc", -1},
        {0, "3x", -1},
        {0, "3 4", -1},
        {0, "1.2.3", -1},
        {0, "1,5", -1},
        {0, "+", -1},
        {0, "-", -1},
        {0, ".", -1},
        {0, "+-3", -1},
        {0, "- 3", -1},
        {0, "0x10", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("line ") + std::to_string(c.line + 1) + " [" + c.text + "]");
        const std::string bytes = withLine(good, c.line, c.text);
        if (c.value < 0) {
            EXPECT_THROW(parseSettingsFile(bytes), SettingsReadError);
            continue;
        }
        SettingsValues v;
        ASSERT_NO_THROW(v = parseSettingsFile(bytes));
        // Only indexes 0 and 52 are told apart here; a case for another line would need its own
        // field to compare.
        EXPECT_EQ(c.line == 0 ? v.presets[0][0] : v.releaseMutes, c.value);
    }
}

TEST(SettingsFile, ANumberWithADecimalFractionStartsTheProgramAsUsual) {
    FormFixture f;
    const std::string bytes = withLine(settingsBytes(Spacing::AsWritten), 0, " 3.0 ");
    put(ini(f), bytes);
    f.start();
    EXPECT_TRUE(f.dialogs.boxes.empty());
    EXPECT_EQ(f.app.exitStatus, -1);
    EXPECT_EQ(f.form.shortcuts.instrumentPresets[1][1], 3);
    // A readable file is left as it is: start neither rewrites 3.0 as 3 nor makes a .bad copy.
    EXPECT_EQ(slurp(ini(f)), bytes);
    EXPECT_FALSE(fs::exists(bad(f)));
}

TEST(SettingsFile, AnEffectNameWhoseBytesLookLikeUtf8SurvivesSaveAndAFreshStart) {
    // "猫" is C3 A8 in GB18030, which is "è" read as UTF-8.
    FormFixture a;
    ShortcutsPart::createDefaultSettingsFileIfMissing(a.folder.path());
    put(a.folder.path() + "音效/猫.wav", "RIFF");
    a.start();
    auto& sc = a.form.shortcuts;
    sc.Option3[22 + 0].userClick();  // Insert
    const auto& items = sc.File2.items;
    const auto at = std::find(items.begin(), items.end(), "猫.wav");
    ASSERT_NE(at, items.end());
    sc.File2.choose(int(at - items.begin()));
    sc.BCSZ.userClick();
    ASSERT_EQ(a.form.shell.FJWZ.caption, "成功保存本次设置");
    const std::string saved = slurp(ini(a));
    EXPECT_NE(saved.find("\r\n\xC3\xA8.wav\r\n"), std::string::npos);

    FormFixture b;
    put(ini(b), saved);
    put(b.folder.path() + "音效/猫.wav", "RIFF");
    b.start();
    EXPECT_TRUE(b.dialogs.boxes.empty());
    EXPECT_EQ(b.form.shortcuts.effectFiles[0], "猫.wav");
    b.down(vk::Insert);
    b.up(vk::Insert);
    EXPECT_EQ(b.effects.played, std::vector<std::string>{b.folder.path() + "音效/猫.wav"});
    EXPECT_EQ(b.form.shell.XSWB.caption, "猫.wav_音效");
    // Saving again writes the same bytes: nothing was corrupted on the way.
    b.form.shortcuts.BCSZ.userClick();
    EXPECT_EQ(slurp(ini(b)), saved);
}

TEST(SettingsFile, TheRecoveryKeepsTheUsersFileReplacingAnOlderCopy) {
    FormFixture f;
    // Index 7 is F3's second instrument, 75 in the default file, which is the value the later
    // start is checked for.
    const std::string broken = withLine(settingsBytes(Spacing::AsWritten), 7, " seven ");
    put(bad(f), "an older broken file");
    put(ini(f), broken);
    f.start();
    expectSettingsRecoveryBox(f.dialogs);
    EXPECT_EQ(f.app.exitStatus, 0);
    EXPECT_EQ(slurp(ini(f)), settingsBytes(Spacing::AsDefault));
    EXPECT_EQ(slurp(bad(f)), broken);

    // The next start reads the fresh default file and keeps the copy.
    FormFixture next;
    put(ini(next), slurp(ini(f)));
    next.start();
    EXPECT_TRUE(next.dialogs.boxes.empty());
    EXPECT_EQ(next.form.shortcuts.instrumentPresets[3][2], 75);
}

TEST(SettingsFile, AReadOnlySettingsFileIsNotReplacedBySaving) {
    FormFixture f;
    ShortcutsPart::createDefaultSettingsFileIfMissing(f.folder.path());
    f.start();
    auto& sc = f.form.shortcuts;
    sc.Option3[0].userClick();
    sc.YQSZ[1].choose(100);
    // Only the file is read-only, not its folder, so renaming a new file over it would succeed.
    // There is no superuser exception here either: the expected refusal can't rest on the system
    // denying the write.
    ASSERT_EQ(::chmod(ini(f).c_str(), 0444), 0);
    sc.BCSZ.userClick();
    ASSERT_EQ(f.dialogs.boxes.size(), 1u);
    EXPECT_EQ(f.dialogs.boxes[0].icon, BoxIcon::Warning);
    EXPECT_EQ(f.dialogs.boxes[0].text,
              "无法保存设置文件 " + ini(f) +
                  "：文件是只读的。\n本次的设置仍然有效，但下次启动软件时不会自动加载。");
    EXPECT_NE(f.form.shell.FJWZ.caption, "成功保存本次设置");
    EXPECT_EQ(f.app.exitStatus, -1);
    EXPECT_EQ(slurp(ini(f)), settingsBytes(Spacing::AsDefault));
    struct stat st {};
    ASSERT_EQ(::stat(ini(f).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(sc.instrumentPresets[1][2], 100);

    // Writable again, it saves as before.
    ASSERT_EQ(::chmod(ini(f).c_str(), 0644), 0);
    sc.BCSZ.userClick();
    EXPECT_EQ(f.form.shell.FJWZ.caption, "成功保存本次设置");
    EXPECT_NE(slurp(ini(f)), settingsBytes(Spacing::AsDefault));
}

}  // namespace
}  // namespace lumor::test
