// The multimedia device over a backend that only records what it is asked: opening by
// device type, one file at a time, the answers of status, the limits of seek and volume,
// and the take's record, stop and save.
#include "platform/media_device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumor::test {
namespace {

// Each call that changes something is appended to `calls` as one string with its arguments, so a
// test can compare order and values together. The queries `position`, `playing` and `takeLength`
// leave no entry, so asking for status never shows up in an expected list. Results come from the
// public fields, which a test sets beforehand.
class FakeBackend : public MediaBackend {
  public:
    // The call is recorded before `opens` is looked at, so a refused open still appears in the
    // list. `lengthMs` is written only on success.
    bool openFile(const std::string& path, MediaKind kind, long& lengthMs) override {
        calls.push_back("openFile " + path + " " + kindName(kind));
        if (!opens) return false;
        lengthMs = length;
        return true;
    }
    void closeFile() override { calls.push_back("closeFile"); }
    void play() override { calls.push_back("play"); }
    void pause() override { calls.push_back("pause"); }
    void seek(long ms) override { calls.push_back("seek " + std::to_string(ms)); }
    long position() override { return positionMs; }
    bool playing() override { return isPlaying; }
    void setVolume(int volume) override { calls.push_back("setVolume " + std::to_string(volume)); }
    bool startTake() override {
        calls.push_back("startTake");
        return takeStarts;
    }
    bool endTake() override {
        calls.push_back("endTake");
        return takeWhole;
    }
    long takeLength() override { return takeMs; }
    bool saveTake(const std::string& path) override {
        calls.push_back("saveTake " + path);
        return saves;
    }
    void dropTake() override { calls.push_back("dropTake"); }

    // Swapping hands over the list and leaves `calls` empty, so each expectation covers just what
    // happened since the previous `take`.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }

    // By default every request succeeds and nothing is playing; a test changes only the field
    // whose effect it is after.
    bool opens = true, takeStarts = true, takeWhole = true, saves = true, isPlaying = false;
    long length = 5000, positionMs = 0, takeMs = 0;
    std::vector<std::string> calls;

  private:
    static std::string kindName(MediaKind k) {
        return k == MediaKind::Midi ? "midi" : k == MediaKind::Wave ? "wave" : "mpeg";
    }
};

struct Rig {
    // The code, and the answer in `answer`.
    int send(const std::string& command) { return device.command(command, answer); }
    // The backend must stay declared before the device: members are destroyed in reverse order,
    // and the device still calls its backend when it ends.
    FakeBackend backend;
    MediaCommandDevice device{backend};
    std::string answer;
};

using Calls = std::vector<std::string>;

TEST(MediaDevice, OpensByDeviceTypeAndOneFileAtATime) {
    // The type is matched without regard to case, and a trailing 2 on the MPEG name changes
    // nothing.
    const struct {
        const char* type;
        const char* kind;
    } types[] = {{"Sequencer", "midi"}, {"sequencer", "midi"},  {"Waveaudio", "wave"},
                 {"MPEGVideo", "mpeg"}, {"MPEGVideo2", "mpeg"}, {"mpegvideo2", "mpeg"}};
    for (const auto& t : types) {
        // A fresh rig for each type keeps a `closeFile` for the previous file out of the list.
        Rig r;
        EXPECT_EQ(r.send(std::string("open /m/a alias NOWMUSIC type ") + t.type), 0) << t.type;
        EXPECT_EQ(r.backend.take(), Calls{std::string("openFile /m/a ") + t.kind});
    }

    Rig r;
    // These four are refused by the command's own words, before the backend is asked for anything;
    // a missing type counts as a bad one.
    EXPECT_EQ(r.send("open /m/a.mid alias NOWMUSIC type RealPlayer"), kMediaBadType);
    EXPECT_EQ(r.send("open /m/a.avi alias NOWMUSIC type avivideo"), kMediaBadType);
    EXPECT_EQ(r.send("open /m/a.wav alias NOWMUSIC"), kMediaBadType);
    EXPECT_EQ(r.send("open /m/a.wav alias OTHER type waveaudio"), kMediaUnknownAlias);
    EXPECT_TRUE(r.backend.take().empty());

    // A second open closes the first, and a failed open leaves nothing open.
    ASSERT_EQ(r.send("open /m/a.wav alias NOWMUSIC type waveaudio"), 0);
    // The quotes keep the space inside the path, and the words after the type, like the trailing
    // space, do no harm.
    ASSERT_EQ(r.send("open \"/m/b c.mp3\" alias NOWMUSIC type MPEGVideo style overlapped "), 0);
    EXPECT_EQ(r.backend.take(),
              (Calls{"openFile /m/a.wav wave", "closeFile", "openFile /m/b c.mp3 mpeg"}));
    // The old file is closed before the new one is tried, so after a failure the alias names
    // nothing, not the earlier file.
    r.backend.opens = false;
    EXPECT_EQ(r.send("open /m/d.wav alias NOWMUSIC type waveaudio"), kMediaCannotOpen);
    EXPECT_EQ(r.backend.take(), (Calls{"closeFile", "openFile /m/d.wav wave"}));
    EXPECT_EQ(r.send("status NOWMUSIC length"), kMediaUnknownAlias);
    EXPECT_EQ(r.answer, "");
    EXPECT_EQ(r.send("play NOWMUSIC"), kMediaUnknownAlias);
    EXPECT_TRUE(r.backend.take().empty());
}

TEST(MediaDevice, AnswersStatusAndKeepsSeekAndVolumeWithinTheirRanges) {
    Rig r;
    // The length given at open is the upper limit for seek: 65400 is accepted as the very end,
    // 65401 is refused.
    r.backend.length = 65400;
    ASSERT_EQ(r.send("open /m/a.wav alias NOWMUSIC type waveaudio"), 0);
    EXPECT_EQ(r.send("set NOWMUSIC time format milliseconds"), 0);
    EXPECT_EQ(r.send("status NOWMUSIC length"), 0);
    EXPECT_EQ(r.answer, "65400");
    r.backend.positionMs = 1234;
    EXPECT_EQ(r.send("status NOWMUSIC position"), 0);
    EXPECT_EQ(r.answer, "1234");
    EXPECT_EQ(r.send("status NOWMUSIC mode"), 0);
    EXPECT_EQ(r.answer, "stopped");
    r.backend.isPlaying = true;
    EXPECT_EQ(r.send("status NOWMUSIC mode"), 0);
    EXPECT_EQ(r.answer, "playing");
    // Discards the `openFile` entry, so the next list starts with the seeks.
    r.backend.take();

    EXPECT_EQ(r.send("seek NOWMUSIC to 65401"), kMediaOutOfRange);
    EXPECT_EQ(r.send("seek NOWMUSIC to 65400"), 0);
    EXPECT_EQ(r.send("seek NOWMUSIC to start"), 0);
    EXPECT_EQ(r.send("setaudio NOWMUSIC volume to 1001"), kMediaOutOfRange);
    EXPECT_EQ(r.send("setaudio NOWMUSIC volume to 1000"), 0);
    EXPECT_EQ(r.send("setaudio NOWMUSIC volume to 0"), 0);
    EXPECT_EQ(r.send("play NOWMUSIC"), 0);
    // Stopping a file reaches the backend as `pause`, not `closeFile`: the file stays open under
    // its alias.
    EXPECT_EQ(r.send("stop NOWMUSIC"), 0);
    EXPECT_EQ(r.backend.take(),
              (Calls{"seek 65400", "seek 0", "setVolume 1000", "setVolume 0", "play", "pause"}));
    // What only a recording does.
    EXPECT_EQ(r.send("record NOWMUSIC"), kMediaUnsupported);
    EXPECT_EQ(r.send("save NOWMUSIC /m/x.wav"), kMediaUnsupported);
    EXPECT_EQ(r.send("set NOWMUSIC alignment 4"), kMediaUnsupported);
    EXPECT_EQ(r.send("resume NOWMUSIC"), kMediaUnknownCommand);
    EXPECT_EQ(r.send("stop OTHER"), kMediaUnknownAlias);
    EXPECT_TRUE(r.backend.take().empty());

    EXPECT_EQ(r.send("close NOWMUSIC"), 0);
    EXPECT_EQ(r.backend.take(), Calls{"closeFile"});
    EXPECT_EQ(r.send("status NOWMUSIC position"), kMediaUnknownAlias);
    // An earlier status had answered "playing", so the empty string shows that an old answer does
    // not linger after a failure.
    EXPECT_EQ(r.answer, "");
}

TEST(MediaDevice, RecordsStopsAndSavesATake) {
    Rig r;
    // The sequence of a first take after start, as the recorder sends it.
    ASSERT_EQ(r.send("close all"), 0);
    // None of the preparation reaches the backend: the first entry checked below is `startTake`.
    ASSERT_EQ(r.send("open new type waveaudio alias NOWMUSIC"), 0);
    ASSERT_EQ(r.send("seek NOWMUSIC to start"), 0);
    // The numbers agree with each other: 2 channels of 16 bits make 4 bytes a frame, and 44100
    // frames of 4 bytes make 176400 a second.
    ASSERT_EQ(r.send("set NOWMUSIC alignment 4 bitspersample 16 samplespersec 44100 channels 2 "
                     "bytespersec 176400"),
              0);
    EXPECT_EQ(r.send("set NOWMUSIC samplespersec 22050"), kMediaBadFormat);
    EXPECT_EQ(r.send("status NOWMUSIC mode"), 0);
    EXPECT_EQ(r.answer, "stopped");
    ASSERT_EQ(r.send("record NOWMUSIC"), 0);
    // Asking again during a take succeeds without a second `startTake`, which would show in the
    // list.
    ASSERT_EQ(r.send("record NOWMUSIC overwrite "), 0);
    EXPECT_EQ(r.backend.take(), Calls{"startTake"});
    // While recording, length and position both come from `takeLength`, so one value answers both.
    r.backend.takeMs = 2500;
    EXPECT_EQ(r.send("status NOWMUSIC mode"), 0);
    EXPECT_EQ(r.answer, "recording");
    EXPECT_EQ(r.send("status NOWMUSIC length"), 0);
    EXPECT_EQ(r.answer, "2500");
    EXPECT_EQ(r.send("status NOWMUSIC position"), 0);
    EXPECT_EQ(r.answer, "2500");
    EXPECT_EQ(r.send("play NOWMUSIC"), kMediaUnsupported);
    EXPECT_EQ(r.send("setaudio NOWMUSIC volume to 500"), kMediaUnsupported);
    ASSERT_EQ(r.send("stop NOWMUSIC"), 0);
    EXPECT_EQ(r.send("status NOWMUSIC mode"), 0);
    EXPECT_EQ(r.answer, "stopped");
    // The quotes are stripped and the rest of the path, space and non-ASCII characters included,
    // arrives unchanged. The take can be saved twice, and `endTake` appears once, from the stop.
    ASSERT_EQ(r.send("save NOWMUSIC \"/home/u/录 音/temp.wav\""), 0);
    ASSERT_EQ(r.send("save NOWMUSIC /home/u/copy.wav"), 0);
    EXPECT_EQ(r.backend.take(),
              (Calls{"endTake", "saveTake /home/u/录 音/temp.wav", "saveTake /home/u/copy.wav"}));

    // A new take replaces that one; a save during a take ends it first.
    ASSERT_EQ(r.send("record NOWMUSIC"), 0);
    ASSERT_EQ(r.send("save NOWMUSIC /home/u/temp.wav"), 0);
    EXPECT_EQ(r.backend.take(),
              (Calls{"dropTake", "startTake", "endTake", "saveTake /home/u/temp.wav"}));
    r.backend.saves = false;
    // A failed save keeps the take, which is why closing below still has one to drop.
    EXPECT_EQ(r.send("save NOWMUSIC /home/u/temp.wav"), kMediaCannotSave);
    r.backend.take();

    // Closing all forgets the take.
    ASSERT_EQ(r.send("close all"), 0);
    EXPECT_EQ(r.backend.take(), Calls{"dropTake"});
    EXPECT_EQ(r.send("record NOWMUSIC"), kMediaUnknownAlias);
}

TEST(MediaDevice, ASaveWithoutAWholeTakeFailsAndWritesNothing) {
    // `starts` and `whole` set the backend's answers; `calls` is the complete expected list, so a
    // `saveTake` in any case would fail it.
    const struct {
        const char* what;
        bool starts, whole;
        std::vector<std::string> commands;
        Calls calls;
    } cases[] = {
        {"nothing recorded", true, true, {}, {}},
        {"a take that could not start", false, true, {"record NOWMUSIC"}, {"startTake"}},
        {"a take that lost samples",
         true,
         false,
         {"record NOWMUSIC", "stop NOWMUSIC"},
         {"startTake", "endTake"}},
        {"a take that lost samples, saved while it runs",
         true,
         false,
         {"record NOWMUSIC"},
         {"startTake", "endTake"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r;
        r.backend.takeStarts = c.starts;
        r.backend.takeWhole = c.whole;
        ASSERT_EQ(r.send("open new type waveaudio alias NOWMUSIC"), 0);
        // The codes of these commands are not checked; the save's code and the recorded calls
        // decide the case.
        for (const std::string& command : c.commands) r.send(command);
        EXPECT_EQ(r.send("save NOWMUSIC /home/u/temp.wav"), kMediaCannotSave);
        Calls calls = r.backend.take();
        EXPECT_EQ(calls, c.calls);
    }
}

TEST(MediaDevice, CloseAllAndTheDevicesEndCloseWhatIsOpen) {
    Rig r;
    ASSERT_EQ(r.send("open /m/a.mid alias NOWMUSIC type sequencer"), 0);
    EXPECT_EQ(r.send("close all"), 0);
    // With nothing open, `close all` still succeeds, and adds no second `closeFile`.
    EXPECT_EQ(r.send("close all"), 0);
    EXPECT_EQ(r.backend.take(), (Calls{"openFile /m/a.mid midi", "closeFile"}));
    EXPECT_EQ(r.send("stop NOWMUSIC"), kMediaUnknownAlias);

    // This backend outlives the device in the inner block, so what the device's destructor asked
    // for can still be read.
    FakeBackend backend;
    {
        MediaCommandDevice device(backend);
        std::string answer;
        ASSERT_EQ(device.command("open new type waveaudio alias NOWMUSIC", answer), 0);
        ASSERT_EQ(device.command("record NOWMUSIC", answer), 0);
    }
    // A take still running at the device's end is dropped without `endTake`.
    EXPECT_EQ(backend.take(), (Calls{"startTake", "dropTake"}));
}

}  // namespace
}  // namespace lumor::test
