/*
 * Checks how the chord part fills its three template boxes from a library file, creates that file
 * when it is missing, and appends new templates to it. ChordOnly runs the chord part alone with
 * scripted random draws, so the line picked can be worked out by hand; FormFixture covers start
 * and activation of the whole form. HXCSH reads or creates the library and draws from it, and
 * Command4 saves the boxes. Many tests compare the file byte for byte afterwards, because reading
 * must never change a user's library and saving may only add to it.
 */
#include "accomp/template_library.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "accomp/chords.h"
#include "platform/text_codec.h"
#include "support/form_fixture.h"

namespace lumor::test {
namespace {

namespace fs = std::filesystem;

std::string readAll(const std::string& path) {
    // Binary mode on both sides keeps CR LF and the text encoding exactly as they are on disk.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
void writeAll(const std::string& path, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before the next line of a test runs.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Draws given one by one; counts the reseeds. An exhausted list draws 0.
class ScriptedDraws : public Random {
  public:
    double next() override {
        // 0 picks the first line, so a test may leave out draws whose result it does not look at.
        if (values.empty()) return 0;
        const double v = values.front();
        values.pop_front();
        return v;
    }
    // Counts without touching values, so the scripted draws stay in force after a reseed.
    void reseedFromClock() override { ++reseeds; }
    std::deque<double> values;
    int reseeds = 0;
};

// The chord part alone, on ports whose random draws a test gives.
struct ChordOnly : TestPorts {
    ChordOnly() {
        midi.OpenMidiOut(-1);
        // The lists have to be filled before the choices below, which select by position.
        voices.fillLists();
        voices.Combo1.choose(3);
        voices.Combo2.choose(26);
        voices.Combo3.choose(8);
        s.voiceVelocity[3] = 70;
    }
    std::string library() const { return folder.path() + kTemplateLibraryName; }
    void draws(std::initializer_list<double> values) { scripted.values.assign(values); }
    // Types into a box and leaves it.
    void edit(TextBox& box, const std::string& text) {
        // A box may have no handler for gaining or losing the focus, so each one is tested before
        // the call.
        if (box.onGotFocus) box.onGotFocus();
        box.setText(text);
        if (box.onLostFocus) box.onLostFocus();
    }
    // The order of these members matters. They are built from top to bottom, and each takes
    // references to earlier ones: p to scripted, midi to p and s, context to s, midi and p, and
    // the two parts to context.
    ScriptedDraws scripted;
    Ports p{clock,   timers,  midiBackend,
            dialogs, effects, scripted,
            app,     nullptr, Environment{folder.path(), {}}};
    SharedState s;
    MidiOut midi{p, s.drumStepTable};
    PartContext context{s, midi, p};
    VoicesPart voices{context};
    ChordPart chords{context, voices};
};

// Lines "<prefix>1" … "<prefix>n", each with CR LF.
std::string numberedLines(const std::string& prefix, int n) {
    std::string out;
    for (int i = 1; i <= n; ++i) out += prefix + std::to_string(i) + "\r\n";
    return out;
}

// The 64-bit FNV-1a hash, with its standard start value and prime. The product wraps modulo 2^64,
// which is well defined for unsigned numbers. One constant can so pin the whole default library.
std::uint64_t fnv1a(const std::string& bytes) {
    std::uint64_t h = 0xcbf29ce484222325u;
    for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3u;
    return h;
}

TEST(TemplateLibrary, AMissingLibraryIsCreatedWithTheDefaultContentAndTheTemplatesStay) {
    ChordOnly f;
    // The first call does not use these draws, since it only creates the file; they are left for
    // the second call.
    f.draws({0.5, 0.5, 0.5, 0.5});
    f.chords.HXCSH();
    const std::string bytes = readAll(f.library());
    // The 113 templates, one per line, then two empty lines, CR LF.
    EXPECT_EQ(bytes.size(), 113u * 18 + 4);
    EXPECT_EQ(fnv1a(bytes), 0x8eb93f0783b8351au);
    EXPECT_TRUE(bytes.starts_with("LC------LC------\r\nLGWCWEWGLCKCKEKG\r\nWC------WC------\r\n"));
    EXPECT_TRUE(bytes.ends_with("CCLELGLELGWCLGLE\r\nLGWCWEWCWGWELGWC\r\n\r\n\r\n"));
    EXPECT_EQ(bytes, defaultTemplateLibraryBytes());
    // The boxes keep the templates they started with on the call that creates the library.
    EXPECT_EQ(f.chords.Text4.text, "LG--WC--WE--WG--");
    EXPECT_EQ(f.chords.Text5.text, "CC--CC--CC--CC--");
    EXPECT_EQ(f.chords.Text7.text, "CL--------------");
    EXPECT_EQ(f.scripted.reseeds, 0);
    // The next call draws from it: line 58 of 115.
    f.chords.HXCSH();
    // 113 templates and the two empty lines at the end, which count as lines that can be drawn.
    EXPECT_EQ(f.chords.templateLibrary.size(), 115u);
    // The line is 1 + 0.5 * 114 = 58, counted from 1.
    EXPECT_EQ(f.chords.Text4.text, "CL--KE--CL--KC--");
    EXPECT_EQ(readAll(f.library()), bytes);
}

TEST(TemplateLibrary, DrawsTheNearestLineHalvesToEvenWithADiscardedDraw) {
    struct Case {
        std::initializer_list<double> draws;
        bool lock4, lock7, lock9;
        const char *text4, *text5, *text7;
    };
    // The line is 1 + draw * 4, rounded with halves to even: 0.375 gives 2.5 and so T2, 0.625
    // gives 3.5 and so T4, 0.99 gives 4.96 and so T5. Text4 takes the first draw, Text5 the second
    // and Text7 the fourth; the third is thrown away.
    for (const Case& c : {
             Case{{0.375, 0.625, 0.1, 0.99}, false, false, false, "T2", "T4", "T5"},
             Case{{0.0, 0.999, 0.99, 0.125}, false, false, false, "T1", "T5", "T2"},
             Case{{0.375, 0.625, 0.1, 0.99}, true, false, true, "old4", "T4", "old7"},
             Case{{0.375, 0.625, 0.1, 0.99}, false, true, false, "T2", "old5", "T5"},
         }) {
        ChordOnly f;
        writeAll(f.library(), numberedLines("T", 5));
        f.chords.Text4.setText("old4");
        f.chords.Text5.setText("old5");
        f.chords.Text7.setText("old7");
        // Check4 locks Text4, Check7 locks Text5 and Check9 locks Text7.
        f.chords.Check4.value = c.lock4;
        f.chords.Check7.value = c.lock7;
        f.chords.Check9.value = c.lock9;
        f.draws(c.draws);
        f.chords.HXCSH();
        EXPECT_EQ(f.chords.Text4.text, c.text4);
        EXPECT_EQ(f.chords.Text5.text, c.text5);
        EXPECT_EQ(f.chords.Text7.text, c.text7);
        // Every draw after reseeding from the clock, locked or not.
        EXPECT_EQ(f.scripted.reseeds, 4);
        // A locked box uses up its draw as well, so a lock does not shift the draws of the other
        // boxes.
        EXPECT_TRUE(f.scripted.values.empty());
    }
}

TEST(TemplateLibrary, EmptyLastLinesCanGiveAnEmptyTemplate) {
    ChordOnly f;
    f.chords.HXCSH();  // the default library
    f.draws({0.999, 0.0, 0.0, 0.0});
    f.chords.HXCSH();
    EXPECT_EQ(f.chords.Text4.text, "");
    EXPECT_EQ(f.chords.Text5.text, "LC------LC------");
}

TEST(ChordSetUp, TheOrderIsDrawnFromTheThirteenBuiltInOrders) {
    struct Case {
        double draw;
        const char* order;
    };
    // By the rounding rule used for the templates, 1 + 0.95 * 12 is 12.4 and 1 + 0.99 * 12 is
    // 12.9, so the last two draws reach orders 12 and 13 and give different results.
    for (const Case& c : {Case{0.0, "145"}, Case{0.125, "1645"}, Case{0.5, "1625543"},
                          Case{0.95, "6141"}, Case{0.99, "15634325"}}) {
        ChordOnly f;
        // A single draw is enough: there is no library yet, and creating one draws nothing.
        f.draws({c.draw});
        f.chords.Command3.userClick();
        EXPECT_EQ(f.chords.Text6.text, c.order) << c.draw;
        // Each digit of the order stands for one bar.
        EXPECT_EQ(f.s.chordBarCount, int(std::string(c.order).size()));
    }
}

TEST(TemplateLibrary, TheActivationsNeverRewriteTheUsersLibrary) {
    FormFixture f;
    const std::string path = f.folder.path() + kTemplateLibraryName;
    // The lines are ASCII, Chinese in the code page, and a last line without a line end; all three
    // have to be read as templates.
    const std::string mine = "KCKEKGKE--------\r\n" + utf8ToGb18030("我的模板") + "\r\nCC";
    writeAll(path, mine);
    // A date one day back makes any rewrite visible, even one that puts the same bytes back.
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(24);
    fs::last_write_time(path, past);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    f.start();
    f.form.activate();
    f.form.activate();
    EXPECT_EQ(readAll(path), mine);
    EXPECT_EQ(fs::last_write_time(path), past);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // The inode would change if the file were replaced by a new one of the same name, which equal
    // content alone would not reveal.
    EXPECT_EQ(after.st_ino, before.st_ino);
    // The templates come from the user's lines.
    const std::vector<std::string> lines = {"KCKEKGKE--------", "我的模板", "CC"};
    EXPECT_EQ(f.form.chords.templateLibrary, lines);
    for (const TextBox* t : {&f.form.chords.Text4, &f.form.chords.Text5, &f.form.chords.Text7})
        EXPECT_NE(std::find(lines.begin(), lines.end(), t->text), lines.end()) << t->text;
}

TEST(TemplateLibrary, TheFirstStartCreatesItOnceAndDrawsFromIt) {
    FormFixture f;
    const std::string path = f.folder.path() + kTemplateLibraryName;
    f.start();
    // Unlike a single HXCSH call without a library, the start goes on to draw from the file it has
    // just made.
    EXPECT_EQ(readAll(path), defaultTemplateLibraryBytes());
    struct stat first {};
    ASSERT_EQ(::stat(path.c_str(), &first), 0);
    ChordPart& ch = f.form.chords;
    EXPECT_EQ(ch.templateLibrary.size(), 115u);
    for (const TextBox* t : {&ch.Text4, &ch.Text5, &ch.Text7})
        EXPECT_NE(std::find(ch.templateLibrary.begin(), ch.templateLibrary.end(), t->text),
                  ch.templateLibrary.end());
    // savedTemplates[0] follows Text4, and savedTemplates[1] follows Text5.
    EXPECT_EQ(ch.savedTemplates[0], ch.Text4.text);
    // A lock keeps its template through the next activation; the copies follow the boxes.
    ch.Check4.userClick();
    ch.Text4.setText("KC--------------");
    // Text5 is not locked, so the activation may replace this text; the copy has to match whatever
    // the box holds afterwards.
    ch.Text5.setText("mine");
    f.form.activate();
    EXPECT_EQ(ch.Text4.text, "KC--------------");
    EXPECT_EQ(ch.savedTemplates[0], "KC--------------");
    EXPECT_EQ(ch.savedTemplates[1], ch.Text5.text);
    struct stat later {};
    ASSERT_EQ(::stat(path.c_str(), &later), 0);
    // The same inode shows that the later activation did not create the library again.
    EXPECT_EQ(later.st_ino, first.st_ino);
}

TEST(TemplateLibrary, OnlyTheFirstThousandLinesAreDrawnFrom) {
    ChordOnly f;
    writeAll(f.library(), numberedLines("L", 1500));
    // With 1000 lines, 0.9999 gives 1 + 998.9, rounded to 1000, and 0.5 gives 500.5, which goes to
    // the even 500. Drawing from all 1500 lines would give other results.
    f.draws({0.9999, 0.0, 0.0, 0.5});
    f.chords.HXCSH();
    EXPECT_EQ(f.chords.templateLibrary.size(), 1000u);
    EXPECT_EQ(f.chords.Text4.text, "L1000");
    EXPECT_EQ(f.chords.Text5.text, "L1");
    EXPECT_EQ(f.chords.Text7.text, "L500");
}

TEST(TemplateLibrary, BadFilesNeverBreakTheChordsNorGetRewritten) {
    std::string binary;
    for (int i = 0; i < 4096; ++i) binary += char((i * 37 + 11) & 0xFF);
    std::string longLines;
    // Takes K, C and K in turn, for three lines of 100000 characters each.
    for (int i = 0; i < 3; ++i) longLines += std::string(100000, "KCKE"[i]) + "\r\n";
    std::string gbk = "\xBA\xCD\xCF\xD2KC------\r\n\xC4\xA3\xB0\xE5\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        bool templatesStay;
    };
    for (const Case& c : {
             // The last value tells whether Text4 must keep its text. That holds for a file
             // without any line and for one past the size limit. A file of line ends alone does
             // have lines, so an empty template may be drawn from it.
             Case{"over-long lines", longLines, false},
             Case{"more than 1000 lines", numberedLines("KCKE", 5000), false},
             Case{"GBK text", gbk, false},
             Case{"binary bytes", binary, false},
             Case{"no line end", "CC--", false},
             Case{"empty", "", true},
             Case{"line ends only", "\r\n\n\r\n", false},
             Case{"UTF-8 with its mark", "\xEF\xBB\xBF和弦\r\n", false},
             Case{"too large", std::string(kMaxLibraryBytes + 1, 'K'), true},
         }) {
        ChordOnly f;
        writeAll(f.library(), c.bytes);
        f.chords.Text4.setText("old4");
        f.draws({0.99, 0.5, 0.0, 0.0, 0.3, 0.7, 0.2, 0.9, 0.1});
        f.chords.Command3.userClick();
        if (c.templatesStay) {
            EXPECT_EQ(f.chords.Text4.text, "old4") << c.what;
        }
        EXPECT_LE(f.chords.templateLibrary.size(), 1000u) << c.what;
        // The chords play whatever came out.
        f.chords.Check6.userClick();
        f.wait(6000);
        f.edit(f.chords.Text6, "1234567");
        EXPECT_EQ(readAll(f.library()), c.bytes) << c.what;
        // Saving what came from the file adds nothing to it.
        if (c.bytes.empty()) continue;
        f.chords.Command4.userClick();
        // This holds for the file past the size limit too, although "old4" is not in it: it is not
        // extended.
        EXPECT_EQ(readAll(f.library()), c.bytes) << c.what;
    }
}

TEST(TemplateLibrary, GbkAndMarkedUtf8AreReadAsTheirText) {
    ChordOnly f;
    // One line only, so any draw picks it: 1 + draw * 0 is 1.
    writeAll(f.library(), "\xBA\xCD\xCF\xD2KC------\r\n");
    f.chords.HXCSH();
    EXPECT_EQ(f.chords.Text4.text, "和弦KC------");
    // The three mark bytes select UTF-8 and must not become part of the first template.
    writeAll(f.library(), "\xEF\xBB\xBF和弦\r\n");
    f.chords.HXCSH();
    EXPECT_EQ(f.chords.Text4.text, "和弦");
}

TEST(TemplateLibrary, ANameTakenByAFolderIsLeftAlone) {
    ChordOnly f;
    // The name exists but cannot be read or written as a file, and it must not be treated as a
    // missing library.
    fs::create_directory(f.library());
    f.chords.Text4.setText("KC--------------");
    f.chords.HXCSH();
    EXPECT_EQ(f.chords.Text4.text, "KC--------------");
    EXPECT_TRUE(fs::is_directory(f.library()));
    // Loading passes over the folder without a message, while a save the user asked for reports
    // the failure with the path.
    f.chords.Command4.userClick();
    ASSERT_EQ(f.dialogs.boxes.size(), 1u);
    EXPECT_NE(f.dialogs.boxes[0].text.find(f.library()), std::string::npos);
    EXPECT_TRUE(fs::is_directory(f.library()));
}

TEST(TemplateSaving, AppendsOnlyTheTemplatesTheLibraryLacks) {
    struct Case {
        const char* what;
        std::string before;
        const char *text4, *text5, *text7;
        std::string after;
    };
    const std::string lib = "LC------LC------\r\nCC--CC--CC--CC--\r\n";
    // New templates go at the end in the order Text4, Text5, Text7, and one that stands in several
    // boxes is added once. A last line without a line end is completed first, so that the new
    // template does not run into it. The added text takes the file's own encoding: the code page,
    // or UTF-8 where the mark is present.
    for (const Case& c : {
             Case{"all new", lib, "KC--------------", "KE--------------", "KG--------------",
                  lib + "KC--------------\r\nKE--------------\r\nKG--------------\r\n"},
             Case{"one new", lib, "LC------LC------", "KE--------------", "CC--CC--CC--CC--",
                  lib + "KE--------------\r\n"},
             Case{"none new", lib, "CC--CC--CC--CC--", "LC------LC------", "LC------LC------", lib},
             Case{"the same new twice", lib, "KC--------------", "KC--------------",
                  "LC------LC------", lib + "KC--------------\r\n"},
             Case{"no last line end", "LC------LC------", "KC--------------", "LC------LC------",
                  "LC------LC------", "LC------LC------\r\nKC--------------\r\n"},
             Case{"an empty library", "", "KC--------------", "KC--------------",
                  "KC--------------", "KC--------------\r\n"},
             Case{"Chinese in the code page", lib, "和弦------------", "LC------LC------",
                  "LC------LC------", lib + utf8ToGb18030("和弦------------") + "\r\n"},
             Case{"a file marked UTF-8", "\xEF\xBB\xBFLC------LC------\r\n", "和弦------------",
                  "LC------LC------", "LC------LC------",
                  "\xEF\xBB\xBFLC------LC------\r\n和弦------------\r\n"},
         }) {
        ChordOnly f;
        writeAll(f.library(), c.before);
        f.chords.Text4.setText(c.text4);
        f.chords.Text5.setText(c.text5);
        f.chords.Text7.setText(c.text7);
        f.chords.Command4.userClick();
        EXPECT_EQ(readAll(f.library()), c.after) << c.what;
        // Saving again adds nothing.
        f.chords.Command4.userClick();
        // The second save has to recognise its own additions, including the Chinese ones after
        // decoding.
        EXPECT_EQ(readAll(f.library()), c.after) << c.what;
        EXPECT_TRUE(f.dialogs.boxes.empty()) << c.what;
    }
}

TEST(TemplateSaving, NothingHappensWithoutALibrary) {
    ChordOnly f;
    f.chords.Text4.setText("KC--------------");
    f.chords.Command4.userClick();
    // Only loading creates the library; saving into a missing one is a silent no-op.
    EXPECT_FALSE(fs::exists(f.library()));
    EXPECT_TRUE(f.dialogs.boxes.empty());
}

TEST(TemplateSaving, AReadOnlyLibraryIsNotReplaced) {
    ChordOnly f;
    writeAll(f.library(), "LC------LC------\r\n");
    // The folder itself stays writable, so renaming a new file over this one would still succeed.
    // The check below makes sure that the write protection is respected all the same.
    fs::permissions(f.library(), fs::perms::owner_read | fs::perms::group_read);
    f.chords.Text4.setText("KC--------------");
    f.chords.Command4.userClick();
    EXPECT_EQ(readAll(f.library()), "LC------LC------\r\n");
    ASSERT_EQ(f.dialogs.boxes.size(), 1u);
    // The refusal is shown to the user as a warning that names the library's path.
    EXPECT_EQ(f.dialogs.boxes[0].icon, BoxIcon::Warning);
    EXPECT_NE(f.dialogs.boxes[0].text.find(f.library()), std::string::npos);
}

}  // namespace
}  // namespace lumor::test
