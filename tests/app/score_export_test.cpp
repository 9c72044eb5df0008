// The main window's export "导出": the score box performed, in a program of its own, as the
// audition toggle would perform it in the window now, and written to a WAV or MIDI file.
#include "app/score_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/score_render.h"
#include "app/startup.h"
#include "cli/render.h"
#include "platform/program_folder.h"
#include "platform/soundfont.h"
#include "support/form_fixture.h"
#include "support/run_lumor.h"
#include "support/temp_folder.h"

namespace lumor::test {
namespace {

namespace fs = std::filesystem;

// What a performance sent from the press of the toggle on, with times from the press.
std::vector<TimedMidi> fromThePress(const std::vector<TimedMidi>& sent, size_t mark, TimeUs t0) {
    std::vector<TimedMidi> out;
    for (size_t i = mark; i < sent.size(); ++i) out.push_back({sent[i].t - t0, sent[i].msg});
    return out;
}

// The last program change of channels 0..5 and vibrato controller of channels 0..2 sent
// before `end`: what the channels play with when the performance starts.
std::vector<std::uint32_t> channelState(const std::vector<TimedMidi>& sent, size_t end) {
    std::vector<std::uint32_t> state(9, 0);
    for (size_t i = 0; i < end; ++i) {
        const std::uint32_t m = sent[i].msg, status = m & 0xF0, ch = m & 0x0F;
        if (status == 0xC0 && ch < 6) state[ch] = m;
        if (status == 0xB0 && ch < 3 && (m >> 8 & 0xFF) == 1) state[6 + ch] = m;
    }
    return state;
}

TEST(ScoreExport, PlaysWhatTheWindowWouldPlayFromItsSettings) {
    // The window: a fresh start, then instruments, volumes, octave and vibrato, key, tempo,
    // a new random chord set-up and a typed order, a 3/4 rhythm edited on the panel, and
    // synchronisation.
    FormFixture w;
    prepareProgramFiles(w.folder.path());
    w.start();
    MainForm& f = w.form;
    f.voices.ComSounds[0].choose(1);
    f.voices.ComSounds[2].choose(0);
    f.voices.Zxlyl[1].type("95");
    f.voices.Check8[1].userClick();
    f.voices.Check3[0].userClick();
    f.voices.Combo1.choose(20);
    f.voices.YD.choose(4);
    f.performance.SD.choose(3);
    f.chords.Command3.userClick();
    f.chords.Command3.userClick();
    f.controls.setFocus(&f.chords.Text6);
    f.chords.Text6.setText("6415");
    f.controls.setFocus(nullptr);
    ASSERT_TRUE(f.rhythm.loadRhythm(3));  // 04华尔兹, 3/4
    f.rhythm.BZA[2].userClick();
    f.rhythm.LblInst[0].choose(5);
    f.rhythm.VsbVol.choose(2);
    f.rhythm.Check5.userClick();
    // Half-way a 4/4 rhythm: the chord templates come back whole from their copies.
    f.performance.Text3.setText("KC8KD4KE4XZ8KG12KA4JP1HC16KB8KA8KG8KF8KE8KD8KC24KE8KG8TZ");
    const ScoreSettings settings = takeScoreSettings(f);

    // The window's own performance.
    const size_t windowMark = w.midiBackend.sent.size();
    const TimeUs windowStart = w.clock.now();
    f.performance.Check10.userClick();
    while (f.performance.state() == PerformanceState::Playing) {
        const TimeUs next = w.timers.nextDeadline();
        ASSERT_GE(next, 0);
        advanceVirtualTime(w.clock, w.timers, next);
    }

    // The export's program: started by itself, then given the settings.
    HeadlessProgram p(1u, nullptr);
    p.env().programFolder = settings.programFolder;
    p.start();
    applyScoreSettings(p.form(), settings);
    const size_t exportMark = p.sent().size();
    const TimeUs exportStart = p.clock().now();
    ASSERT_EQ(performScoreBox(p).end, ScorePerformance::End::Finished);

    EXPECT_EQ(channelState(p.sent(), exportMark), channelState(w.midiBackend.sent, windowMark));
    const auto mine = fromThePress(p.sent(), exportMark, exportStart);
    const auto window = fromThePress(w.midiBackend.sent, windowMark, windowStart);
    ASSERT_EQ(mine.size(), window.size());
    for (size_t i = 0; i < mine.size(); ++i) {
        ASSERT_EQ(mine[i].t, window[i].t) << i;
        ASSERT_EQ(mine[i].msg, window[i].msg) << i;
    }
    // The settings made a difference: drums of the edited pattern and chords played.
    int drums = 0, chords = 0;
    for (const TimedMidi& m : mine) {
        drums += (m.msg & 0xFF) == 0x99;
        chords += (m.msg & 0xFF) == 0x93 && (m.msg >> 16 & 0xFF) > 0;
    }
    EXPECT_GT(drums, 0);
    EXPECT_GT(chords, 0);
}

TEST(ScoreExport, WritesTheBytesLumorRenderWritesForTheSameSettings) {
    TempFolder tmp;
    const std::string home = prepareProgramFolder(tmp.path() + "home").path;
    prepareProgramFiles(home);
    const std::string score = tmp.path() + "s.txt";
    std::ofstream(score) << "KC8KD8KE8KF8KG16KA8KB8HC16KG8KE8KC16TZ\r\n";
    RenderArgs args;
    args.scorePath = score;
    args.home = home;
    args.soundFont = kTimGM6mbPath;
    args.wavPath = tmp.path() + "render.wav";
    args.rhythm = 4;
    args.tempo = "90";
    args.keyPosition = 2;
    args.chordOrder = "1645";
    std::ostringstream err;
    ASSERT_EQ(runRender(args, err, false), 0) << err.str();

    // A window set up as the command sets itself up.
    HeadlessProgram window(kDefaultRenderSeed, nullptr);
    window.env().programFolder = home;
    window.start();
    std::string error;
    ASSERT_TRUE(applyRenderArgs(window, args, error)) << error;
    window.form().performance.Text3.setText("KC8KD8KE8KF8KG16KA8KB8HC16KG8KE8KC16TZ");
    std::vector<double> progress;
    const ScoreExport result =
        exportScore(takeScoreSettings(window.form()),
                    ScoreOutputs{tmp.path() + "export.wav", "", kTimGM6mbPath}, [&](double done) {
                        progress.push_back(done);
                        return true;
                    });
    ASSERT_EQ(result.outcome, ScoreExport::Outcome::Written) << result.error;
    EXPECT_TRUE(readAll(tmp.path() + "export.wav") == readAll(args.wavPath));
    ASSERT_FALSE(progress.empty());
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
}

// A started window with a SoundFont to export with.
struct ExportFixture : FormFixture {
    ExportFixture() {
        prepareProgramFiles(folder.path());
        ports.env.soundFontPath = kTimGM6mbPath;
        start();
        form.scoreExport.DCJD.onChange = [this] { shown.push_back(form.scoreExport.DCJD.value); };
        form.performance.Text3.setText("KC8KE8KG16TZ");
    }
    // Clicks 导出 with the save dialog answered.
    void exportTo(std::optional<std::string> answer) {
        dialogs.queueAnswer(std::move(answer));
        form.scoreExport.DAOCHU.userClick();
    }
    std::vector<int> shown;  // the progress bar's values
};

TEST(ScoreExport, TheButtonAsksWhereToAndWritesWhatTheExtensionSays) {
    ExportFixture f;
    const std::string dir = f.folder.path() + "演奏记录/";
    f.exportTo(dir + "a.wav");
    const FileDialogRequest& r = f.dialogs.fileRequests.back();
    EXPECT_EQ(r.filter, "WAV声音文件|*.wav|MIDI文件|*.mid");
    EXPECT_TRUE(r.save);
    EXPECT_EQ(r.initialDir, dir);
    EXPECT_EQ(readAll(dir + "a.wav").substr(0, 4), "RIFF");
    // The bar went up to the end and is gone again; the button is back.
    ASSERT_FALSE(f.shown.empty());
    EXPECT_EQ(f.shown.back(), 100);
    EXPECT_FALSE(f.form.scoreExport.DCJD.visible);
    EXPECT_TRUE(f.form.scoreExport.DAOCHU.enabled);
    EXPECT_EQ(f.form.shell.XSWB.caption, "乐谱已导出到 " + dir + "a.wav");
    // The window's own performance was never touched.
    EXPECT_EQ(f.form.performance.state(), PerformanceState::Idle);

    struct Case {
        std::string answer, written;
        const char* starts;
    } cases[] = {
        {dir + "b.MID", dir + "b.MID", "MThd"},
        {dir + "c.midi", dir + "c.midi", "MThd"},
        {dir + "d", dir + "d.wav", "RIFF"},
        {dir + "e.txt", dir + "e.txt.wav", "RIFF"},
    };
    for (const Case& c : cases) {
        f.exportTo(c.answer);
        EXPECT_EQ(readAll(c.written).substr(0, 4), c.starts) << c.answer;
    }
    EXPECT_TRUE(f.dialogs.boxes.empty());

    // Cancelled: nothing written, nothing said.
    const auto before = std::distance(fs::directory_iterator(dir), {});
    f.exportTo(std::nullopt);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), before);
    EXPECT_TRUE(f.dialogs.boxes.empty());
}

TEST(ScoreExport, AScoreThatCannotBeExportedIsToldAndNothingIsWritten) {
    struct Case {
        std::string score;
        std::string font;
        std::string answer;  // under the record folder
        std::string box;
    } cases[] = {
        {"KC8KD8ZZ", kTimGM6mbPath, "a.wav", "乐谱中出现错误，请修改！"},
        {"", kTimGM6mbPath, "a.wav", "乐谱中出现错误，请修改！"},
        {"JP1KCKDTZ", kTimGM6mbPath, "a.mid",
         "乐谱演奏30分钟后仍未结束（时值为0的音符不会结束），没有导出。"},
        {"KC8TZ", "", "a.wav",
         "没有可用的音色库（SoundFont），不能导出WAV声音文件；可以导出MIDI文件。"},
        {"KC8TZ", kTimGM6mbPath, "no/such/a.wav", "无法导出到 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score + " " + c.answer);
        ExportFixture f;
        f.ports.env.soundFontPath = c.font;
        f.form.performance.Text3.setText(c.score);
        const std::string dir = f.folder.path() + "演奏记录/";
        const auto before = std::distance(fs::directory_iterator(dir), {});
        f.exportTo(dir + c.answer);
        ASSERT_EQ(f.dialogs.boxes.size(), 1u);
        EXPECT_EQ(f.dialogs.boxes[0].text.rfind(c.box, 0), 0u) << f.dialogs.boxes[0].text;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), before);
        EXPECT_TRUE(f.form.scoreExport.DAOCHU.enabled);
        EXPECT_FALSE(f.form.scoreExport.DCJD.visible);
    }
}

}  // namespace
}  // namespace lumor::test
