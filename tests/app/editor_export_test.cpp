// The music editor's export "导出": the whole piece played, in a program of its own, as
// "从开始处启动" would play it in the window now, and written to a WAV or MIDI file; and
// `lumor render PIECE.lnk`, which opens the file in an editor and plays it the same way.
#include "app/editor_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/startup.h"
#include "cli/render.h"
#include "editor/editor_playback.h"
#include "platform/program_folder.h"
#include "platform/soundfont.h"
#include "support/editor_fixture.h"
#include "support/run_lumor.h"
#include "support/temp_folder.h"

namespace lumor::test {
namespace {

namespace fs = std::filesystem;

// Chooses the first entry with exactly this text. FAIL() leaves only this function, so the caller
// carries on after a miss, with the test marked as failed.
void chooseText(ListBox& list, const std::string& text) {
    for (int i = 0; i < list.count(); ++i)
        if (list.items[size_t(i)] == text) return list.choose(i);
    FAIL() << text << " is not in " << list.name;
}

// A piece in 3/4 over three bars: melody, chords, a rest and holds, percussion; bar 0 and
// bar 1 with saved settings of their own (another instrument, key, speed, vibrato and a
// crescendo in bar 1); bar 0 shown again at the end, as after opening its file.
void composePiece(EditorForm& e) {
    e.JPFL[1].userClick();
    EditorStore& st = e.store;
    // Read after the click on JPFL, so that the rows and the percussion loop below are bounded by
    // the bar length now in force.
    const int last = e.barLastCell;
    ASSERT_TRUE(enterRow(st, 0, 0, "KCKDKEKFKGKAKBHCKBKAKGKF", last));
    ASSERT_TRUE(enterRow(st, 1, 0, "KE----KGXZ--HC------KC", last));
    ASSERT_TRUE(enterRow(st, 2, 0, "KCKEKGHC----------------", last));
    ASSERT_TRUE(enterRow(st, 0, 4, "CL------FL------GL------", last));
    ASSERT_TRUE(enterRow(st, 1, 1, "WCWEWG", last));
    for (int bar = 0; bar < 3; ++bar)
        for (int p = 0; p <= last; p += 4) {
            // Row 7 strikes at cells 0, 4, 8 and so on, row 8 two cells later at 2, 6, 10.
            ASSERT_TRUE(markPercussion(st, bar, 7, p, true, last));
            ASSERT_TRUE(markPercussion(st, bar, 8, p + 2, true, last));
        }
    // Bars count from 0, so 2 means three bars.
    st.lastBar = 2;
    chooseText(e.DQSUDU, "90");
    // Saves the boxes' present settings with the bar shown. The order matters: a bar's choices
    // come before its click, and the scroll to bar 1 comes after bar 0 is saved.
    e.BCBXJ.userClick();
    e.HScroll1.setValue(1);
    // Entry 41 is sent as program 40, which the playing test looks for on channel 0.
    e.SYYQ[0].choose(41);
    e.YQYL[1].choose(9);
    e.DQYD.choose(2);
    chooseText(e.DQSUDU, "120");
    e.Check1[0].userClick();
    e.Check1[1].userClick();
    e.HScroll3.setValue(10);
    e.BCBXJ.userClick();
    e.HScroll1.setValue(0);
    ASSERT_TRUE(e.hasSavedSettings(0));
    ASSERT_TRUE(e.hasSavedSettings(1));
}

// A program with the program files in a folder of its own, as a window would have it.
struct Window {
    // The program files and the folder setting must be ready before start(). The fixed seed makes
    // whatever depends on it repeat from run to run.
    explicit Window(const std::string& folder)
        : home(prepareProgramFolder(folder).path), program(kDefaultRenderSeed, nullptr) {
        prepareProgramFiles(home);
        program.env().programFolder = home;
        program.start();
        editor = &openHeadlessEditor(program);
    }
    std::string home;
    HeadlessProgram program;
    // Not owned: it points to the form that openHeadlessEditor hands out by reference, and is good
    // only while `program` lives.
    EditorForm* editor = nullptr;
};

// The last program change of each melodic channel sent before `end`.
std::vector<std::uint32_t> programs(const std::vector<TimedMidi>& sent, size_t end) {
    // Later messages overwrite earlier ones, and a channel without a program change stays 0.
    // Program 40 on channel 0 is stored as 0x28C0.
    std::vector<std::uint32_t> state(kMelodicRows, 0);
    for (size_t i = 0; i < end; ++i)
        if ((sent[i].msg & 0xF0) == 0xC0 && (sent[i].msg & 0x0F) < kMelodicRows)
            state[sent[i].msg & 0x0F] = sent[i].msg;
    return state;
}

TEST(EditorExport, PlaysWhatTheWindowPlaysFromTheStart) {
    TempFolder tmp;
    Window w(tmp.path() + "home");
    EditorForm& e = *w.editor;
    composePiece(e);
    // Taken before the window plays, so that playing cannot affect what is exported.
    const EditorPiece piece = takeEditorPiece(e);

    // Everything sent before this mark belongs to opening and composing and is left out of the
    // comparison.
    const size_t windowMark = w.program.sent().size();
    const TimeUs windowStart = w.program.clock().now();
    const TimeUs windowPlayed = performEditorPiece(w.program, e);
    const auto& window = w.program.sent();

    const PlayedPiece played = playEditorPiece(piece);
    EXPECT_EQ(played.playedUs, windowPlayed);
    const auto& mine = played.program->sent();
    const size_t count = window.size() - windowMark;
    // Guards the unsigned subtraction below, which would wrap if the export had sent fewer
    // messages than the window.
    ASSERT_GE(mine.size(), count);
    // The export's program sends set-up messages of its own first, so the two runs are lined up
    // from the end: with 120 messages against the window's 100, comparison starts at 20.
    const size_t exportMark = mine.size() - count;
    // The start is found by counting back from the clock, which must therefore not have moved on
    // since the piece ended.
    const TimeUs exportStart = played.program->clock().now() - played.playedUs;
    for (size_t i = 0; i < count; ++i) {
        // The two programs have separate clocks, so only times relative to each start can be
        // compared.
        ASSERT_EQ(mine[exportMark + i].t - exportStart, window[windowMark + i].t - windowStart)
            << i;
        ASSERT_EQ(mine[exportMark + i].msg, window[windowMark + i].msg) << i;
    }
    // The instruments set before the first compared message still shape the sound, so they must
    // agree as well, though the messages that set them may differ in number.
    EXPECT_EQ(programs(mine, exportMark), programs(window, windowMark));
    // The piece made a difference: bar 1's instrument, chords and drums were played.
    int drums = 0, chords = 0, bar1Program = 0;
    for (size_t i = exportMark; i < mine.size(); ++i) {
        const std::uint32_t m = mine[i].msg;
        // 0x99 is a note-on for MIDI channel 10, the percussion channel of General MIDI. 0x94 is
        // one for the channel with index 4, counted only above velocity 0, because velocity 0
        // means note-off.
        drums += (m & 0xFF) == 0x99;
        chords += (m & 0xFF) == 0x94 && (m >> 16 & 0xFF) > 0;
        bar1Program += m == 0xC0 + (40u << 8);
    }
    EXPECT_GT(drums, 0);
    EXPECT_GT(chords, 0);
    EXPECT_GT(bar1Program, 0);
}

TEST(EditorExport, WritesTheBytesLumorRenderWritesForTheSavedPiece) {
    TempFolder tmp;
    Window w(tmp.path() + "home");
    EditorForm& e = *w.editor;
    composePiece(e);
    const std::string lnk = tmp.path() + "曲子.lnk";
    // The answer must be queued before the click, which opens the file dialog and takes it.
    w.program.dialogs().queueAnswer(lnk);
    e.BCBJ.userClick();
    ASSERT_TRUE(fs::exists(lnk));

    RenderArgs args;
    args.scorePath = lnk;
    args.home = w.home;
    args.soundFont = kTimGM6mbPath;
    args.wavPath = tmp.path() + "render.wav";
    args.midiPath = tmp.path() + "render.mid";
    std::ostringstream err;
    ASSERT_EQ(runRender(args, err, false), 0) << err.str();

    std::vector<double> progress;
    const ScoreExport result = exportEditorPiece(
        takeEditorPiece(e),
        ScoreOutputs{tmp.path() + "export.wav", tmp.path() + "export.mid", kTimGM6mbPath},
        [&](double done) {
            progress.push_back(done);
            return true;
        });
    ASSERT_EQ(result.outcome, ScoreExport::Outcome::Written) << result.error;
    EXPECT_EQ(readAll(tmp.path() + "export.mid").substr(0, 4), "MThd");
    // Compared with == inside EXPECT_TRUE, so a mismatch does not print two whole binary files.
    EXPECT_TRUE(readAll(tmp.path() + "export.mid") == readAll(args.midiPath));
    EXPECT_TRUE(readAll(tmp.path() + "export.wav") == readAll(args.wavPath));
    // Fatal on purpose: back() on an empty vector is undefined.
    ASSERT_FALSE(progress.empty());
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
}

// An editor file of one 2/4 bar without saved settings: row 1 starts with KC, row 8 strikes
// on every beat.
std::string oneBarFile() {
    // Rows 1 to 7 use two characters a cell and rows 8 to 12 one, so 32 and 16 characters both
    // make 16 cells. With the line ends the file has 6 + 7 * 34 + 5 * 18 = 334 bytes.
    std::string bytes = "0000\r\nKC" + std::string(30, '-') + "\r\n";
    for (int r = 2; r <= 7; ++r) bytes += std::string(32, '-') + "\r\n";
    bytes += "O---O---O---O---\r\n";
    for (int r = 9; r <= 12; ++r) bytes += std::string(16, '-') + "\r\n";
    return bytes;
}

TEST(EditorExport, TheRenderTakesItsSpeedAndKeyAsTheEditorsBoxesTakeThem) {
    TempFolder tmp;
    Window w(tmp.path() + "home");
    // The capital extension also checks that a piece is recognised whatever the case of its
    // ending.
    const std::string lnk = tmp.path() + "a.LNK";
    std::ofstream(lnk, std::ios::binary) << oneBarFile();

    RenderArgs args;
    args.scorePath = lnk;
    args.home = w.home;
    args.midiPath = tmp.path() + "render.mid";
    args.tempo = "200";
    args.keyPosition = 2;
    std::ostringstream err;
    ASSERT_EQ(runRender(args, err, false), 0) << err.str();

    // The window opens the file, a speed is typed and the box left, a key chosen.
    EditorForm& e = *w.editor;
    w.program.dialogs().queueAnswer(lnk);
    e.DkBianji.userClick();
    e.controls.setFocus(&e.DQSUDU);
    e.DQSUDU.type("200");
    // Taking the focus away makes the box count as left, which is when a typed speed is applied.
    e.controls.setFocus(nullptr);
    e.DQYD.choose(2);
    // At 200 beats a minute a beat lasts 300 ms, and a quarter of it is 75. Stops the test here if
    // the typed speed did not arrive.
    ASSERT_EQ(w.program.form().s.TickMs, 75);
    const std::string exported = tmp.path() + "export.mid";
    // An empty WAV path asks for the MIDI file alone, so no SoundFont is needed either.
    ASSERT_EQ(exportEditorPiece(takeEditorPiece(e), ScoreOutputs{"", exported, ""}, {}).outcome,
              ScoreExport::Outcome::Written);
    EXPECT_TRUE(readAll(exported) == readAll(args.midiPath));
}

TEST(EditorExport, ARenderOfAPieceWithBadInputFailsInOneLineAndLeavesNoFile) {
    TempFolder tmp;
    const std::string home = tmp.path() + "home";
    const std::string good = tmp.path() + "good.lnk";
    std::ofstream(good, std::ios::binary) << oneBarFile();
    const std::string shortFile = tmp.path() + "short.lnk";
    // 100 bytes hold the first line and rows 1 and 2 (6 + 2 * 34 = 74), then break off 26
    // characters into row 3.
    std::ofstream(shortFile, std::ios::binary) << oneBarFile().substr(0, 100);
    const std::string out = tmp.path() + "out/";
    fs::create_directories(out);
    const std::string mid = out + "x.mid";
    // The status tells the kind of failure: 2 for an option or value that a piece does not take, 1
    // for a missing piece or an output that is the piece itself, 3 for a file that is cut off.
    // `names` is text the message must contain.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string names;
    } cases[] = {
        {{good, "--midi", mid, "--tempo", "42"}, 2, "42"},
        {{good, "--midi", mid, "--tempo", "256"}, 2, "256"},
        {{good, "--midi", mid, "--rhythm", "2"}, 2, "--rhythm"},
        {{good, "--midi", mid, "--rhythm-file", good}, 2, "--rhythm-file"},
        {{good, "--midi", mid, "--chords", "145"}, 2, "--chords"},
        {{good, "--midi", good}, 1, good},
        {{tmp.path() + "none.lnk", "--midi", mid}, 1, tmp.path() + "none.lnk"},
        {{shortFile, "--midi", mid}, 3, shortFile},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"render", "--home", home};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(::testing::PrintToString(args));
        const Outcome o = runLumor(args);
        EXPECT_EQ(o.status, c.status) << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
        EXPECT_NE(o.err.find(c.names), std::string::npos) << o.err;
        EXPECT_TRUE(fs::is_empty(out)) << "something was left in " << out;
    }
    // One case named the piece as its own output; it must have been refused before a byte was
    // written.
    EXPECT_EQ(readAll(good), oneBarFile());
    // Speeds only the editor has are good for a piece.
    const Outcome o = runLumor({"render", "--home", home, good, "--midi", mid, "--tempo", "250"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(readAll(mid).substr(0, 4), "MThd");
}

// A started editor window with a SoundFont to export with and a short piece.
struct ButtonFixture : EditorFixture {
    ButtonFixture() {
        prepareProgramFiles(folder.path());
        ports.env.soundFontPath = kTimGM6mbPath;
        wireEditorExport(editor);
        // The handler holds `this`, so the fixture must stay where it was built and not be copied
        // or moved.
        editor.DCJD.onChange = [this] { shown.push_back(editor.DCJD.value); };
        enterRow(store, 0, 0, "KCKEKG", editor.barLastCell);
    }
    // No answer stands for a cancelled dialog. The tests look at the file straight after this
    // call, so the fixture's app has to finish the job within the click.
    void exportTo(std::optional<std::string> answer) {
        dialogs.queueAnswer(std::move(answer));
        editor.DaoChu.userClick();
    }
    std::vector<int> shown;  // the progress bar's values
};

TEST(EditorExport, TheButtonAsksWhereToAndWritesWhatTheExtensionSays) {
    ButtonFixture f;
    const std::string dir = f.folder.path() + "演奏记录/";
    f.exportTo(dir + "a.wav");
    // Used only up to the next export, which adds a request to the same container and may
    // invalidate the reference.
    const FileDialogRequest& r = f.dialogs.fileRequests.back();
    EXPECT_EQ(r.filter, "WAV声音文件|*.wav|MIDI文件|*.mid");
    EXPECT_TRUE(r.save);
    EXPECT_EQ(r.initialDir, f.editor.fileDialogFolder);
    EXPECT_EQ(readAll(dir + "a.wav").substr(0, 4), "RIFF");
    ASSERT_FALSE(f.shown.empty());
    EXPECT_EQ(f.shown.back(), 100);
    EXPECT_FALSE(f.editor.DCJD.visible);
    EXPECT_TRUE(f.editor.DaoChu.enabled);
    ASSERT_EQ(f.dialogs.boxes.size(), 1u);
    EXPECT_EQ(f.dialogs.boxes[0].text, "音乐已导出到 " + dir + "a.wav");
    EXPECT_EQ(f.dialogs.boxes[0].timeoutMs, 5000);
    // The window's own playback was never touched.
    EXPECT_FALSE(editorPlaying(f.editor));
    EXPECT_EQ(f.editor.ST2.value, 0);

    // The extension decides the format in either case; without one, as in "c" below, .wav is added
    // and a WAV file written.
    f.exportTo(dir + "b.MID");
    EXPECT_EQ(readAll(dir + "b.MID").substr(0, 4), "MThd");
    f.exportTo(dir + "c");
    EXPECT_EQ(readAll(dir + "c.wav").substr(0, 4), "RIFF");

    // Cancelled: nothing written, nothing said.
    f.dialogs.boxes.clear();
    // Counts the folder's entries; the default-constructed iterator is the end.
    const auto before = std::distance(fs::directory_iterator(dir), {});
    f.exportTo(std::nullopt);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), before);
    EXPECT_TRUE(f.dialogs.boxes.empty());
}

TEST(EditorExport, AnExportThatCannotBeWrittenIsToldAndLeavesNothing) {
    struct Case {
        std::string font, answer, box;
    } cases[] = {
        {"", "a.wav", "没有可用的音色库（SoundFont），不能导出WAV声音文件；可以导出MIDI文件。"},
        {kTimGM6mbPath, "no/such/a.mid", "无法导出到 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        ButtonFixture f;
        // Set after the constructor has wired the button, so the path has to be read at the time
        // of the export.
        f.ports.env.soundFontPath = c.font;
        const std::string dir = f.folder.path() + "演奏记录/";
        const auto before = std::distance(fs::directory_iterator(dir), {});
        f.exportTo(dir + c.answer);
        ASSERT_EQ(f.dialogs.boxes.size(), 1u);
        // rfind from position 0 can match only at the start, so `box` is a prefix and the message
        // may go on, for instance with the path.
        EXPECT_EQ(f.dialogs.boxes[0].text.rfind(c.box, 0), 0u) << f.dialogs.boxes[0].text;
        // An equal count also rules out a half-written file and a newly made "no" folder.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), before);
        EXPECT_TRUE(f.editor.DaoChu.enabled);
        EXPECT_FALSE(f.editor.DCJD.visible);
    }
}

// An app that keeps its long jobs until the test runs them, as a worker would still be busy.
class LaterJobs : public TestApp {
  public:
    // Runs nothing: the job waits in `jobs`, so the test can close the window between the click
    // and the work.
    void runLongJob(LongJob job) override { jobs.push_back(std::move(job)); }
    std::vector<LongJob> jobs;
};

TEST(EditorExport, AJobThatEndsAfterTheWindowClosedWritesItsFileAndReportsNothing) {
    TestPorts t;
    prepareProgramFiles(t.folder.path());
    LaterJobs app;
    Ports ports{t.clock,   t.timers,  t.midiBackend,
                t.dialogs, t.effects, t.random,
                app,       nullptr,   Environment{t.folder.path(), {}}};
    SharedState s;
    MidiOut midi(ports, s.drumStepTable);
    ASSERT_TRUE(midi.OpenMidiOut(-1));
    PartContext context{s, midi, ports};
    EditorStore store;
    // Held by pointer so that the test can destroy the form early, while the store, context and
    // ports it refers to live on.
    auto editor = std::make_unique<EditorForm>(context, store, EditorLink{});
    editor->load();
    editor->activate();
    wireEditorExport(*editor);
    const std::string path = t.folder.path() + "演奏记录/late.mid";
    t.dialogs.queueAnswer(path);
    editor->DaoChu.userClick();
    ASSERT_EQ(app.jobs.size(), 1u);
    // The button is off while its job is pending, which prevents a second export from the same
    // window.
    EXPECT_FALSE(editor->DaoChu.enabled);
    // From here on, work, progress and done may not touch the form. The piece and the path have to
    // travel with the job, and reporting must notice that the window is gone.
    editor.reset();

    LongJob& job = app.jobs[0];
    // Called in a worker's order, with progress during the work and done() last, so each callback
    // is tried without the window.
    job.work([&](double done) {
        job.progress(done);
        return true;
    });
    job.done();
    EXPECT_EQ(readAll(path).substr(0, 4), "MThd");
    // Expects no box at all; looping over them prints the text of any that did appear.
    for (const auto& b : t.dialogs.boxes) ADD_FAILURE() << b.text;
}

}  // namespace
}  // namespace lumor::test
