// The recorder panel in `lumor script` sessions, end to end on virtual time: takes of keys
// played hold those notes and equal the session's own WAV render over their stretch; Space
// ends a take as stop does; saving as WAV and MP3; playing from the play list to the end;
// media that cannot be played; a take that cannot be written.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/audio_analysis.h"
#include "platform/mp3_encoder.h"
#include "platform/program_folder.h"
#include "platform/soundfont.h"
#include "support/file_size_limit.h"
#include "support/mp3_decoding.h"
#include "support/run_lumor.h"
#include "support/script_run.h"
#include "support/temp_folder.h"

namespace lumor::test {
namespace {

namespace fs = std::filesystem;

// A piano on the first voice alone, the keyboard focused.
constexpr const char* kPiano =
    "choose ComSounds(0) 1\nchoose ComSounds(1) 0\nchoose ComSounds(2) 0\nfocus SFYXYZ\n";

// G, H and J (middle C, D and E), each held for `ms`.
std::string threeKeys(int ms) {
    std::string s;
    for (const int vk : {71, 72, 74})
        s += "down " + std::to_string(vk) + "\nwait " + std::to_string(ms) + "\nup " +
             std::to_string(vk) + "\n";
    return s;
}

// The output frame a session time in milliseconds falls on (the first at or after it).
long frameAt(long ms) { return (ms * 44100 + 999) / 1000; }

// The sample bytes of a WAV file (its "data" chunk); empty when it has none.
std::string samplesOf(const std::string& wav) {
    size_t at = 12;
    while (at + 8 <= wav.size()) {
        std::uint32_t size = 0;
        std::memcpy(&size, wav.data() + at + 4, 4);
        if (wav.compare(at, 4, "data") == 0) return wav.substr(at + 8, size);
        at += 8 + size + (size & 1);
    }
    return {};
}

// A program folder whose name holds a blank and Chinese characters (the device gets its paths
// in quotes), kept over the sessions of one test.
struct RecorderSession {
    ScriptRun run(const std::string& script, bool render = false) const {
        std::vector<std::string> args = {"--soundfont", kTimGM6mbPath};
        if (render) args.insert(args.end(), {"--wav", rendered});
        return runScriptText(script, args, home);
    }
    std::string take() const { return home + "temp.wav"; }
    // Every line of the log that holds `needle`.
    static std::vector<std::string> all(const ScriptRun& r, const std::string& needle) {
        std::vector<std::string> out;
        for (const std::string& l : r.lines)
            if (l.find(needle) != std::string::npos) out.push_back(l);
        return out;
    }

    TempFolder tmp;
    const std::string home = prepareProgramFolder(tmp.path() + "我的 电子琴").path;
    const std::string rendered = tmp.path() + "session.wav";
};

TEST(RecorderSession, ATakeOfThreeKeysHoldsThoseNotesAsTheSessionsRenderDoes) {
    RecorderSession s;
    // The take runs from 300 ms to 2600 ms; the keys sound from 800 ms, 600 ms each.
    const ScriptRun run = s.run(std::string(kPiano) + "wait 300\nclick Labcmd(0)\nwait 500\n" +
                                    threeKeys(600) + "click Labcmd(2)\n",
                                true);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.find("\"mci\":\"save NOWMUSIC \\\"" + s.take() + "\\\"\""), "");
    EXPECT_EQ(run.find("\"box\""), "");

    const Wav take = readWav(s.take());
    ASSERT_EQ(take.rate, 44100);
    EXPECT_EQ(take.channels, 2);
    EXPECT_EQ(take.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    ASSERT_EQ(take.frames(), frameAt(2600) - frameAt(300));
    const std::vector<float> left = take.left();
    const long firstNote = frameAt(800) - frameAt(300);
    for (long i = 0; i < firstNote; ++i)
        ASSERT_EQ(left[size_t(i)], 0.0f) << "frame " << i << " before the first note";
    const double pitches[] = {261.63, 293.66, 329.63};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const long onset = firstNote + frameAt(600 * k);
        const auto at = left.begin() + onset;
        const std::vector<float> sounding(at + frameAt(20), at + frameAt(580));
        float peak = 0;
        for (const float v : sounding) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.05f);
        const std::vector<float> steady(at + frameAt(100), at + frameAt(450));
        EXPECT_NEAR(cents(estimatePitch(steady, 44100), pitches[k]), 0, 25);
    }

    // The same frames as the session's own render over the stretch, byte for byte.
    const std::string samples = samplesOf(readAll(s.take()));
    const std::string whole = samplesOf(readAll(s.rendered));
    ASSERT_EQ(samples.size(), size_t(take.frames()) * 4);
    ASSERT_GE(whole.size(), size_t(frameAt(2600)) * 4);
    EXPECT_TRUE(samples == whole.substr(size_t(frameAt(300)) * 4, samples.size()));
}

// A take is not cut where a render of the whole session would end: the sound goes on to the
// take's end as it does live.
TEST(RecorderSession, ANoteHeldPastTheRendersTailSoundsToTheEndOfTheTake) {
    RecorderSession s;
    // The strings of the first voice, held 12 s: more than the render's 10 s after the last
    // event.
    const ScriptRun run = s.run(
        "choose ComSounds(1) 0\nchoose ComSounds(2) 0\nfocus SFYXYZ\nclick Labcmd(0)\n"
        "down 71\nwait 12000\nclick Labcmd(2)\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Wav take = readWav(s.take());
    ASSERT_EQ(take.frames(), frameAt(12000));
    const std::vector<float> left = take.left();
    float peak = 0;
    for (auto v = left.end() - frameAt(200); v != left.end(); ++v)
        peak = std::max(peak, std::abs(*v));
    EXPECT_GT(peak, 0.01f);
}

TEST(RecorderSession, SpaceDuringATakeSavesItAsTheStopLabelDoes) {
    std::string takes[2];
    const char* ends[2] = {"click Labcmd(2)\n", "down 32\nup 32\n"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(ends[i]);
        RecorderSession s;
        const ScriptRun run = s.run(std::string(kPiano) + "click Labcmd(0)\n" + threeKeys(300) +
                                    ends[i] + "show Lxs\nshow Labcmd(0)\n");
        ASSERT_EQ(run.status, 0) << run.err;
        const auto saves = RecorderSession::all(run, "\"mci\":\"save NOWMUSIC");
        ASSERT_EQ(saves.size(), 1u);
        EXPECT_NE(saves[0].find("\"t\":900,"), std::string::npos) << saves[0];
        EXPECT_NE(run.find("\"show\":\"Lxs\",\"caption\":\"准备就绪\""), "");
        EXPECT_NE(run.find("\"show\":\"Labcmd(0)\",\"caption\":\"录音\",\"color\":255,"), "");
        takes[i] = readAll(s.take());
        EXPECT_EQ(takes[i].size(), 44u + size_t(frameAt(900)) * 4);
    }
    EXPECT_TRUE(takes[0] == takes[1]);
}

TEST(RecorderSession, TwoTakesInARowKeepOnlyTheSecondWhichSavesAsAByteCopy) {
    RecorderSession s;
    const std::string kept = s.home + "保存的.wav";
    // The second take runs from 1200 ms to 1900 ms.
    const ScriptRun run = s.run(std::string(kPiano) +
                                    "click Labcmd(0)\ndown 71\nwait 1000\nup 71\n"
                                    "click Labcmd(2)\nwait 200\n"
                                    "click Labcmd(0)\ndown 74\nwait 700\nup 74\n"
                                    "click Labcmd(2)\nanswer " +
                                    kept + "\nclick Labfileout\n",
                                true);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string take = readAll(s.take());
    const std::string samples = samplesOf(take);
    ASSERT_EQ(samples.size(), size_t(frameAt(1900) - frameAt(1200)) * 4);
    EXPECT_TRUE(samples ==
                samplesOf(readAll(s.rendered)).substr(size_t(frameAt(1200)) * 4, samples.size()));
    EXPECT_NE(run.find("\"box\":{\"caption\":\"成功\",\"text\":\"WAV文件保存成功！\""), "");
    EXPECT_TRUE(readAll(kept) == take);
}

TEST(RecorderSession, ANameWithoutExtensionSavesAnMp3OfTheTakesLengthThatPlaysBack) {
    RecorderSession s;
    const std::string mp3 = s.home + "录音 一.mp3";
    // A take of 1200 ms, saved as "录音 一"; the play list then lists the program folder, the
    // MP3 first.
    const ScriptRun run = s.run(std::string(kPiano) + "click Labcmd(0)\n" + threeKeys(400) +
                                "click Labcmd(2)\nanswer " + s.home +
                                "录音 一\nclick Labfileout\nwait 200\nshow Lxs\nshow List1\n"
                                "choose List1 0\nwait 1050\nshow Lxs\nwait 300\nshow Lxs\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto boxes = RecorderSession::all(run, "\"box\"");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(
        boxes[0].find("\"t\":1300,\"box\":{\"caption\":\"成功\",\"text\":\"MP3文件保存成功！\""),
        std::string::npos)
        << boxes[0];
    EXPECT_NE(run.find("\"items\":[\"录音 一.mp3\",\"temp.wav\"]"), "");

    const DecodedMp3 d = decodeMp3(mp3);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.rate, 44100);
    EXPECT_EQ(d.channels, 2);
    EXPECT_EQ(d.bitRateKbps, 128);
    EXPECT_TRUE(d.constantBitRate);
    EXPECT_EQ(d.length, frameAt(1200));
    EXPECT_EQ(d.frames(), readWav(s.take()).frames());

    const auto lines = RecorderSession::all(run, "\"show\":\"Lxs\"");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("\"caption\":\"准备就绪\""), std::string::npos);
    EXPECT_NE(lines[1].find("\"caption\":\" 00:01 ◆ 00:01 \""), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("\"caption\":\"准备就绪\""), std::string::npos) << lines[2];
}

// The play list points at 演奏记录/, the take lies in the program folder: 播放 right after a
// take plays the take back rather than failing, and a file of the label's name in the list's
// folder still wins.
TEST(RecorderSession, PlayRightAfterATakePlaysTheTakeBack) {
    RecorderSession s;
    const std::string script = std::string(kPiano) + "click Labcmd(0)\n" + threeKeys(300) +
                               "click Labcmd(2)\nclick Labcmd(1)\nwait 500\nshow Lxs\n";
    const ScriptRun run = s.run(script);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.find("\"mci\":\"open \\\"" + s.take() + "\\\" alias NOWMUSIC type Waveaudio"),
              "");
    EXPECT_EQ(run.find("文件错误"), "");
    EXPECT_NE(run.find("\"caption\":\" 00:00 ◆ 00:00 \""), "");

    const std::string listed = s.home + "演奏记录/temp.wav";
    fs::copy_file(s.take(), listed);
    const ScriptRun again = s.run(std::string(kPiano) + "click Labcmd(1)\n");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.find("\"mci\":\"open \\\"" + listed + "\\\""), "");
}

TEST(RecorderSession, AFileOfThePlayListShowsItsPositionAndLengthToItsEnd) {
    const struct {
        const char* name;
        bool randomPlay;
        const char* atTheEnd;  // the position line 150 ms after the file's end
        bool timerOn;
        size_t opens;
    } cases[] = {
        {"乐曲.wav", false, "准备就绪", false, 1},
        {"乐曲.mp3", false, "准备就绪", false, 1},
        // Random continuous play on a one-entry list plays it again.
        {"乐曲.wav", true, " 00:00 ◆ 00:02 ", true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.randomPlay ? " random" : ""));
        RecorderSession s;
        // 2.5 s of A 440 in the recordings folder, which the play list lists at start.
        std::vector<float> tone;
        for (long i = 0; i < 110250; ++i) {
            const float v = 0.3f * float(std::sin(2 * M_PI * 440 * double(i) / 44100));
            tone.insert(tone.end(), {v, v});
        }
        const std::string folder = s.home + "演奏记录/";
        const std::string wav = folder + "乐曲.wav";
        writeWav(wav, 44100, 2, tone);
        if (std::string(c.name) == "乐曲.mp3") {
            std::string error;
            ASSERT_TRUE(encodeFileToMp3(wav, folder + c.name, 128000, {}, error)) << error;
            fs::remove(wav);
        }
        const ScriptRun run = s.run(std::string(c.randomPlay ? "click Check2\n" : "") +
                                    "choose List1 0\nwait 1050\nshow Lxs\nshow Timer4\n"
                                    "wait 1600\nshow Lxs\nshow Timer4\nshow Labcmd(0)\n");
        ASSERT_EQ(run.status, 0) << run.err;
        const auto positions = RecorderSession::all(run, "\"show\":\"Lxs\"");
        const auto timers = RecorderSession::all(run, "\"show\":\"Timer4\"");
        ASSERT_EQ(positions.size(), 2u);
        ASSERT_EQ(timers.size(), 2u);
        EXPECT_NE(positions[0].find("\"caption\":\" 00:01 ◆ 00:02 \""), std::string::npos)
            << positions[0];
        EXPECT_NE(timers[0].find("\"enabled\":true"), std::string::npos);
        EXPECT_NE(positions[1].find("\"caption\":\"" + std::string(c.atTheEnd) + "\""),
                  std::string::npos)
            << positions[1];
        EXPECT_NE(timers[1].find(c.timerOn ? "\"enabled\":true" : "\"enabled\":false"),
                  std::string::npos);
        // Idle again (red, enabled) at the end, or busy with the file played again.
        EXPECT_NE(run.find(c.timerOn ? "\"color\":16777215,\"enabled\":false"
                                     : "\"color\":255,\"enabled\":true"),
                  "");
        EXPECT_EQ(RecorderSession::all(run, "\"mci\":\"open \\\"" + folder + c.name).size(),
                  c.opens);
        if (!c.randomPlay) {
            EXPECT_NE(run.find("{\"t\":2500,\"mci\":\"stop NOWMUSIC\"}"), "");
        }
    }
}

TEST(RecorderSession, MediaThatCannotBePlayedSaysFileError) {
    RecorderSession s;
    const std::string folder = s.home + "演奏记录/";
    std::string wavBytes;
    {
        const std::string good = s.tmp.path() + "good.wav";
        writeWav(good, 44100, 2, std::vector<float>(44100 * 2, 0.25f));
        wavBytes = readAll(good);
    }
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"空的.wav", ""},
        {"截断.wav", wavBytes.substr(0, 30)},
        {"只有头.wav", wavBytes.substr(0, 44)},
        {"文字.mp3", "this is no sound at all\n"},
        {"不是乐曲.mid", std::string("MThd\0\0\0\6\0\1\0\1\1\xE0MTrk\0\0\0\x40garbage", 29)},
        {"文字.mid", "MIDI? no.\n"},
    };
    std::string script;
    for (const auto& c : cases) {
        std::ofstream(folder + c.name, std::ios::binary) << c.bytes;
        script += "answer " + folder + c.name + "\nclick Labfilein\nwait 300\nshow Lxs\n";
    }
    const ScriptRun run = s.run(script);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = RecorderSession::all(run, "\"show\":\"Lxs\"");
    ASSERT_EQ(lines.size(), std::size(cases));
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_NE(lines[i].find("\"caption\":\"文件错误\""), std::string::npos)
            << cases[i].name << ": " << lines[i];
}

TEST(RecorderSession, ATakeThatCannotBeWrittenIsSaidAndThePreviousOneStays) {
    RecorderSession s;
    ASSERT_EQ(s.run("click Labcmd(0)\nwait 1000\nclick Labcmd(2)\n").status, 0);
    const std::string before = readAll(s.take());
    ASSERT_EQ(before.size(), 44u + 44100 * 4);
    const size_t entries = entriesIn(s.home);

    // A take of two seconds does not fit on the disk.
    ScriptRun run;
    {
        const FileSizeLimit full(300000);
        run = s.run(std::string(kPiano) + "click Labcmd(0)\n" + threeKeys(667) +
                    "click Labcmd(2)\nshow Labcmd(0)\n");
    }
    ASSERT_EQ(run.status, 0) << run.err;
    const auto boxes = RecorderSession::all(run, "\"box\"");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(
        boxes[0].find("\"text\":\"录音保存失败！" + s.take() + " 无法写入，原来的文件保持不变\""),
        std::string::npos)
        << boxes[0];
    EXPECT_NE(run.find("\"show\":\"Labcmd(0)\",\"caption\":\"录音\",\"color\":255,"), "");
    EXPECT_TRUE(readAll(s.take()) == before);
    EXPECT_EQ(entriesIn(s.home), entries);
}

}  // namespace
}  // namespace lumor::test
