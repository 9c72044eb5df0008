// The live program's media device, through the command layer's own procedures on an engine
// driven by hand: WAV, MP3 and MIDI files in a folder whose name holds blanks and Chinese
// characters open and play into the mix to their end; a take of the mix saves to temp.wav
// with the notes played; a take or a save the disk cannot hold leaves the previous file.
#include "platform/live_media.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "midi_bytes.h"
#include "platform/audio_analysis.h"
#include "platform/mp3_encoder.h"
#include "platform/sound_system.h"
#include "platform/soundfont.h"
#include "platform/virtual_clock.h"
#include "recorder/media_commands.h"
#include "recorder/wave_recording.h"
#include "support/file_size_limit.h"
#include "support/temp_folder.h"
#include "support/test_ports.h"

namespace lumor::test {
namespace {

namespace fs = std::filesystem;
constexpr int kRate = AudioEngine::kSampleRate;
constexpr double kPi = 3.14159265358979323846;

std::vector<float> tone(double hz, long frames) {
    std::vector<float> s;
    for (long i = 0; i < frames; ++i) {
        const float v = 0.4f * float(std::sin(2 * kPi * hz * double(i) / kRate));
        s.push_back(v);
        s.push_back(v);
    }
    return s;
}

// The program's sound driven by hand, its media device given to the command layer.
struct Live : TestPorts {
    Live() : sound(soundClock, options()) {
        sound.startLoading();
        EXPECT_TRUE(sound.waitLoaded(20000)) << sound.loadProblem();
        ports.media = &sound.media();
    }
    static SoundOptions options() {
        SoundOptions o;
        o.soundFont = kTimGM6mbPath;
        o.runOutput = false;
        o.chorusAndReverb = false;
        return o;
    }
    // Renders `ms` of sound as the output would, keeping the left channel.
    void render(int ms) {
        for (long end = frames + long(ms) * kRate / 1000; frames < end; frames += 441) {
            float block[441 * 2];
            soundClock.set(TimeUs(double(frames) * 1e6 / kRate));
            sound.engine().render(block, 441);
            for (int i = 0; i < 441; ++i) left.push_back(block[i * 2]);
        }
    }
    // Plays the open file to its end: the positions seen on the way, every 50 ms of sound. A
    // sound file decodes on a worker, so this also waits for it as a callback would.
    std::vector<long> playToEnd() {
        std::vector<long> seen;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            render(50);
            seen.push_back(MediaPosition(ports));
            std::string mode;
            sendMediaCommand(ports, "status NOWMUSIC mode", mode);
            if (mode != "playing") break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return seen;
    }
    float peakSince(size_t from) const {
        float peak = 0;
        for (size_t i = from; i < left.size(); ++i) peak = std::max(peak, std::abs(left[i]));
        return peak;
    }

    VirtualClock soundClock;
    SoundSystem sound;
    long frames = 0;
    std::vector<float> left;
};

TEST(LiveMedia, FilesInAFolderWithBlanksAndChineseOpenAndPlayToTheirEnd) {
    Live f;
    const std::string dir = f.folder.path() + "录 音 folder/";
    fs::create_directories(dir);
    const std::string wav = dir + "a b.wav", mp3 = dir + "歌 曲.mp3", mid = dir + "乐 曲.mid";
    writeWav(wav, kRate, 2, tone(440, kRate));
    std::string error;
    ASSERT_TRUE(encodeFileToMp3(
        wav, mp3, kMp3BitRate, [](long) { return true; }, error));
    MidiTrack t;
    t.tempo(0, 500000).note(0, 900, 0, 67).note(960, 400, 0, 72);
    std::ofstream(mid, std::ios::binary) << midiFile(0, 480, {t.chunk(1440)});

    for (const auto& [path, length] :
         {std::pair{wav, 1000L}, std::pair{mp3, 1000L}, std::pair{mid, 1500L}}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(OpenMedia(f.ports, path));
        EXPECT_EQ(MediaLength(f.ports), length);
        EXPECT_EQ(MediaPosition(f.ports), 0);
        EXPECT_FALSE(IsRecording(f.ports));
        EXPECT_FALSE(SeekMedia(f.ports, length + 1));
        EXPECT_FALSE(SetMediaVolume(f.ports, 1001));
        EXPECT_TRUE(SetMediaVolume(f.ports, 1000));
        const size_t from = f.left.size();
        ASSERT_TRUE(PlayMedia(f.ports));
        const std::vector<long> seen = f.playToEnd();
        EXPECT_GT(f.peakSince(from), 0.05f) << "nothing was heard";
        ASSERT_GE(seen.size(), 3u);
        for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
        EXPECT_GT(seen[seen.size() / 2], 0);
        EXPECT_EQ(seen.back(), length);
        // Moved back, it stands there until played.
        EXPECT_TRUE(SeekMedia(f.ports, length / 2));
        EXPECT_EQ(MediaPosition(f.ports), length / 2);
        ASSERT_TRUE(PlayMedia(f.ports));
        EXPECT_EQ(f.playToEnd().back(), length);
    }
    EXPECT_TRUE(CloseMedia(f.ports));
    EXPECT_EQ(MediaLength(f.ports), 0);
    EXPECT_FALSE(PlayMedia(f.ports));
}

TEST(LiveMedia, ATakeThroughTheRecordersProceduresHoldsTheNotePlayedAtItsPitch) {
    Live f;
    f.ports.env.programFolder = f.folder.path();
    std::uint32_t handle = 0;
    ASSERT_EQ(f.sound.midi().open(-1, handle), 0);
    f.render(100);
    std::string currentFile;
    startTake(f.ports, currentFile);
    EXPECT_EQ(currentFile, f.folder.path() + kRecordingFileName);
    EXPECT_TRUE(IsRecording(f.ports));
    const long start = f.frames;
    f.sound.midi().shortMessage(handle, 0x643C90);  // middle C
    f.render(1000);
    EXPECT_EQ(MediaLength(f.ports), 1000);
    f.sound.midi().shortMessage(handle, 0x3C80);
    f.render(200);
    const long taken = f.frames - start;
    endTake(f.ports, currentFile);
    EXPECT_FALSE(IsRecording(f.ports));
    EXPECT_TRUE(f.dialogs.boxes.empty());
    f.render(300);  // after the take: not in it

    const Wav w = readWav(currentFile);
    ASSERT_EQ(w.rate, kRate);
    EXPECT_EQ(w.channels, 2);
    EXPECT_EQ(w.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(w.frames(), taken);
    const std::vector<float> l = w.left();
    const std::vector<float> middle(l.begin() + 20000, l.begin() + 36000);
    EXPECT_NEAR(cents(estimatePitch(middle, kRate), 261.63), 0, 25);
    // The take is what the output played: the same samples, to 16 bits.
    for (long i = 0; i < taken; i += 997)
        ASSERT_NEAR(l[size_t(i)], f.left[size_t(start + i)], 1.0 / 32768 + 1e-6) << i;
}

// A live backend on an engine of its own with a steady tone in the mix, the take in a folder
// the test can look into.
struct TakeRig {
    struct Tone : MixSource {
        long n = 0;
        void mixInto(float* out, int frames) override {
            for (int i = 0; i < frames * 2; ++i, ++n)
                out[i] += 0.3f * float(std::sin(double(n / 2) * 0.05));
        }
    };
    explicit TakeRig(std::string takeFolder = {})
        : media(engine, takeFolder.empty() ? takes.path() : takeFolder) {
        engine.addSource(&tone);
        engine.publishNoSynth();
    }
    int send(const std::string& command) { return device.command(command, answer); }
    // A take of `ms`, the writer given time to keep up.
    void record(int ms) {
        ASSERT_EQ(send("close all"), 0);
        ASSERT_EQ(send("open new type waveaudio alias NOWMUSIC"), 0);
        ASSERT_EQ(send("record NOWMUSIC"), 0);
        for (int done = 0; done < ms; done += 100) {
            for (int b = 0; b < 10; ++b) {
                float block[441 * 2];
                engine.render(block, 441);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(send("stop NOWMUSIC"), 0);
    }
    VirtualClock clock;
    AudioEngine engine{clock, 441};
    Tone tone;
    TempFolder takes, out;
    LiveMedia media;
    MediaCommandDevice device{media};
    std::string answer;
};

TEST(LiveMedia, ATakeLivesInAPrivateFileUntilItIsForgotten) {
    TakeRig r;
    EXPECT_EQ(r.media.takeFile(), "");
    r.record(1000);
    const std::string take = r.media.takeFile();
    ASSERT_NE(take, "");
    EXPECT_EQ(fs::path(take).parent_path(), fs::path(r.takes.path()).parent_path());
    EXPECT_EQ(r.send("status NOWMUSIC length"), 0);
    EXPECT_EQ(r.answer, "1000");
    const std::string target = r.out.path() + "temp.wav";
    ASSERT_EQ(r.send("save NOWMUSIC " + quoteMediaPath(target)), 0);
    EXPECT_EQ(readAll(target), readAll(take));
    EXPECT_EQ(readWav(target).frames(), kRate);
    // A second take replaces the first in the same way; closing forgets it.
    r.record(500);
    EXPECT_EQ(entriesIn(r.takes.path()), 1u);
    ASSERT_EQ(r.send("close all"), 0);
    EXPECT_EQ(r.media.takeFile(), "");
    EXPECT_EQ(entriesIn(r.takes.path()), 0u);
    EXPECT_EQ(readWav(target).frames(), kRate) << "the saved take changed";

    // Takes cannot start where no file can be made.
    TakeRig nowhere(r.takes.path() + "missing");
    EXPECT_EQ(nowhere.send("open new type waveaudio alias NOWMUSIC"), 0);
    EXPECT_EQ(nowhere.send("record NOWMUSIC"), kMediaCannotRecord);
    EXPECT_EQ(nowhere.send("save NOWMUSIC " + r.out.path() + "x.wav"), kMediaCannotSave);
    EXPECT_FALSE(fs::exists(r.out.path() + "x.wav"));
}

TEST(LiveMedia, ATakeOrASaveTheDiskCannotHoldLeavesThePreviousFile) {
    TakeRig r;
    const std::string target = r.out.path() + "temp.wav";
    r.record(500);
    ASSERT_EQ(r.send("save NOWMUSIC " + target), 0);
    const std::string previous = readAll(target);
    ASSERT_GT(previous.size(), 80000u);

    // The disk fills up during the take: the take is incomplete and is not saved, even once
    // there is room again.
    {
        FileSizeLimit limit(64 * 1024);
        r.record(1000);
        EXPECT_EQ(r.send("save NOWMUSIC " + target), kMediaCannotSave);
    }
    EXPECT_EQ(r.send("save NOWMUSIC " + target), kMediaCannotSave);
    EXPECT_EQ(readAll(target), previous);

    // The disk fills up during the save of a whole take.
    r.record(1000);
    {
        FileSizeLimit limit(previous.size() + 4096);
        EXPECT_EQ(r.send("save NOWMUSIC " + target), kMediaCannotSave);
    }
    EXPECT_EQ(readAll(target), previous);
    EXPECT_EQ(entriesIn(r.out.path()), 1u) << "a temporary file was left behind";

    // A folder that is not there, or (for anyone but root) one that cannot be written.
    EXPECT_EQ(r.send("save NOWMUSIC " + r.out.path() + "missing/temp.wav"), kMediaCannotSave);
    if (::geteuid() != 0) {
        fs::permissions(r.out.path(), fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(r.send("save NOWMUSIC " + target), kMediaCannotSave);
        fs::permissions(r.out.path(), fs::perms::owner_all);
        EXPECT_EQ(readAll(target), previous);
    }
    // The take itself was whole: with room again it saves.
    ASSERT_EQ(r.send("save NOWMUSIC " + target), 0);
    EXPECT_EQ(readWav(target).frames(), kRate);
}

}  // namespace
}  // namespace lumor::test
