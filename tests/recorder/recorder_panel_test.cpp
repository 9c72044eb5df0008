// The recorder panel of the main window and of the music editor, driven through its labels,
// list, slider and timer against a scripted multimedia device and MP3 encoder.
#include "recorder/recorder_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "recorder/media_commands.h"
#include "support/editor_fixture.h"
#include "support/form_fixture.h"
#include "support/media_doubles.h"

namespace lumor::test {

namespace {

namespace fs = std::filesystem;
using Commands = std::vector<std::string>;

// The file is closed at the end of the statement, so the next line of a test already sees its full
// bytes. An existing file is replaced. The folder has to exist, since a stream makes none, hence
// the create_directories calls before it.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Reads byte for byte, with no line-end conversion; a missing file comes back as an empty string,
// which differs from the texts expected below.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Compares whole commands, not parts of them. It is for tests where one command matters and its
// neighbours do not; where order counts, the full list is compared instead.
bool has(const Commands& commands, const std::string& command) {
    return std::find(commands.begin(), commands.end(), command) != commands.end();
}

// Builds the open command exactly as the device double records it, down to the blank at the end of
// the MPEGVideo form. The path goes in as given, so callers pass it through ShortPathOf first.
std::string openOf(const std::string& path, const std::string& type) {
    std::string c = "open " + path + " alias NOWMUSIC type " + type;
    if (type == "MPEGVideo") c += " style overlapped ";
    return c;
}

// What a playing file is: its length and where it is.
void playing(ScriptedMediaDevice& device, long length, long position) {
    // Answers are a result code and a text, 0 going with a good answer. Both numbers are
    // milliseconds, the time format the panel sets after opening a file.
    device.answer("status NOWMUSIC length", {0, std::to_string(length)});
    device.answer("status NOWMUSIC position", {0, std::to_string(position)});
}

// A main form with the scripted devices, started; the start's commands taken.
struct PanelFixture : FormFixture {
    // The ports are set before start(), because loading the form already sends commands to the
    // device. Emptying the command list afterwards lets a test compare its own commands from the
    // first one on.
    PanelFixture() {
        ports.media = &device;
        ports.mp3 = &encoders;
        start();
        device.takeCommands();
    }
    RecorderPanel& panel() { return form.recorder; }
    std::string recordings() const { return folder.path() + "演奏记录/"; }
    std::string take() const { return folder.path() + "temp.wav"; }
    // Looks at the record label (0) and the play label (1). The stop label (2) is left out because
    // it stays usable in both states: it ends a take or a playback and also leads out of a file
    // error.
    void expectIdleLabels() {
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(panel().Labcmd[i].foreColor, kRed) << i;
            EXPECT_TRUE(panel().Labcmd[i].enabled) << i;
        }
    }
    // Goes with recording and playing, and also with a failed open, where the labels stay busy
    // until stop is clicked.
    void expectBusyLabels() {
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(panel().Labcmd[i].foreColor, kWhite) << i;
            EXPECT_FALSE(panel().Labcmd[i].enabled) << i;
        }
    }
    // A take recorded and ended with the stop label; the device says it records until then.
    void recordTake() {
        // The stop click asks the device for its mode and saves just when the answer is
        // "recording", so this has to be scripted before the click. Going to "stopped" afterwards
        // keeps a later stop from saving again. The device double writes no temp.wav by itself;
        // tests that need its bytes supply them.
        device.answer("status NOWMUSIC mode", {0, "recording"});
        panel().Labcmd[0].userClick();
        panel().Labcmd[2].userClick();
        device.answer("status NOWMUSIC mode", {0, "stopped"});
    }
    // Opens `path` with the open label.
    void openWithDialog(const std::string& path) {
        // The click runs the dialog and uses its answer before it returns, so the answer has to be
        // queued first.
        dialogs.queueAnswer(path);
        panel().Labfilein.userClick();
    }

    ScriptedMediaDevice device;
    ScriptedMp3Encoders encoders;
};

}  // namespace

TEST(RecorderPanel, PositionTextIsMinutesAndSecondsWithABlankEachSide) {
    // Parts of a second are dropped: 65400 ms is 65 whole seconds, so 01:05, and 999 ms is still
    // 00:00. Minutes do not roll over into hours, so 6000000 ms reads 100:00, and a negative time
    // counts as 0.
    const struct {
        long ms;
        const char* text;
    } cases[] = {{0, " 00:00 "},       {999, " 00:00 "},      {65400, " 01:05 "},
                 {3599000, " 59:59 "}, {6000000, " 100:00 "}, {222000, " 03:42 "},
                 {-5, " 00:00 "}};
    for (const auto& c : cases) EXPECT_EQ(fenmiao(c.ms), c.text) << c.ms;
}

TEST(RecorderPanel, VolumeStartValueIsTheLeftChannelsHighByteAsAPercentage) {
    // The left channel is the low 16 bits and its high byte decides. For 0x80008000 that byte is
    // 0x80, or 128 of 255, which gives 50. 0xFFFF0000 has just the right channel set and
    // 0x000000FF just the low byte, so both give 0.
    const struct {
        std::uint32_t volume;
        int slider;
    } cases[] = {{0xFFFFFFFFu, 100}, {0x0000FFFFu, 100}, {0xFFFF0000u, 0},
                 {0x80008000u, 50},  {0x000000FFu, 0},   {0u, 0}};
    for (const auto& c : cases) EXPECT_EQ(volumeSliderFor(c.volume), c.slider) << c.volume;
}

TEST(RecorderPanel, LoadTicksOnceAndTakesTheEnginesFullVolume) {
    // Uses the plain form fixture, since PanelFixture would already have taken the commands this
    // test is about.
    FormFixture f;
    ScriptedMediaDevice device;
    f.ports.media = &device;
    f.form.load();
    RecorderPanel& r = f.form.recorder;
    // The length query comes from the tick. With no length to be had it does not go on to ask for
    // the position, so one status command stands before the volume.
    EXPECT_EQ(device.commands,
              (Commands{"status NOWMUSIC length", "setaudio NOWMUSIC volume to 1000"}));
    // 2 is the playback state, which the panel also holds while idle; a click on the record label
    // makes it 1.
    EXPECT_EQ(r.PanelState, 2);
    EXPECT_FALSE(r.Timer4.enabled());  // no current file: the tick stops its timer
    EXPECT_EQ(r.fileLabel.caption, "temp.wav");
    EXPECT_EQ(r.HScroll2.max, 100);
    EXPECT_EQ(r.HScroll2.value, 100);
    EXPECT_EQ(r.Label16.caption, "音量100%");
}

TEST(RecorderPanel, TheSliderSetsThePlaybackVolumeAndItsCaption) {
    PanelFixture f;
    // The slider runs from 0 to 100 and the device from 0 to 1000, so a value is sent times ten:
    // 50 becomes 500. The command goes out at once, even with no file opened.
    f.panel().HScroll2.setValue(50);
    EXPECT_EQ(f.device.takeCommands(), (Commands{"setaudio NOWMUSIC volume to 500"}));
    EXPECT_EQ(f.panel().Label16.caption, "音量50%");
    f.panel().HScroll2.setValue(0);
    EXPECT_EQ(f.device.takeCommands(), (Commands{"setaudio NOWMUSIC volume to 0"}));
    EXPECT_EQ(f.panel().Label16.caption, "音量0%");
}

TEST(RecorderPanel, OpenPointsThePlayListAtTheFilesFolderAndPlaysIt) {
    PanelFixture f;
    // The blank in the folder name matters because blanks separate the words of a device command;
    // the path must reach the device in the form ShortPathOf gives.
    const std::string dir = f.folder.path() + "我的 音乐/";
    fs::create_directories(dir);
    for (const char* name : {"a.wav", "b.mp3", "c.txt"}) writeFile(dir + name, "x");
    // Moved before the file is opened, so that the last command of the open sequence shows the
    // slider's value carried over: 60 becomes 600. The slider's own command is then taken away.
    f.panel().HScroll2.setValue(60);
    f.device.takeCommands();

    f.openWithDialog(dir + "a.wav");
    RecorderPanel& r = f.panel();
    ASSERT_EQ(f.dialogs.fileRequests.size(), 1u);
    const FileDialogRequest& request = f.dialogs.fileRequests[0];
    EXPECT_FALSE(request.save);
    EXPECT_EQ(request.filter, "所有支持的文件|*.wav;*.mp3;|磁带文件（*.wav）|*.wav|mp3文件|*.mp3|");
    EXPECT_EQ(request.initialDir, f.recordings());
    EXPECT_EQ(r.fileLabel.caption, "a.wav");
    EXPECT_EQ(r.File3.path, dir);
    // The list puts MP3 files before WAV files, so b.mp3 comes ahead of a.wav, and leaves c.txt
    // out.
    EXPECT_EQ(r.List1.items, (std::vector<std::string>{"b.mp3", "a.wav"}));
    EXPECT_EQ(r.Luyinji.height, kPlayListShownHeight);
    EXPECT_EQ(r.CurrentFile, dir + "a.wav");
    EXPECT_EQ(r.PanelState, 2);
    EXPECT_TRUE(r.Timer4.enabled());
    f.expectBusyLabels();
    // The order is part of the check. The alias NOWMUSIC is reused, so the former file is closed
    // before the next is opened under it, and the time format is set before a tick asks for length
    // and position.
    EXPECT_EQ(f.device.takeCommands(),
              (Commands{"close NOWMUSIC", openOf(ShortPathOf(dir + "a.wav"), "Waveaudio"),
                        "set NOWMUSIC time format milliseconds", "play NOWMUSIC",
                        "setaudio NOWMUSIC volume to 600"}));
}

TEST(RecorderPanel, ACancelledOpenOrSaveChangesNothing) {
    PanelFixture f;
    // Two labels times two kinds of cancelling, no answer and an empty name, make the four dialog
    // requests counted below.
    for (auto* label : {&f.panel().Labfilein, &f.panel().Labfileout}) {
        f.dialogs.queueAnswer(std::nullopt);
        label->userClick();
        f.dialogs.queueAnswer(std::string());
        label->userClick();
    }
    EXPECT_EQ(f.dialogs.fileRequests.size(), 4u);
    // An open normally begins with a close, so an empty list shows that the panel leaves the
    // device alone until it has a file name.
    EXPECT_TRUE(f.device.takeCommands().empty());
    EXPECT_EQ(f.panel().fileLabel.caption, "temp.wav");
    EXPECT_EQ(f.panel().File3.path, f.recordings());
    EXPECT_TRUE(f.panel().CurrentFile.empty());
    EXPECT_TRUE(f.encoders.made.empty());
    f.expectIdleLabels();
}

TEST(RecorderPanel, AFileThatCannotBeOpenedShowsFileErrorUntilStop) {
    PanelFixture f;
    writeFile(f.recordings() + "broken.mp3", "not an mp3");
    // Matched by prefix because the rest of the command holds the path. The nonzero code makes the
    // open fail, and it has to be in place before the click.
    f.device.answerPrefix("open ", {263, ""});
    f.openWithDialog(f.recordings() + "broken.mp3");
    RecorderPanel& r = f.panel();
    EXPECT_EQ(r.Lxs.caption, "文件错误");
    const Commands sent = f.device.takeCommands();
    // After a failed open the sequence ends before play, and the timer stays off, so no tick
    // writes a position over the error text.
    EXPECT_FALSE(has(sent, "play NOWMUSIC"));
    EXPECT_FALSE(r.Timer4.enabled());
    f.expectBusyLabels();
    r.Labcmd[2].userClick();
    f.expectIdleLabels();
    EXPECT_EQ(r.Lxs.caption, "准备就绪");
}

TEST(RecorderPanel, TheTickShowsPositionAndLengthAndMovesTheMarker) {
    PanelFixture f;
    writeFile(f.recordings() + "a.wav", "x");
    f.openWithDialog(f.recordings() + "a.wav");
    RecorderPanel& r = f.panel();
    // The marker runs from 8 to 252, a way of 244, rounded to the nearest step. 65400 of 222000 is
    // 0.2946, times 244 is 71.9, so 72 past the start. 9999 of 10000 already rounds to 252 while
    // the text still says 00:09 and the timer keeps running, as the end is not reached yet.
    const struct {
        long length, position;
        const char* line;
        int marker;
    } cases[] = {{222000, 65400, " 01:05 ◆ 03:42 ", 8 + 72},
                 {10000, 5000, " 00:05 ◆ 00:10 ", 8 + 122},
                 {10000, 0, " 00:00 ◆ 00:10 ", 8},
                 {10000, 9999, " 00:09 ◆ 00:10 ", 252}};
    for (const auto& c : cases) {
        playing(f.device, c.length, c.position);
        f.device.takeCommands();
        // The timer's interval is 100 ms, so this wait gives one tick and one pair of status
        // commands.
        f.wait(100);
        EXPECT_EQ(f.device.takeCommands(),
                  (Commands{"status NOWMUSIC length", "status NOWMUSIC position"}));
        EXPECT_EQ(r.Lxs.caption, c.line);
        EXPECT_EQ(r.Picture10.left, c.marker) << c.position;
        EXPECT_DOUBLE_EQ(r.PlayedFraction, double(c.position) / double(c.length));
        EXPECT_TRUE(r.Timer4.enabled());
    }
    // Nothing open (or the device busy): the fraction is 0 and the line stays.
    playing(f.device, 0, 0);
    // With a length of 0 there is nothing to divide by, so the fraction is set to 0. The caption
    // is still that of the last case above, and the timer runs on to ask again.
    f.wait(100);
    EXPECT_EQ(r.PlayedFraction, 0);
    EXPECT_EQ(r.Lxs.caption, " 00:09 ◆ 00:10 ");
    EXPECT_TRUE(r.Timer4.enabled());
}

TEST(RecorderPanel, AFileAtItsEndWithoutRandomPlayStopsThePanel) {
    PanelFixture f;
    writeFile(f.recordings() + "a.wav", "x");
    f.openWithDialog(f.recordings() + "a.wav");
    // A playback counts as ended when its position equals its length.
    playing(f.device, 4000, 4000);
    f.device.takeCommands();
    f.wait(100);
    RecorderPanel& r = f.panel();
    f.expectIdleLabels();
    EXPECT_EQ(r.Lxs.caption, "准备就绪");
    EXPECT_FALSE(r.Timer4.enabled());
    EXPECT_EQ(r.Timer4.interval(), 100);
    // Ending by itself leaves the marker at the right end, whereas the stop label puts it back to
    // 8.
    EXPECT_EQ(r.Picture10.left, 252);
    // The stop here follows straight on the status answers, without the mode query that a click on
    // the stop label sends first.
    EXPECT_EQ(f.device.takeCommands(),
              (Commands{"status NOWMUSIC length", "status NOWMUSIC position", "stop NOWMUSIC"}));
    // Ten intervals without a command show that the timer is really off and not just reported so.
    f.wait(1000);
    EXPECT_TRUE(f.device.takeCommands().empty());
}

TEST(RecorderPanel, RandomPlayWithOneEntryPlaysItAgainAtItsEnd) {
    PanelFixture f;
    writeFile(f.recordings() + "only.mp3", "x");
    f.openWithDialog(f.recordings() + "only.mp3");
    RecorderPanel& r = f.panel();
    // With a single entry the random pick can land on nothing else, which makes the commands below
    // predictable.
    ASSERT_EQ(r.List1.items, std::vector<std::string>{"only.mp3"});
    r.Check2.userClick();
    playing(f.device, 4000, 4000);
    f.device.takeCommands();
    f.wait(100);
    const std::string open = openOf(ShortPathOf(f.recordings() + "only.mp3"), "MPEGVideo");
    // The entry is opened again from scratch, with no stop in between: the full open sequence with
    // its own play, then a seek to the start and a second play.
    EXPECT_EQ(
        f.device.takeCommands(),
        (Commands{"status NOWMUSIC length", "status NOWMUSIC position", "close NOWMUSIC", open,
                  "set NOWMUSIC time format milliseconds", "play NOWMUSIC",
                  "setaudio NOWMUSIC volume to 1000", "seek NOWMUSIC to 0", "play NOWMUSIC"}));
    EXPECT_EQ(r.fileLabel.caption, "only.mp3");
    EXPECT_EQ(r.List1.position, 0);
    EXPECT_EQ(r.PanelState, 2);
    EXPECT_TRUE(r.Timer4.enabled());
    f.expectBusyLabels();
}

TEST(RecorderPanel, RandomPlayPicksEveryEntryOfTheList) {
    PanelFixture f;
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) writeFile(f.recordings() + name, "x");
    f.openWithDialog(f.recordings() + "a.wav");
    RecorderPanel& r = f.panel();
    r.Check2.userClick();
    std::vector<std::string> picked;
    // Were the picks even, one given entry would be missing from 60 of them with a chance of
    // (2/3)^60, about 3 in 100 billion, so a failure points to an entry the pick cannot reach,
    // such as the first or the last. Each pick turns the timer on again, so a wait of 100 ms gives
    // the next one.
    for (int n = 0; n < 60; ++n) {
        playing(f.device, 4000, 4000);
        f.wait(100);
        picked.push_back(r.fileLabel.caption);
        // The label, the list's selected text and the current file have to move together, as the
        // play label builds its path from the label's name.
        EXPECT_EQ(r.CurrentFile, f.recordings() + r.fileLabel.caption);
        EXPECT_EQ(r.List1.text, r.fileLabel.caption);
    }
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        EXPECT_NE(std::find(picked.begin(), picked.end(), name), picked.end()) << name;
}

TEST(RecorderPanel, RandomPlayWithAnEmptyListStopsAsWithout) {
    PanelFixture f;
    writeFile(f.recordings() + "a.wav", "x");
    f.openWithDialog(f.recordings() + "a.wav");
    RecorderPanel& r = f.panel();
    r.Check2.userClick();
    // Cleared after the open, because opening fills the list from the file's folder. With no entry
    // to pick, the end is handled as if the box were not ticked.
    r.List1.clear();
    playing(f.device, 4000, 4000);
    f.wait(100);
    EXPECT_EQ(r.Lxs.caption, "准备就绪");
    EXPECT_FALSE(r.Timer4.enabled());
    f.expectIdleLabels();
}

TEST(RecorderPanel, ARecordingAtItsLengthGoesOn) {
    PanelFixture f;
    f.panel().Labcmd[0].userClick();
    RecorderPanel& r = f.panel();
    // This state is what tells a take from a playback: the same equal position and length that end
    // a file in state 2 must not end a take.
    EXPECT_EQ(r.PanelState, 1);
    EXPECT_EQ(r.CurrentFile, f.take());
    f.expectBusyLabels();
    // While recording, the position is always the length.
    playing(f.device, 3000, 3000);
    f.wait(100);
    EXPECT_TRUE(r.Timer4.enabled());
    EXPECT_EQ(r.Picture10.left, 252);
    EXPECT_EQ(r.Lxs.caption, " 00:03 ◆ 00:03 ");
    f.expectBusyLabels();
}

TEST(RecorderPanel, PlayOpensTheLabelsFileInThePlayListsFolder) {
    PanelFixture f;
    // The label says temp.wav from the start. The file is put into the play list's folder because
    // a file of that name there is chosen ahead of the take in the program folder.
    writeFile(f.recordings() + "temp.wav", "x");
    f.panel().Labcmd[1].userClick();
    const std::string path = f.recordings() + "temp.wav";
    // Three plays are expected: one from the open sequence, one after the seek to the start, and
    // one from the label's own click.
    EXPECT_EQ(f.device.takeCommands(),
              (Commands{"close NOWMUSIC", openOf(ShortPathOf(path), "Waveaudio"),
                        "set NOWMUSIC time format milliseconds", "play NOWMUSIC",
                        "setaudio NOWMUSIC volume to 1000", "seek NOWMUSIC to 0", "play NOWMUSIC",
                        "play NOWMUSIC"}));
    EXPECT_EQ(f.panel().CurrentFile, path);
    EXPECT_TRUE(f.panel().Timer4.enabled());
    f.expectBusyLabels();
}

TEST(RecorderPanel, AListClickPlaysTheEntryFromTheListsFolder) {
    PanelFixture f;
    for (const char* name : {"a.wav", "b.mp3"}) writeFile(f.recordings() + name, "x");
    // Activating the form fills the list again, which is needed here because the files were
    // written after the start.
    f.form.activate();
    RecorderPanel& r = f.panel();
    ASSERT_EQ(r.List1.items, (std::vector<std::string>{"b.mp3", "a.wav"}));
    f.device.takeCommands();
    // Entry 0 is b.mp3, as MP3 files come first, so the open has to use the MPEGVideo type.
    r.List1.choose(0);
    const Commands sent = f.device.takeCommands();
    EXPECT_TRUE(has(sent, openOf(ShortPathOf(f.recordings() + "b.mp3"), "MPEGVideo")));
    EXPECT_TRUE(has(sent, "play NOWMUSIC"));
    EXPECT_EQ(r.fileLabel.caption, "b.mp3");
    EXPECT_EQ(r.CurrentFile, f.recordings() + "b.mp3");
    f.expectBusyLabels();
}

// The stop label and Space end a take alike: stop, then save into temp.wav.
TEST(RecorderPanel, StopAndSpaceEndATakeAlike) {
    for (const bool space : {false, true}) {
        PanelFixture f;
        RecorderPanel& r = f.panel();
        f.device.answer("status NOWMUSIC mode", {0, "recording"});
        r.Labcmd[0].userClick();
        // Moved off its start by hand, so that the return to 8 checked below can be seen.
        r.Picture10.left = 140;
        f.device.takeCommands();
        if (space) {
            f.down(vk::Space);
            f.up(vk::Space);
        } else {
            r.Labcmd[2].userClick();
        }
        // The mode is asked before the stop, since a stopped device would no longer say it is
        // recording, and the save follows the stop.
        EXPECT_EQ(f.device.takeCommands(), (Commands{"status NOWMUSIC mode", "stop NOWMUSIC",
                                                     "save NOWMUSIC " + ShortPathOf(f.take())}))
            << space;
        f.expectIdleLabels();
        EXPECT_FALSE(r.Timer4.enabled());
        EXPECT_EQ(r.Timer4.interval(), 100);
        EXPECT_EQ(r.Lxs.caption, "准备就绪");
        EXPECT_EQ(r.Picture10.left, 8);
        EXPECT_EQ(r.Labcmd[2].foreColor, kRed);
        // Not recording: only a stop.
        f.device.answer("status NOWMUSIC mode", {0, "playing"});
        if (space) {
            f.down(vk::Space);
            f.up(vk::Space);
        } else {
            r.Labcmd[2].userClick();
        }
        // No save in this case, so stopping a playback leaves the take in temp.wav as it was.
        EXPECT_EQ(f.device.takeCommands(), (Commands{"status NOWMUSIC mode", "stop NOWMUSIC"}));
    }
}

TEST(RecorderPanel, TwoTakesInARowKeepOnlyTheSecond) {
    PanelFixture f;
    // The device writes each take it is told to save, numbered.
    int takes = 0;
    // The path is whatever follows the 14 characters of the prefix. The counter is captured by
    // reference, so the two takes leave different bytes in the same temp.wav.
    f.device.onCommand = [&](const std::string& command) {
        const std::string prefix = "save NOWMUSIC ";
        if (command.compare(0, prefix.size(), prefix) == 0)
            writeFile(command.substr(prefix.size()), "take " + std::to_string(++takes));
    };
    f.recordTake();
    f.recordTake();
    ASSERT_EQ(takes, 2);
    EXPECT_EQ(readFile(f.take()), "take 2");
    const std::string kept = f.folder.path() + "kept.wav";
    // Saving copies temp.wav as it is at that moment, so the kept file shows which take survived.
    f.dialogs.queueAnswer(kept);
    f.panel().Labfileout.userClick();
    EXPECT_EQ(readFile(kept), "take 2");
}

TEST(RecorderPanel, SaveChoosesWavOrMp3ByTheNamesEnding) {
    // The last ending decides, in upper or lower case. "e.wav.txt" does not end in .wav, so it
    // becomes an MP3 and gets .mp3 added, while "d.Mp3" already has the ending and keeps its
    // spelling.
    const struct {
        const char* chosen;
        const char* saved;
        bool wav;
    } cases[] = {{"a.WAV", "a.WAV", true},
                 {"b.wav", "b.wav", true},
                 {"c", "c.mp3", false},
                 {"d.Mp3", "d.Mp3", false},
                 {"e.wav.txt", "e.wav.txt.mp3", false},
                 {"f.mp3", "f.mp3", false}};
    for (const auto& c : cases) {
        // A new fixture for each case, so that the counts of boxes and encoders below start at
        // zero.
        PanelFixture f;
        f.recordTake();
        writeFile(f.take(), "RIFF take bytes");
        f.device.takeCommands();
        const std::string dir = f.folder.path() + "saved/";
        fs::create_directories(dir);
        f.dialogs.queueAnswer(dir + c.chosen);
        f.panel().Labfileout.userClick();
        RecorderPanel& r = f.panel();
        const FileDialogRequest& request = f.dialogs.fileRequests.back();
        EXPECT_TRUE(request.save);
        EXPECT_EQ(request.defaultName, "录音.mp3");
        EXPECT_EQ(request.filter, "MP3文件（*.mp3）|*.mp3|磁带文件(*.wav)|*.wav");
        const std::string saved = dir + c.saved;
        EXPECT_EQ(r.fileLabel.caption, c.saved) << c.chosen;
        EXPECT_EQ(r.File3.path, dir) << c.chosen;
        // Set as soon as the save starts, also for an MP3 that is still being encoded; a failure
        // sets it back to the take.
        EXPECT_EQ(r.CurrentFile, saved) << c.chosen;
        if (c.wav) {
            EXPECT_EQ(readFile(saved), "RIFF take bytes") << c.chosen;
            ASSERT_EQ(f.dialogs.boxes.size(), 1u) << c.chosen;
            EXPECT_EQ(f.dialogs.boxes[0].caption, "成功");
            EXPECT_EQ(f.dialogs.boxes[0].text, "WAV文件保存成功！");
            EXPECT_EQ(f.dialogs.boxes[0].icon, BoxIcon::Information);
            EXPECT_TRUE(f.encoders.made.empty()) << c.chosen;
            // A WAV is copied within the click, so the list shows it at once. The list for an MP3
            // is refreshed when the encoder completes.
            EXPECT_EQ(r.List1.items, std::vector<std::string>{c.saved}) << c.chosen;
        } else {
            ASSERT_EQ(f.encoders.made.size(), 1u) << c.chosen;
            const ScriptedMp3Encoder& e = *f.encoders.made[0];
            EXPECT_EQ(e.bitRate, 128000);
            EXPECT_EQ(e.input, f.take());
            EXPECT_EQ(e.output, saved);
            EXPECT_EQ(e.starts, 1);
            EXPECT_EQ(r.Lxs.caption, "正在保存...");
            // The device lets go of its file before the encoder reads the take.
            EXPECT_EQ(f.device.takeCommands(), Commands{"close NOWMUSIC"});
            EXPECT_TRUE(f.dialogs.boxes.empty()) << c.chosen;
        }
    }
}

TEST(RecorderPanel, Mp3ProgressMovesTheMarkerAndCompletionRefreshesThePlayList) {
    PanelFixture f;
    f.recordTake();
    f.dialogs.queueAnswer(f.recordings() + "song");
    f.panel().Labfileout.userClick();
    RecorderPanel& r = f.panel();
    ASSERT_EQ(f.encoders.made.size(), 1u);
    ScriptedMp3Encoder& e = *f.encoders.made[0];
    // Progress reports carry just the amount done, and the panel divides it by this total: 100 of
    // 400 is a quarter, a quarter of 244 is 61, and 8 + 61 gives 69.
    e.totalAmount = 400;
    const struct {
        long done;
        int marker;
    } steps[] = {{0, 8}, {100, 69}, {200, 130}, {400, 252}};
    for (const auto& s : steps) {
        e.onProgress(s.done);
        EXPECT_EQ(r.Picture10.left, s.marker) << s.done;
        EXPECT_DOUBLE_EQ(r.PlayedFraction, s.done / 400.0);
        EXPECT_TRUE(r.Timer4.enabled());
    }
    // The device is closed while encoding: the tick leaves the marker to the encoder.
    f.device.takeCommands();
    f.wait(100);
    // No length comes back, so the tick ends after its first question and touches neither the
    // marker nor the saving text.
    EXPECT_EQ(f.device.takeCommands(), Commands{"status NOWMUSIC length"});
    EXPECT_EQ(r.Picture10.left, 252);
    EXPECT_EQ(r.Lxs.caption, "正在保存...");

    // The scripted encoder writes no file. It has to be there before onComplete, which reads the
    // folder again for the play list.
    writeFile(f.recordings() + "song.mp3", "ID3");
    e.onComplete();
    ASSERT_EQ(f.dialogs.boxes.size(), 1u);
    EXPECT_EQ(f.dialogs.boxes[0].caption, "成功");
    EXPECT_EQ(f.dialogs.boxes[0].text, "MP3文件保存成功！");
    EXPECT_EQ(f.dialogs.boxes[0].icon, BoxIcon::Information);
    EXPECT_EQ(f.dialogs.boxes[0].timeoutMs, 5000);
    EXPECT_EQ(r.Lxs.caption, "准备就绪");
    EXPECT_EQ(r.List1.items, std::vector<std::string>{"song.mp3"});
    EXPECT_EQ(r.CurrentFile, f.recordings() + "song.mp3");

    // A second save uses the same encoder.
    f.dialogs.queueAnswer(f.recordings() + "again.mp3");
    r.Labfileout.userClick();
    // The encoder is made at the first save and kept, so the second save adds a start to it, not a
    // new entry to the list of encoders.
    EXPECT_EQ(f.encoders.made.size(), 1u);
    EXPECT_EQ(e.starts, 2);
}

TEST(RecorderPanel, AFailedSaveSaysSoAndKeepsTheTakeToSaveAgain) {
    PanelFixture f;
    f.recordTake();
    // MP3: the encoder gives up.
    f.dialogs.queueAnswer(f.recordings() + "x.mp3");
    f.panel().Labfileout.userClick();
    RecorderPanel& r = f.panel();
    ASSERT_EQ(f.encoders.made.size(), 1u);
    // The encoder's own message is appended to the panel's failure sentence, and the current file
    // goes back from x.mp3 to the take, ready for another save.
    f.encoders.made[0]->onFailure("磁盘已满");
    ASSERT_EQ(f.dialogs.boxes.size(), 1u);
    EXPECT_EQ(f.dialogs.boxes[0].text, "MP3文件保存失败！磁盘已满");
    EXPECT_NE(f.dialogs.boxes[0].icon, BoxIcon::Information);
    EXPECT_EQ(r.Lxs.caption, "准备就绪");
    EXPECT_EQ(r.CurrentFile, f.take());

    // WAV: the take is missing.
    fs::remove(f.take());
    // Emptied so that the next count covers the WAV attempt alone.
    f.dialogs.boxes.clear();
    f.dialogs.queueAnswer(f.recordings() + "y.wav");
    r.Labfileout.userClick();
    ASSERT_EQ(f.dialogs.boxes.size(), 1u);
    EXPECT_NE(f.dialogs.boxes[0].text, "WAV文件保存成功！");
    // rfind from position 0 that gives 0 means "starts with"; the reason after the sentence is
    // left open.
    EXPECT_EQ(f.dialogs.boxes[0].text.rfind("WAV文件保存失败！", 0), 0u);
    EXPECT_FALSE(fs::exists(f.recordings() + "y.wav"));
    EXPECT_EQ(r.CurrentFile, f.take());

    // Without an encoder an MP3 cannot be made.
    PanelFixture g;
    // Taking the port away after the start still has an effect, because the panel turns to it when
    // an MP3 is to be saved.
    g.ports.mp3 = nullptr;
    g.recordTake();
    g.dialogs.queueAnswer(g.recordings() + "z.mp3");
    g.panel().Labfileout.userClick();
    ASSERT_EQ(g.dialogs.boxes.size(), 1u);
    EXPECT_EQ(g.dialogs.boxes[0].text.rfind("MP3文件保存失败！", 0), 0u);
    EXPECT_EQ(g.panel().Lxs.caption, "准备就绪");
    EXPECT_EQ(g.panel().CurrentFile, g.take());
}

TEST(RecorderPanel, ShutdownStopsAndClosesTheDeviceForCertain) {
    PanelFixture f;
    f.form.unload();
    // No file was opened in this test, so shutdown sends its stop and both closes without first
    // checking for one.
    EXPECT_EQ(f.device.takeCommands(),
              (Commands{"stop NOWMUSIC", "close NOWMUSIC", "close NOWMUSIC"}));
}

// The music editor's copy: no play list and no random play; it plays from the program folder.
struct EditorPanelFixture : EditorFixture {
    // The commands are not emptied here as in PanelFixture, so the editor's tests look for single
    // commands with has() instead of comparing the full list.
    EditorPanelFixture() {
        ports.media = &device;
        ports.mp3 = &encoders;
    }
    RecorderPanel& panel() { return editor.recorder; }
    ScriptedMediaDevice device;
    ScriptedMp3Encoders encoders;
};

TEST(RecorderPanel, TheEditorsCopyPlaysFromTheProgramFolderAndAlwaysStopsAtTheEnd) {
    EditorPanelFixture f;
    RecorderPanel& r = f.panel();
    ASSERT_EQ(r.copy, RecorderCopy::Editor);
    // Written to the program folder itself, not to the recordings folder that the main window's
    // play list uses.
    writeFile(f.folder.path() + "temp.wav", "x");
    r.Labcmd[1].userClick();
    EXPECT_TRUE(has(f.device.takeCommands(),
                    openOf(ShortPathOf(f.folder.path() + "temp.wav"), "Waveaudio")));
    // Random play is not the editor's: a ticked box (it has none) changes nothing.
    r.Check2.value = 1;
    // Gives random play something to pick, so that the unchanged current file at the end shows
    // that no pick was made.
    r.List1.add("other.wav");
    playing(f.device, 2000, 2000);
    f.wait(100);
    EXPECT_EQ(r.Lxs.caption, "准备就绪");
    EXPECT_FALSE(r.Timer4.enabled());
    EXPECT_EQ(r.CurrentFile, f.folder.path() + "temp.wav");
}

TEST(RecorderPanel, TheEditorsCopyOpensWithItsOwnFilterAndKeepsNoPlayList) {
    EditorPanelFixture f;
    RecorderPanel& r = f.panel();
    const std::string dir = f.folder.path() + "music/";
    fs::create_directories(dir);
    for (const char* name : {"a.wav", "b.mp3"}) writeFile(dir + name, "x");
    f.dialogs.queueAnswer(dir + "a.wav");
    r.Labfilein.userClick();
    ASSERT_EQ(f.dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(f.dialogs.fileRequests[0].filter,
              "所有支持的文件|*.wav;*.mp3|磁带文件（*.wav）|*.wav|mp3文件|*.mp3|wmf文件|*.wmf");
    EXPECT_EQ(r.fileLabel.caption, "a.wav");
    // The folder holds two playable files, so an empty list means that it was not read for the
    // list, and File3 does not follow the opened file either.
    EXPECT_TRUE(r.List1.items.empty());
    EXPECT_NE(r.File3.path, dir);
    EXPECT_EQ(r.CurrentFile, dir + "a.wav");
    EXPECT_TRUE(has(f.device.takeCommands(), "play NOWMUSIC"));

    // Its MP3 completion shows the box and the ready line only.
    f.dialogs.queueAnswer(dir + "c.mp3");
    r.Labfileout.userClick();
    ASSERT_EQ(f.encoders.made.size(), 1u);
    writeFile(dir + "c.mp3", "ID3");
    f.encoders.made[0]->onComplete();
    ASSERT_EQ(f.dialogs.boxes.size(), 1u);
    EXPECT_EQ(f.dialogs.boxes[0].text, "MP3文件保存成功！");
    EXPECT_EQ(r.Lxs.caption, "准备就绪");
    EXPECT_TRUE(r.List1.items.empty());
    // The main window's panel has an encoder of its own.
    f.dialogs.queueAnswer(dir + "d.mp3");
    f.form.recorder.Labfileout.userClick();
    // Both panels use the same ports, so this count covers the two of them: one encoder from the
    // editor's save and one from the main window's.
    EXPECT_EQ(f.encoders.made.size(), 2u);
}

}  // namespace lumor::test
