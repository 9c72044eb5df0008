// `lumor render`: a score file performed as the audition toggle performs it, written as a
// WAV file or a Standard MIDI File; the bundled scores; bad input.
#include "cli/render.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/score_render.h"
#include "app/startup.h"
#include "platform/audio_analysis.h"
#include "platform/program_folder.h"
#include "platform/soundfont.h"
#include "score/bundled_scores.h"
#include "score/score_file_io.h"
#include "score/score_text.h"
#include "support/midi_matchers.h"
#include "support/run_lumor.h"
#include "support/script_run.h"
#include "support/temp_folder.h"

namespace lumor::test {
namespace {

namespace fs = std::filesystem;

std::string scoreText(const std::string& path) {
    const std::optional<std::string> file = readScoreFile(path);
    return file ? joinScoreLines(*file) : std::string();
}

// The score file's text performed by `lumor render` with these arguments, in-process.
int render(RenderArgs args, std::string& err) {
    std::ostringstream e;
    const int status = runRender(args, e, false);
    err = e.str();
    return status;
}

// A started program without a window in a prepared program folder.
struct Program {
    explicit Program(const std::string& home) : program(1u, nullptr) {
        prepareProgramFiles(home);
        program.env().programFolder = home;
        program.start();
    }
    HeadlessProgram program;
};

TEST(Render, GivesTheBytesOfTheSameScorePlayedInASession) {
    TempFolder tmp;
    const std::string home = prepareProgramFolder(tmp.path() + "home").path;
    // The folder is new: the render is the first to start in it, the session the second.
    const std::string own = tmp.path() + "own.txt";
    // Over two lines, without a tempo or key of its own: the options set them.
    std::ofstream(own, std::ios::binary) << "KC8KD8KE8KF8\r\nKG16KA8KB8HC16XZ8KC4TZ\r\n";
    struct Case {
        std::string score;
        std::vector<std::string> options;
        std::string sessionSetUp;  // the same choices made in the session
    } cases[] = {
        {bundledScoresFolder() + "小星星.txt", {}, ""},
        {own,
         {"--tempo", "90", "--key", "D", "--rhythm", "2", "--chords", "6415"},
         "choose SD 10\nchoose YD 2\nfocus Text6\ntype Text6 6415\nfocus SFYXYZ\n"
         "choose File1 1\nclick Check5\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        std::vector<std::string> words = {c.score,
                                          "--home",
                                          home,
                                          "--soundfont",
                                          kTimGM6mbPath,
                                          "--wav",
                                          tmp.path() + "r.wav",
                                          "--midi",
                                          tmp.path() + "r.mid"};
        words.insert(words.end(), c.options.begin(), c.options.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        RenderArgs args;
        std::string error;
        ASSERT_TRUE(parseRenderArgs(int(argv.size()), argv.data(), args, error)) << error;
        ASSERT_EQ(render(args, error), 0) << error;
        EXPECT_EQ(error, "");

        const ScriptRun run = runScriptText(
            c.sessionSetUp + "type Text3 " + scoreText(c.score) + "\nclick Check10\nwait 120000\n",
            {"--seed", "1", "--soundfont", kTimGM6mbPath, "--wav", tmp.path() + "s.wav", "--midi",
             tmp.path() + "s.mid"},
            home);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string wav = readAll(tmp.path() + "r.wav");
        ASSERT_GT(wav.size(), 44100u * 4 * 5);  // more than five seconds of sound
        EXPECT_TRUE(wav == readAll(tmp.path() + "s.wav"));
        EXPECT_TRUE(readAll(tmp.path() + "r.mid") == readAll(tmp.path() + "s.mid"));
    }
}

TEST(Render, TheFluidsynthCommandPlaysItsMidiFileNoteForNote) {
    if (std::system("command -v fluidsynth >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "the fluidsynth command is not installed";
    TempFolder tmp;
    const std::string home = prepareProgramFolder(tmp.path() + "home").path;
    Program p(home);
    MainForm& form = p.program.form();
    // One piano voice; notes with rests between them, so that each onset stands clear.
    form.voices.ComSounds[0].choose(1);
    form.voices.ComSounds[1].choose(0);
    form.voices.ComSounds[2].choose(0);
    const std::string score = "VS5KC4XZ8KE4XZ8KG4XZ8HC4XZ8KA4XZ8KF4XZ8KD4XZ8TZ";
    const int expected[] = {60, 64, 67, 72, 69, 65, 62};
    form.performance.Text3.setText(score);
    ASSERT_EQ(performScoreBox(p.program).end, ScorePerformance::End::Finished);

    const std::string mid = tmp.path() + "score.mid";
    const std::string ours = tmp.path() + "ours.wav", theirs = tmp.path() + "theirs.wav";
    std::string error;
    ASSERT_TRUE(p.program.writeMidi(mid, error)) << error;
    RenderOptions dry;
    dry.soundFont = kTimGM6mbPath;
    dry.chorus = dry.reverb = false;
    ASSERT_TRUE(p.program.writeWav(dry, ours, error)) << error;
    const std::string shell = std::string("fluidsynth -ni -g 0.5 -r 44100 ") +
                              "-o synth.chorus.active=0 -o synth.reverb.active=0 -F '" + theirs +
                              "' '" + kTimGM6mbPath + "' '" + mid + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(shell.c_str()), 0);

    const Wav a = readWav(ours), b = readWav(theirs);
    ASSERT_EQ(a.rate, 44100);
    ASSERT_EQ(b.rate, 44100);
    const auto onsetsOf = [](const Wav& w) {
        const std::vector<float> left = w.left();
        float peak = 0;
        for (float v : left) peak = std::max(peak, std::fabs(v));
        return findOnsets(left, peak * 0.05f, 4410);
    };
    const std::vector<long> mine = onsetsOf(a), command = onsetsOf(b);
    ASSERT_EQ(mine.size(), std::size(expected));
    ASSERT_EQ(command.size(), mine.size());
    for (size_t i = 0; i < mine.size(); ++i) {
        SCOPED_TRACE(i);
        // Our 64-frame block and the command's own block behind it.
        EXPECT_LE(std::labs(command[i] - mine[i]), 128) << mine[i] << " " << command[i];
        const auto pitchAt = [](const Wav& w, long onset) {
            const std::vector<float> left = w.left();
            const std::vector<float> part(left.begin() + onset + 2205,
                                          left.begin() + onset + 2205 + 8820);
            return estimatePitch(part, w.rate);
        };
        const double hz = 440.0 * std::pow(2.0, (expected[i] - 69) / 12.0);
        EXPECT_NEAR(cents(pitchAt(a, mine[i]), hz), 0, 25);
        EXPECT_NEAR(cents(pitchAt(b, command[i]), hz), 0, 25);
    }
}

TEST(Render, EveryBundledScorePlaysToItsEnd) {
    const std::vector<std::string> names = bundledScoreNames();
    EXPECT_EQ(names, (std::vector<std::string>{"两只老虎.txt", "小星星.txt", "欢乐颂.txt",
                                               "生日快乐.txt", "送别.txt", "铃儿响叮当.txt"}));
    TempFolder tmp;
    const std::string home = prepareProgramFolder(tmp.path() + "home").path;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string text = scoreText(bundledScoresFolder() + name);
        // Every note of the score, up to its "TZ".
        int notes = 0;
        bool stops = false;
        for (int pos = 1; pos <= int(text.size()) && !stops;) {
            const ScoreToken t = readToken(text, pos);
            ASSERT_NE(t.kind, TokenKind::Invalid) << "at " << pos;
            notes += t.kind == TokenKind::Note;
            stops = t.kind == TokenKind::Stop;
            pos = t.last + 1;
        }
        EXPECT_TRUE(stops);

        Program p(home);
        p.program.form().performance.Text3.setText(text);
        const size_t mark = p.program.sent().size();
        const ScorePerformance played = performScoreBox(p.program);
        EXPECT_EQ(played.end, ScorePerformance::End::Finished);
        EXPECT_TRUE(p.program.dialogs().boxes.empty());
        // Back at rest after its "TZ", every note played on the first voice, with its rhythm.
        EXPECT_EQ(p.program.form().performance.state(), PerformanceState::Idle);
        EXPECT_EQ(p.program.form().performance.ReadPos, 1);
        int melody = 0, drums = 0;
        for (size_t i = mark; i < p.program.sent().size(); ++i) {
            const std::uint32_t m = p.program.sent()[i].msg;
            melody += (m & 0xFF) == 0x90 && (m >> 16 & 0xFF) > 0;
            drums += (m & 0xFF) == 0x99;
        }
        EXPECT_EQ(melody, notes);
        EXPECT_GT(drums, notes);
        EXPECT_GT(played.playedUs, 10'000'000);
    }
}

TEST(Render, TheDemoIsTheBundledTuneWithItsChordsAndRhythm) {
    TempFolder tmp;
    const std::string home = tmp.path() + "home/";
    // The user's own 小星星 does not change the demo, and is left as it is: a bundled score
    // is installed only where no file of its name is.
    fs::create_directories(home + "演奏记录");
    std::ofstream(home + "演奏记录/小星星.txt") << "KC8TZ\r\n";
    const Outcome o = runLumor({"demo", "--home", home, "--soundfont", kTimGM6mbPath});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, home + "演奏记录/demo.wav\n");
    EXPECT_EQ(readAll(home + "演奏记录/小星星.txt"), "KC8TZ\r\n");
    // The other bundled scores were installed beside it as they are.
    for (const std::string& name : bundledScoreNames()) {
        if (name == "小星星.txt") continue;
        EXPECT_EQ(readAll(home + "演奏记录/" + name), readAll(bundledScoresFolder() + name))
            << name;
    }
    const Wav w = readWav(home + "演奏记录/demo.wav");
    ASSERT_EQ(w.rate, 44100);
    // 48 beats at tempo 90 (31.9 s), then at most 10 s while the sound dies away.
    EXPECT_GT(double(w.frames()) / w.rate, 31.9);
    EXPECT_LT(double(w.frames()) / w.rate, 42.0);
}

TEST(Render, BadInputFailsInOneLineAndLeavesNoFile) {
    TempFolder tmp;
    const std::string home = tmp.path() + "home";
    const std::string good = tmp.path() + "good.txt";
    std::ofstream(good) << "KC8KD8TZ\r\n";
    const std::string binary = tmp.path() + "binary.txt";
    std::ofstream(binary, std::ios::binary) << std::string("KC8\0\xFF\x80KD", 8);
    const std::string endless = tmp.path() + "endless.txt";
    std::ofstream(endless) << "KC0KDTZ";
    const std::string notRhythm = tmp.path() + "rhythm.bin";
    std::ofstream(notRhythm) << "hello";
    const std::string out = tmp.path() + "out/";
    fs::create_directories(out);
    const std::string wav = out + "x.wav";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string names;  // what the line names
    } cases[] = {
        {{tmp.path() + "missing.txt", "--wav", wav}, 1, tmp.path() + "missing.txt"},
        {{tmp.path(), "--wav", wav}, 1, tmp.path()},
        {{good, "--wav", wav, "--loud"}, 2, "--loud"},
        {{good, "--wav"}, 2, "--wav"},
        {{good}, 2, "--mp3 FILE or --midi FILE"},
        {{good, "--wav", wav, "--mp3", wav}, 1, "two outputs"},
        {{good, "--tempo", "200", "--wav", wav}, 2, "200"},
        {{good, "--key", "H", "--wav", wav}, 2, "H"},
        {{good, "--wav", tmp.path() + "none/x.wav"}, 1, tmp.path() + "none/x.wav"},
        {{good, "--midi", out}, 1, out},
        {{good, "--wav", good}, 1, good},
        {{good, "--soundfont", tmp.path() + "no.sf2", "--wav", wav}, 1, tmp.path() + "no.sf2"},
        {{good, "--rhythm", "99", "--wav", wav}, 1, "--rhythm 99"},
        {{good, "--rhythm-file", notRhythm, "--wav", wav}, 1, notRhythm},
        {{binary, "--wav", wav}, 3, binary},
        {{endless, "--midi", out + "x.mid"}, 3, endless},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"render", "--home", home};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(::testing::PrintToString(args));
        const Outcome o = runLumor(args);
        EXPECT_EQ(o.status, c.status) << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
        EXPECT_NE(o.err.find(c.names), std::string::npos) << o.err;
        EXPECT_EQ(o.out, "");
        EXPECT_TRUE(fs::is_empty(out)) << "something was left in " << out;
    }
    EXPECT_EQ(readAll(good), "KC8KD8TZ\r\n");
    // As root, a file without read permission can still be read: that case needs a user.
    if (::geteuid() != 0) {
        const std::string locked = tmp.path() + "locked.txt";
        std::ofstream(locked) << "KC8TZ";
        fs::permissions(locked, fs::perms::none);
        const Outcome o = runLumor({"render", "--home", home, locked, "--wav", wav});
        EXPECT_EQ(o.status, 1);
        EXPECT_NE(o.err.find(locked), std::string::npos) << o.err;
        EXPECT_TRUE(fs::is_empty(out));
    }

    // The good score: written, and nothing said (standard error is no terminal here).
    const Outcome o = runLumor({"render", "--home", home, good, "--wav", wav});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(readAll(wav).substr(0, 4), "RIFF");
}

}  // namespace
}  // namespace lumor::test
