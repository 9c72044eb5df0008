// The media command layer: the device type by extension, the open sequence, paths as the
// device is given them, numeric and mode answers, and every command logged and sent.
#include "recorder/media_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/session_log.h"
#include "support/media_doubles.h"
#include "support/temp_folder.h"
#include "support/test_ports.h"

namespace lumor::test {
namespace {

namespace fs = std::filesystem;

using Commands = std::vector<std::string>;

// Ports wired to a scripted device that collects each command sent to it. The port keeps the
// address of a member, so a copy of the fixture would still talk to the original's device.
struct MediaFixture : TestPorts {
    MediaFixture() { ports.media = &device; }
    // An empty file of that name in the program folder (sub-folders made on the way).
    std::string file(const std::string& relative) {
        const std::string path = folder.path() + relative;
        fs::create_directories(fs::path(path).parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(path, std::ios::binary) << "x";
        return path;
    }
    // A scripted answer is a result code and a text, where 0 means success; a command with no
    // script succeeds. takeCommands returns what was sent since the last call and empties the
    // list.
    ScriptedMediaDevice device;
};

TEST(MediaCommands, DeviceTypeComesFromTheLastThreeCharactersInAnyCase) {
    // The type follows the last three characters, not the extension: "a.wave" ends in "AVE" and so
    // is not Waveaudio, while "midi" without a dot is a Sequencer. Names shorter than three
    // characters fall to MPEGVideo. A path in quotes gets the same type as without them.
    const struct {
        const char* path;
        const char* type;
    } cases[] = {
        {"/m/a.mid", "Sequencer"},
        {"/m/a.MID", "Sequencer"},
        {"/m/a.rmi", "Sequencer"},
        {"/m/a.midi", "Sequencer"},  // "IDI"
        {"/m/a.wav", "Waveaudio"},
        {"/m/A.WAV", "Waveaudio"},
        {"/m/a.wma", "MPEGVideo2"},
        {"/m/a.wm", "MPEGVideo2"},  // ".WM"
        {"/m/a.asf", "MPEGVideo2"},
        {"/m/a.wvx", "MPEGVideo2"},
        {"/m/a.p2v", "MPEGVideo2"},
        {"/m/a.rm", "RealPlayer"},
        {"/m/a.RAM", "RealPlayer"},
        {"/m/a.ra", "RealPlayer"},
        {"/m/a.mp3", "MPEGVideo"},
        {"/m/a.avi", "MPEGVideo"},
        {"/m/a.mpeg", "MPEGVideo"},
        {"/m/a.wave", "MPEGVideo"},  // "AVE"
        {"/m/midi", "Sequencer"},
        {"/m/noextension", "MPEGVideo"},
        {"ab", "MPEGVideo"},
        {"", "MPEGVideo"},
        {"\"/m/a b.wav\"", "Waveaudio"},
        {"\"/m/a b.rm\"", "RealPlayer"},
    };
    for (const auto& c : cases) EXPECT_EQ(MciDeviceTypeFor(c.path), c.type) << c.path;
}

TEST(MediaCommands, OpenClosesFirstThenOpensWithTheTypeAndSetsMilliseconds) {
    MediaFixture f;
    // The files must exist, because a missing one is opened with an empty path.
    const std::string mid = f.file("a.mid"), wav = f.file("b.wav"), wma = f.file("c.wma"),
                      mp3 = f.file("d.mp3");
    // The style words go only with the two MPEG types, and the blank after "overlapped" is part of
    // the command. The comparison is exact, so trimming it would fail the test.
    const struct {
        std::string path;
        std::string open;
    } cases[] = {
        {mid, "open " + mid + " alias NOWMUSIC type Sequencer"},
        {wav, "open " + wav + " alias NOWMUSIC type Waveaudio"},
        {wma, "open " + wma + " alias NOWMUSIC type MPEGVideo2 style overlapped "},
        {mp3, "open " + mp3 + " alias NOWMUSIC type MPEGVideo style overlapped "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_TRUE(OpenMedia(f.ports, c.path));
        // Taking the commands empties the list, so each pass of the loop compares its own three
        // and nothing from the pass before.
        EXPECT_EQ(f.device.takeCommands(),
                  (Commands{"close NOWMUSIC", c.open, "set NOWMUSIC time format milliseconds"}));
    }
}

TEST(MediaCommands, ARealPlayerFileFailsWithoutAnOpenCommand) {
    MediaFixture f;
    for (const char* name : {"a.rm", "b.RAM", "c.ra"}) {
        SCOPED_TRACE(name);
        // The file is there, so it is the type alone that makes this fail.
        EXPECT_FALSE(OpenMedia(f.ports, f.file(name)));
        // The close still goes out, so whatever was open before is closed even though nothing
        // takes its place. The time format is not set.
        EXPECT_EQ(f.device.takeCommands(), Commands{"close NOWMUSIC"});
    }
}

TEST(MediaCommands, AFailedOpenStillSetsTheTimeFormatAndReportsFalse) {
    MediaFixture f;
    const std::string wav = f.file("b.wav");
    // Matched by prefix because the rest of the command holds the path of a temporary folder.
    f.device.answerPrefix("open ", {263, ""});
    EXPECT_FALSE(OpenMedia(f.ports, wav));
    EXPECT_EQ(f.device.takeCommands(),
              (Commands{"close NOWMUSIC", "open " + wav + " alias NOWMUSIC type Waveaudio",
                        "set NOWMUSIC time format milliseconds"}));
    // Neither the close nor the time format decides the result.
    f.device.answerPrefix("open ", {0, ""});
    // A close that is refused, as when nothing is open under the alias, must not turn a good open
    // into a failure.
    f.device.answer("close NOWMUSIC", {263, ""});
    f.device.answer("set NOWMUSIC time format milliseconds", {263, ""});
    EXPECT_TRUE(OpenMedia(f.ports, wav));
}

TEST(MediaCommands, OpeningTwiceClosesTheFirst) {
    MediaFixture f;
    const std::string first = f.file("1.wav"), second = f.file("2.mp3");
    OpenMedia(f.ports, first);
    // Drops the three commands of the first open, so that only those of the second are looked at.
    f.device.takeCommands();
    OpenMedia(f.ports, second);
    const Commands sent = f.device.takeCommands();
    // An assertion that ends the test, since the lines below index into the list.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], "close NOWMUSIC");
    EXPECT_EQ(sent[1].rfind("open " + second + " ", 0), 0u) << sent[1];
}

TEST(MediaCommands, PathsWithBlanksChineseAndQuotesArePassedQuotedAndIntact) {
    MediaFixture f;
    const std::string mp3 = f.file("我的 音乐/第一 首歌.mp3");
    EXPECT_TRUE(OpenMedia(f.ports, mp3));
    // Index 1 is the open command, between the close and the time format.
    EXPECT_EQ(f.device.takeCommands()[1],
              "open \"" + mp3 + "\" alias NOWMUSIC type MPEGVideo style overlapped ");

    // A name that tries to end the path and add words of its own stays one quoted token.
    const std::string sly = f.file("a\" alias X type Sequencer \".wav");
    // Builds the expected form: each quote inside the name is doubled, so a"b becomes a""b, and
    // the whole is then put in quotes. The type still comes from the closing ".wav", not from the
    // word Sequencer inside the name.
    std::string inside;
    for (const char ch : sly) inside += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    EXPECT_TRUE(OpenMedia(f.ports, sly));
    EXPECT_EQ(f.device.takeCommands()[1], "open \"" + inside + "\" alias NOWMUSIC type Waveaudio");

    // Without a blank or a quote the path goes as it is, Chinese and all.
    const std::string plain = f.file("录音/歌.wav");
    EXPECT_EQ(ShortPathOf(plain), plain);
    const std::string tab = f.file("a\tb.wav");
    // A tab counts as a blank here, so it brings on the quotes as well.
    EXPECT_EQ(ShortPathOf(tab), "\"" + tab + "\"");
}

TEST(MediaCommands, AMissingFileOpensWithAnEmptyPathAndNothingIsCreated) {
    MediaFixture f;
    // ShortPathOf alone returns the path of a file that is not there yet but could be made.
    // Opening has to treat such a file as missing and use an empty path.
    const std::string missing = f.folder.path() + "gone.wav";
    f.device.answer("open  alias NOWMUSIC type MPEGVideo style overlapped ", {275, ""});
    EXPECT_FALSE(OpenMedia(f.ports, missing));
    // The two blanks after "open" are where the path would stand. The type is worked out from that
    // empty path too, which is why a .wav name gives MPEGVideo here.
    EXPECT_EQ(f.device.takeCommands(),
              (Commands{"close NOWMUSIC", "open  alias NOWMUSIC type MPEGVideo style overlapped ",
                        "set NOWMUSIC time format milliseconds"}));
    EXPECT_FALSE(fs::exists(missing));
}

TEST(MediaCommands, NumericAnswersReadTheirLeadingNumber) {
    // Leading blanks are skipped and reading stops at the first character that is not part of the
    // number. Halves round to the even neighbour, so 12.5 gives 12 and 13.5 gives 14. A number too
    // large is held at 2147483647, and text without a number gives 0.
    const struct {
        std::string answer;
        long value;
    } cases[] = {
        {"", 0},      {"65400", 65400}, {"123abc", 123}, {"abc", 0}, {"  42", 42},
        {"12.5", 12}, {"13.5", 14},     {"7.49", 7},     {"-5", -5}, {"99999999999", 2147483647},
        {"0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        MediaFixture f;
        f.device.answer("status NOWMUSIC length", {0, c.answer});
        f.device.answer("status NOWMUSIC position", {0, c.answer});
        EXPECT_EQ(MediaLength(f.ports), c.value);
        EXPECT_EQ(MediaPosition(f.ports), c.value);
    }
}

TEST(MediaCommands, LengthWithNothingOpenIsZero) {
    MediaFixture f;
    // A status query on a closed device fails with an empty answer.
    f.device.answer("status NOWMUSIC length", {263, ""});
    // The result cannot tell a failed query from a medium of length 0; both give 0.
    EXPECT_EQ(MediaLength(f.ports), 0);
    // Without any device at all, too.
    f.ports.media = nullptr;
    EXPECT_EQ(MediaLength(f.ports), 0);
    EXPECT_EQ(MediaPosition(f.ports), 0);
}

TEST(MediaCommands, RecordingIsTheModeRecordingOrItsChineseWord) {
    // More text may follow the word, as in "recording paused", but a part of it is not enough and
    // the case must match.
    const struct {
        std::string mode;
        bool recording;
    } cases[] = {
        {"recording", true},  {"recording paused", true},
        {"录音", true},       {"录音中", true},
        {"playing", false},   {"stopped", false},
        {"record", false},    {"", false},
        {"Recording", false}, {"录", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        MediaFixture f;
        f.device.answer("status NOWMUSIC mode", {0, c.mode});
        EXPECT_EQ(IsRecording(f.ports), c.recording);
        // One query is the whole exchange: asking for the mode must not disturb a recording with
        // other commands.
        EXPECT_EQ(f.device.takeCommands(), Commands{"status NOWMUSIC mode"});
    }
}

TEST(MediaCommands, EachProcedureSendsItsCommandAndReportsTheDevicesResult) {
    MediaFixture f;
    const struct {
        // The calls hold the fixture by reference, so scripts set later in the loop apply to them.
        std::function<bool()> call;
        std::string command;
    } cases[] = {
        {[&] { return PlayMedia(f.ports); }, "play NOWMUSIC"},
        {[&] { return SeekMedia(f.ports, 0); }, "seek NOWMUSIC to 0"},
        {[&] { return SeekMedia(f.ports, 65400); }, "seek NOWMUSIC to 65400"},
        {[&] { return SetMediaVolume(f.ports, 500); }, "setaudio NOWMUSIC volume to 500"},
        {[&] { return SetMediaVolume(f.ports, 1000); }, "setaudio NOWMUSIC volume to 1000"},
        {[&] { return CloseMedia(f.ports); }, "close NOWMUSIC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        f.device.answer(c.command, {0, ""});
        EXPECT_TRUE(c.call());
        f.device.answer(c.command, {263, ""});
        EXPECT_FALSE(c.call());
        // One entry for the accepted call and one for the refused call: a refusal is neither
        // retried nor followed by another command.
        EXPECT_EQ(f.device.takeCommands(), (Commands{c.command, c.command}));
    }
    // These calls are checked only by what they send. The blank after "overwrite" has to reach the
    // device unchanged.
    CloseMediaWithoutAnswer(f.ports);
    SendMci(f.ports, "stop NOWMUSIC");
    SendMci(f.ports, "record NOWMUSIC overwrite ");
    EXPECT_EQ(f.device.takeCommands(),
              (Commands{"close NOWMUSIC", "stop NOWMUSIC", "record NOWMUSIC overwrite "}));
}

TEST(MediaCommands, EveryCommandIsLoggedAndWithoutADeviceFails) {
    MediaFixture f;
    std::ostringstream out;
    JsonLinesLog log(f.clock, out);
    f.ports.log = &log;
    f.ports.media = nullptr;
    // Moves the test clock on, which gives every log line below its time of 1500.
    f.wait(1500);
    EXPECT_FALSE(PlayMedia(f.ports));
    // Without a device the open still goes through its whole sequence, so the log gets the close,
    // the open and the time format.
    EXPECT_FALSE(OpenMedia(f.ports, f.file("a.wav")));
    SendMci(f.ports, "stop NOWMUSIC");
    // Filled beforehand to show that a failed command clears the answer and does not leave the old
    // text for the caller to read.
    std::string answer = "left over";
    EXPECT_NE(sendMediaCommand(f.ports, "status NOWMUSIC mode", answer), 0);
    EXPECT_EQ(answer, "");
    const std::string a = f.folder.path() + "a.wav";
    EXPECT_EQ(out.str(),
              "{\"t\":1500,\"mci\":\"play NOWMUSIC\"}\n"
              "{\"t\":1500,\"mci\":\"close NOWMUSIC\"}\n"
              "{\"t\":1500,\"mci\":\"open " +
                  a +
                  " alias NOWMUSIC type Waveaudio\"}\n"
                  "{\"t\":1500,\"mci\":\"set NOWMUSIC time format milliseconds\"}\n"
                  "{\"t\":1500,\"mci\":\"stop NOWMUSIC\"}\n"
                  "{\"t\":1500,\"mci\":\"status NOWMUSIC mode\"}\n");
    // With a device, the same commands reach it and the log alike.
    f.ports.media = &f.device;
    EXPECT_TRUE(PlayMedia(f.ports));
    // Only this last command is in the list; the earlier ones were logged but never reached the
    // device.
    EXPECT_EQ(f.device.takeCommands(), Commands{"play NOWMUSIC"});
}

TEST(MediaCommands, ShortPathOfAMissingFileLeavesNothingBehind) {
    TestPorts t;
    const std::string dir = t.folder.path();
    // Counting the entries also catches a leftover under some other name, which looking for the
    // path alone would miss.
    const size_t before = entriesIn(dir);
    // A missing file still has a form, quoted if it holds a blank, as long as its folder is there.
    // Without the folder, or without a name, the form is empty.
    const struct {
        std::string path;
        std::string form;
    } cases[] = {
        {dir + "new.wav", dir + "new.wav"},
        {dir + "新 录音.wav", "\"" + dir + "新 录音.wav\""},
        // Neither there nor makeable: the folder is missing.
        {dir + "no such folder/x.wav", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ShortPathOf(c.path), c.form);
        EXPECT_FALSE(fs::exists(c.path));
        EXPECT_EQ(entriesIn(dir), before);
    }
    // An existing file is left as it was.
    const std::string kept = dir + "kept.wav";
    std::ofstream(kept, std::ios::binary) << "take";
    EXPECT_EQ(ShortPathOf(kept), kept);
    std::ifstream in(kept, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as the declaration
    // of a function.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Finding the path of an existing file must not empty or rewrite it, or asking for the name of
    // a take would destroy the take.
    EXPECT_EQ(bytes, "take");
}

}  // namespace
}  // namespace lumor::test
