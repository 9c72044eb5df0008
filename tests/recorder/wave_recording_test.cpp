// Recording on the media device: the commands of a new recording, its format and its start,
// each failure's English message with the sequence going on, starting and ending a take, and
// the WAV save's byte copy.
#include "recorder/wave_recording.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/file_size_limit.h"
#include "support/media_doubles.h"
#include "support/temp_folder.h"
#include "support/test_ports.h"

namespace lumor::test {
namespace {

namespace fs = std::filesystem;

using Commands = std::vector<std::string>;

// The numbers hang together: alignment 4 is 2 channels of 2 bytes, and 44100 frames of 4 bytes
// make 176400 bytes per second. The tests compare the whole text, so the order of its parts counts
// as well.
const std::string kFormat =
    "set NOWMUSIC alignment 4 bitspersample 16 samplespersec 44100 channels 2 bytespersec 176400";

// Ports whose media device is a scripted one that keeps the commands sent to it. A test that wants
// no device sets ports.media back to null after construction.
struct RecordingFixture : TestPorts {
    RecordingFixture() { ports.media = &device; }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> out;
        for (const auto& b : dialogs.boxes) out.push_back(b.text);
        return out;
    }
    ScriptedMediaDevice device;
};

// An empty current path means that nothing was open before, so no close of the alias is sent. The
// plain record goes out only on this way, ahead of the overwrite, whose trailing blank is part of
// the command.
TEST(WaveRecording, TheFirstTakeSendsRecordThenRecordOverwrite) {
    RecordingFixture f;
    std::string current;
    startTake(f.ports, current);
    EXPECT_EQ(current, f.folder.path() + "temp.wav");
    EXPECT_EQ(
        f.device.takeCommands(),
        (Commands{"close all", "open new type waveaudio alias NOWMUSIC", "seek NOWMUSIC to start",
                  kFormat, "record NOWMUSIC", "record NOWMUSIC overwrite "}));
    EXPECT_TRUE(f.dialogs.boxes.empty());
}

TEST(WaveRecording, ATakeAfterAFileClosesTheDeviceBothWaysAndOnlyOverwrites) {
    RecordingFixture f;
    // A full path and a bare file name take the same way.
    for (const std::string before : {"/music/a.mp3", "temp.wav"}) {
        SCOPED_TRACE(before);
        std::string current = before;
        startTake(f.ports, current);
        EXPECT_EQ(current, f.folder.path() + "temp.wav");
        EXPECT_EQ(f.device.takeCommands(),
                  (Commands{"close NOWMUSIC", "close NOWMUSIC", "close all",
                            "open new type waveaudio alias NOWMUSIC", "seek NOWMUSIC to start",
                            kFormat, "record NOWMUSIC overwrite "}));
    }
}

TEST(WaveRecording, EachFailingCommandShowsItsMessageAndTheSequenceGoesOn) {
    // The rows stand in the order in which the commands are sent; the run without a device below
    // compares its messages in this order.
    const struct {
        std::string command;
        std::string message;
    } cases[] = {
        {"close all", "Closing all MCI operations failed!"},
        {"open new type waveaudio alias NOWMUSIC", "Opening new wave failed!"},
        {"seek NOWMUSIC to start", "Starting recording failed!"},
        {kFormat, "Settings for recording not consistent"},
        {"record NOWMUSIC", "Recording not possible, please restart your computer..."},
    };
    const Commands whole = {"close all",
                            "open new type waveaudio alias NOWMUSIC",
                            "seek NOWMUSIC to start",
                            kFormat,
                            "record NOWMUSIC",
                            "record NOWMUSIC overwrite "};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        RecordingFixture f;
        // A nonzero code makes this one command fail.
        f.device.answer(c.command, {263, ""});
        std::string current;
        startTake(f.ports, current);
        // A failed step does not cut the sequence short: when "open new" fails, the seek, the
        // format and both records are still sent.
        EXPECT_EQ(f.device.takeCommands(), whole);
        ASSERT_EQ(f.dialogs.boxes.size(), 1u);
        const ScriptedDialogs::Box& box = f.dialogs.boxes[0];
        EXPECT_EQ(box.text, c.message);
        EXPECT_EQ(box.caption, kProgramCaption);
        EXPECT_EQ(box.icon, BoxIcon::None);
        EXPECT_EQ(box.timeoutMs, 0);
    }

    // Without a device everything fails, each with its own message, in order; the overwrite
    // has none.
    RecordingFixture f;
    // Six commands fail here but five boxes are expected.
    f.ports.media = nullptr;
    std::string current;
    startTake(f.ports, current);
    std::vector<std::string> messages;
    for (const auto& c : cases) messages.push_back(c.message);
    EXPECT_EQ(f.boxTexts(), messages);
}

TEST(WaveRecording, StartingWithAPathOpensItFirstAndAFailedOpenIsFollowedByAFailedRecord) {
    RecordingFixture f;
    // With no device both steps fail, and two boxes show that the failed open does not return
    // early.
    f.ports.media = nullptr;
    StartRecording(f.ports, "/takes/t.wav");
    EXPECT_EQ(f.boxTexts(), (std::vector<std::string>{
                                "Opening  file failed!",
                                "Recording not possible, please restart your computer..."}));
    RecordingFixture g;
    StartRecording(g.ports, "/takes/t.wav");
    EXPECT_EQ(g.device.takeCommands(),
              (Commands{"open /takes/t.wav type Waveaudio alias NOWMUSIC", "record NOWMUSIC"}));
}

// The mode is asked before the stop, because stopping ends the very state that decides about the
// save. The stop itself is sent in every mode; only the save depends on the answer.
TEST(WaveRecording, EndingATakeStopsThenSavesOnlyWhenRecording) {
    const struct {
        std::string mode;
        bool saves;
    } cases[] = {
        {"recording", true}, {"录音", true}, {"stopped", false}, {"playing", false}, {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        RecordingFixture f;
        f.device.answer("status NOWMUSIC mode", {0, c.mode});
        const std::string take = f.folder.path() + "temp.wav";
        endTake(f.ports, take);
        Commands expected = {"status NOWMUSIC mode", "stop NOWMUSIC"};
        if (c.saves) expected.push_back("save NOWMUSIC " + take);
        EXPECT_EQ(f.device.takeCommands(), expected);
        // The save's path was asked for without leaving a file.
        EXPECT_FALSE(fs::exists(take));
    }
}

TEST(WaveRecording, ATakeTheDeviceCouldNotSaveIsSaidInABox) {
    // Code 0 is the control: the same path through endTake, with no box.
    for (const int code : {0, 9}) {
        SCOPED_TRACE(code);
        RecordingFixture f;
        f.device.answer("status NOWMUSIC mode", {0, "recording"});
        // The command ends in the take's path, so the answer is tied to its beginning.
        f.device.answerPrefix("save NOWMUSIC ", {code, ""});
        const std::string take = f.folder.path() + "temp.wav";
        endTake(f.ports, take);
        if (code == 0) {
            EXPECT_TRUE(f.dialogs.boxes.empty());
            continue;
        }
        ASSERT_EQ(f.dialogs.boxes.size(), 1u);
        EXPECT_EQ(f.dialogs.boxes[0].text,
                  "录音保存失败！" + take + " 无法写入，原来的文件保持不变");
        EXPECT_EQ(f.dialogs.boxes[0].icon, BoxIcon::Warning);
    }
}

// The blank would otherwise split the path in the command string, which separates its words by
// blanks.
TEST(WaveRecording, TheSavePathIsQuotedWhenTheProgramFolderHoldsABlank) {
    RecordingFixture f;
    const std::string folder = f.folder.path() + "我的 电子琴/";
    fs::create_directories(folder);
    f.ports.env.programFolder = folder;
    std::string current;
    startTake(f.ports, current);
    f.device.answer("status NOWMUSIC mode", {0, "recording"});
    // Drops the commands of the start, so that the last one read below can only come from endTake.
    f.device.takeCommands();
    endTake(f.ports, current);
    EXPECT_EQ(f.device.takeCommands().back(), "save NOWMUSIC \"" + folder + "temp.wav\"");
    // Counts the whole folder, so a leftover under another name than temp.wav would show too.
    EXPECT_EQ(entriesIn(folder), 0u);
}

TEST(WaveRecording, AWavSaveIsAByteCopyReplacingTheTarget) {
    TempFolder tmp;
    const std::string take = tmp.path() + "temp.wav";
    std::string bytes;
    // i * 7 alone would repeat every 256 bytes; i / 251 shifts the pattern, so byte 0 is 0 and
    // byte 256 is 1. A block that is lost, doubled or swapped therefore changes the content, and
    // zero bytes and line ends occur in it as well.
    for (int i = 0; i < 300000; ++i) bytes += char(i * 7 + i / 251);
    std::ofstream(take, std::ios::binary) << bytes;
    // The target's name has a blank, a Chinese character and an upper-case extension, and the file
    // exists already with other, shorter content.
    const std::string saved = tmp.path() + "保存 的.WAV";
    std::ofstream(saved, std::ios::binary) << "an older take";
    std::string error;
    ASSERT_TRUE(copyTake(take, saved, error)) << error;
    EXPECT_EQ(readAll(saved), bytes);
    EXPECT_EQ(readAll(take), bytes);
    // The take and its copy, with no working file beside them.
    EXPECT_EQ(entriesIn(tmp.path()), 2u);
    // Onto itself, too.
    ASSERT_TRUE(copyTake(take, take, error)) << error;
    // A copy that emptied its target before reading the source would lose the take here.
    EXPECT_EQ(readAll(take), bytes);
}

TEST(WaveRecording, AFailedCopyLeavesThePreviousFileAndNoTrace) {
    TempFolder tmp;
    const std::string take = tmp.path() + "temp.wav";
    const std::string saved = tmp.path() + "kept.wav";
    std::ofstream(saved, std::ios::binary) << "an older take";
    std::string error;
    // The take is missing.
    EXPECT_FALSE(copyTake(take, saved, error));
    EXPECT_EQ(error, "录音文件不存在");
    EXPECT_EQ(readAll(saved), "an older take");
    // The target's folder is missing; the take is a folder.
    std::ofstream(take, std::ios::binary) << "new take";
    // Cleared before each call, so that the check below sees this call's message and not the one
    // before.
    error.clear();
    EXPECT_FALSE(copyTake(take, tmp.path() + "no folder/x.wav", error));
    EXPECT_FALSE(error.empty());
    fs::create_directory(tmp.path() + "dir.wav");
    error.clear();
    EXPECT_FALSE(copyTake(tmp.path() + "dir.wav", saved, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readAll(saved), "an older take");
    // The three entries are temp.wav, kept.wav and dir.wav: the failed copies left no partial file
    // and did not create the missing folder.
    EXPECT_EQ(entriesIn(tmp.path()), 3u);

    // The disk fills during the copy.
    std::ofstream(take, std::ios::binary) << std::string(200000, 'x');
    error.clear();
    {
        // The limit is half of the 200000 bytes to copy, so the failure comes after writing has
        // begun. The block ends the limit before the files are checked.
        const FileSizeLimit full(100000);
        EXPECT_FALSE(copyTake(take, saved, error));
    }
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readAll(saved), "an older take");
    EXPECT_EQ(entriesIn(tmp.path()), 3u);
}

}  // namespace
}  // namespace lumor::test
