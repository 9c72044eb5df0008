/*
 * Checks the built-in rhythm patterns from installation to sound. The files are written into the
 * records folder before the form starts, which then lists them and loads the first. Choosing one
 * and pressing the toggle plays it, and the timed drum messages are sorted back into steps and
 * compared with the pattern's own tracks. Further tests cover the musical content of the set and
 * the rule that it is installed only where no .bin file exists yet.
 */
#include "accomp/default_rhythms.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "app/splash_form.h"
#include "app/startup.h"
#include "core/instruments.h"
#include "platform/text_codec.h"
#include "support/rhythm_fixture.h"

namespace lumor::test {
namespace {

namespace fs = std::filesystem;

// The names of the files in `dir` (those ending in `extension` when one is given).
std::vector<std::string> filesIn(const std::string& dir, const std::string& extension = {}) {
    std::vector<std::string> out;
    // The extension is compared exactly, so "MINE.BIN" does not match ".bin". A missing folder
    // makes the iterator throw, which fails the test.
    for (const auto& e : fs::directory_iterator(dir))
        if (extension.empty() || e.path().extension() == extension)
            out.push_back(e.path().filename().string());
    // The iterator gives no fixed order; sorting makes the result comparable.
    std::sort(out.begin(), out.end());
    return out;
}

// Kept in list order, not sorted. Equality with the sorted result of filesIn therefore also proves
// that the list runs in name order.
std::vector<std::string> defaultNames() {
    std::vector<std::string> out;
    for (const DefaultRhythm& r : defaultRhythms()) out.push_back(r.fileName);
    return out;
}

// The drum notes a pattern plays on step `row`.
std::multiset<int> notesOfRow(const RhythmPattern& p, int row) {
    // A multiset, because two tracks may use the same instrument and then strike the same note
    // twice on one step.
    std::multiset<int> out;
    if (p.stepsA[size_t(row)]) out.insert(kFirstPercussionNote + p.instrumentA);
    if (p.stepsB[size_t(row)]) out.insert(kFirstPercussionNote + p.instrumentB);
    if (p.stepsC[size_t(row)]) out.insert(kFirstPercussionNote + p.instrumentC);
    return out;
}

TEST(DefaultRhythms, AreInstalledInListOrderAndEachSoundsInItsTimeSignature) {
    FormFixture f;
    // Has to come before start(), which fills the file list and loads the first pattern.
    prepareProgramFiles(f.folder.path());
    const std::string records = f.folder.path() + "演奏记录/";
    // Beside the bundled scores.
    EXPECT_EQ(filesIn(records, ".bin"), defaultNames());
    f.start();
    auto& r = f.form.rhythm;
    // The first is loaded at start-up.
    EXPECT_EQ(r.Text2.text, "1★01流行.bin");
    EXPECT_EQ(r.File1.items, defaultNames());

    // Indexed by meterIndex: index 1 plays 12 steps and the other two play 16.
    const int stepsOfMeter[3] = {16, 12, 16};
    const int volumes[8] = {50, 60, 70, 80, 90, 100, 110, 120};
    for (size_t k = 0; k < defaultRhythms().size(); ++k) {
        const DefaultRhythm& d = defaultRhythms()[k];
        SCOPED_TRACE(d.fileName);
        // On disk as the writer makes it: 77 characters, the title its name, CR LF.
        const std::string text = decodeTextFile(slurp(records + d.fileName));
        EXPECT_EQ(text, *formatRhythmLine(d.pattern) + "\r\n");
        EXPECT_EQ(text.substr(61, d.fileName.size()), d.fileName);

        r.Text2.onMouseMove();
        r.File1.choose(int(k));
        ASSERT_TRUE(f.dialogs.boxes.empty());
        EXPECT_EQ(r.Text2.text, std::to_string(k + 1) + "★" + d.fileName);
        EXPECT_TRUE(r.Option1[d.pattern.meterIndex].value);

        // Drops what was sent so far, so that only this pattern's hits are counted below.
        f.takeSent();
        const long long t0 = f.clock.now() / 1000;
        r.BzQd.userClick();
        const int steps = stepsOfMeter[d.pattern.meterIndex];
        // A step lasts 428 ms, four ticks of 107 ms, and the first sounds one tick after the
        // click. With 16 steps the wait is 13696 ms: step 31 falls at 13375 and is heard, the next
        // would fall at 13803 and is not.
        f.wait(2 * steps * 428);
        r.BzQd.userClick();
        // Two cycles: every step sounds the drums of its row, at the pattern's volume.
        std::map<long long, std::multiset<int>> heard;
        for (const Hit& h : noteOns(f.takeTimed(), kDrumChannel)) {
            EXPECT_EQ(h.velocity, volumes[d.pattern.volumeIndex]) << h;
            // Turns a time back into a step: a hit 535 ms after the click gives (535 - 107) / 428
            // = 1.
            heard[(h.ms - t0 - 107) / 428].insert(h.note);
        }
        std::map<long long, std::multiset<int>> expected;
        // Steps without drums get no entry, since heard has none for them either; an empty set
        // here would make the maps differ.
        for (int step = 0; step < 2 * steps; ++step)
            if (auto notes = notesOfRow(d.pattern, step % steps); !notes.empty())
                expected[step] = notes;
        EXPECT_EQ(heard, expected);
        // Two empty maps would be equal, so a silent pattern needs this check of its own.
        EXPECT_FALSE(heard.empty());
    }
}

TEST(DefaultRhythms, HaveTheirStylesDrumsAndMeters) {
    std::map<std::string, const RhythmPattern*> byName;
    // The map keeps pointers into the list, so defaultRhythms() must hand out lasting storage and
    // not a temporary.
    for (const DefaultRhythm& d : defaultRhythms()) byName[d.fileName] = &d.pattern;
    // Equal names would merge in the map; eight entries mean eight different names.
    ASSERT_EQ(byName.size(), 8u);
    EXPECT_EQ(byName.at("04华尔兹.bin")->meterIndex, 1);
    EXPECT_EQ(byName.at("05进行曲.bin")->meterIndex, 2);
    for (const char* fourFour :
         {"01流行.bin", "02摇滚.bin", "03抒情慢歌.bin", "06波萨诺瓦.bin", "07迪斯科.bin"})
        EXPECT_EQ(byName.at(fourFour)->meterIndex, 0) << fourFour;
    // The folk pattern plays a woodblock and the Chinese cymbal.
    const RhythmPattern& folk = *byName.at("08民乐.bin");
    // Gathers the three tracks, so it does not matter which of them holds which drum.
    const std::set<int> drums = {folk.instrumentA, folk.instrumentB, folk.instrumentC};
    EXPECT_TRUE(drums.count(41) || drums.count(42));  // 木鱼-高音, 木鱼-低音
    EXPECT_TRUE(drums.count(17));                     // 中国铜钹
    // The waltz leaves the steps 3/4 does not play empty; the ballad is the quietest.
    for (int i = 12; i < 16; ++i) EXPECT_FALSE(byName.at("04华尔兹.bin")->stepsA[size_t(i)]);
    // The ballad is compared with itself too, and others may share its volume; none may be
    // quieter.
    for (const auto& [name, p] : byName)
        EXPECT_GE(p->volumeIndex, byName.at("03抒情慢歌.bin")->volumeIndex) << name;
}

TEST(DefaultRhythms, ANewUserHearsTheFirstPressOfTheToggle) {
    FormFixture f;
    prepareProgramFiles(f.folder.path());
    f.start();
    f.takeSent();
    f.form.rhythm.BzQd.userClick();
    // One tick is just enough for step 0, so the first pattern has to strike a drum right there.
    f.wait(107);
    EXPECT_FALSE(noteOns(f.takeTimed(), kDrumChannel).empty());
}

TEST(DefaultRhythms, AreNeverInstalledBesideTheUsersOwnPatterns) {
    // One .bin file of the user's, in whatever letter case, stops the installation; its content, a
    // single "x", plays no part.
    for (const char* own : {"mine.bin", "MINE.BIN", "节奏.Bin"}) {
        TempFolder tmp;
        const std::string records = tmp.path() + "演奏记录/";
        fs::create_directories(records);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the installation looks at the folder.
        std::ofstream(records + own) << "x";
        installDefaultRhythms(tmp.path());
        EXPECT_EQ(filesIn(records), std::vector<std::string>{own});
    }
    // Other files do not count; a second start after the user removed one adds nothing.
    TempFolder tmp;
    const std::string records = tmp.path() + "演奏记录/";
    fs::create_directories(records);
    std::ofstream(records + "score.txt") << "x";
    installDefaultRhythms(tmp.path());
    // Eight patterns and the score.
    EXPECT_EQ(filesIn(records).size(), 9u);
    fs::remove(records + "01流行.bin");
    installDefaultRhythms(tmp.path());
    // Seven patterns and the score: the remaining .bin files now count as the user's own, and the
    // removed one does not come back.
    EXPECT_EQ(filesIn(records).size(), 8u);
}

TEST(DefaultRhythms, TheWindowedStartInstallsThemBeforeTheMainWindow) {
    TestPorts t;
    SplashForm splash(t.ports, false);
    // The files must be there once load() has returned, with no main window opened by this test.
    ASSERT_TRUE(splash.load());
    EXPECT_EQ(filesIn(t.folder.path() + "演奏记录/", ".bin"), defaultNames());
}

}  // namespace
}  // namespace lumor::test
