// The media device of a session without a window: files played on virtual time (position,
// pause, seek, the end), their lengths from the decoder or the tempo map, and takes saved
// from the session's render as PCM WAV files.
#include "platform/session_media.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/audio_analysis.h"
#include "platform/mp3_encoder.h"
#include "platform/offline_render.h"
#include "platform/virtual_clock.h"
#include "support/file_size_limit.h"
#include "support/run_lumor.h"
#include "support/temp_folder.h"

namespace lumor::test {
namespace {

namespace fs = std::filesystem;

// A device on the session backend with a clock of its own; the render hands out a ramp of
// frames over the asked stretch (or fails when told to).
struct Device {
    VirtualClock clock;
    bool renderFails = false;
    std::vector<std::pair<TimeUs, TimeUs>> rendered;
    SessionMedia backend{
        clock, [this](TimeUs from, TimeUs to, const PcmSink& sink, std::string& error) {
            rendered.push_back({from, to});
            if (renderFails) {
                error = "no SoundFont";
                return false;
            }
            const auto frameAt = [](TimeUs t) { return long((t * 44100 + 999'999) / 1'000'000); };
            const long frames = frameAt(to) - frameAt(from);
            std::vector<std::int16_t> pcm;
            for (long i = 0; i < frames; ++i) {
                pcm.push_back(std::int16_t(i));
                pcm.push_back(std::int16_t(-i));
            }
            return sink(pcm.data(), frames);
        }};
    MediaCommandDevice device{backend};

    std::string ask(const std::string& command) {
        std::string answer;
        const int code = device.command(command, answer);
        return code == 0 ? answer : "error " + std::to_string(code);
    }
    void wait(long ms) { clock.set(clock.now() + ms * 1000); }
};

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

TEST(SessionMedia, AFilePlaysOnVirtualTimeToItsEndAndStaysThere) {
    TempFolder tmp;
    const std::string wav = tmp.path() + "two and a half.wav";
    writeWav(wav, 44100, 2, std::vector<float>(size_t(44100 * 2.5) * 2, 0.1f));
    Device d;
    ASSERT_EQ(d.ask("open " + quoted(wav) + " alias NOWMUSIC type waveaudio"), "");
    // Each step: virtual milliseconds passed, then a command and its answer.
    const struct {
        long wait;
        std::string command, answer;
    } steps[] = {
        {0, "status NOWMUSIC length", "2500"},
        {0, "status NOWMUSIC mode", "stopped"},
        {300, "status NOWMUSIC position", "0"},
        {0, "play NOWMUSIC", ""},
        {1000, "status NOWMUSIC position", "1000"},
        {0, "status NOWMUSIC mode", "playing"},
        {0, "stop NOWMUSIC", ""},
        {500, "status NOWMUSIC position", "1000"},
        {0, "play NOWMUSIC", ""},
        {0, "play NOWMUSIC", ""},  // playing on: no new start
        {250, "status NOWMUSIC position", "1250"},
        {0, "seek NOWMUSIC to 2000", ""},  // stops there
        {400, "status NOWMUSIC position", "2000"},
        {0, "status NOWMUSIC mode", "stopped"},
        {0, "play NOWMUSIC", ""},
        {499, "status NOWMUSIC mode", "playing"},
        {1, "status NOWMUSIC position", "2500"},
        {0, "status NOWMUSIC mode", "stopped"},
        {5000, "status NOWMUSIC position", "2500"},
        {0, "play NOWMUSIC", ""},  // at its end it stays there
        {100, "status NOWMUSIC position", "2500"},
        {0, "seek NOWMUSIC to 2501", "error 6"},
        {0, "seek NOWMUSIC to 0", ""},
        {0, "play NOWMUSIC", ""},
        {100, "status NOWMUSIC position", "100"},
        {0, "setaudio NOWMUSIC volume to 500", ""},
        {0, "close NOWMUSIC", ""},
        {0, "status NOWMUSIC length", "error 2"},
    };
    for (const auto& s : steps) {
        d.wait(s.wait);
        EXPECT_EQ(d.ask(s.command), s.answer) << s.command << " at " << d.clock.now() / 1000;
    }
    EXPECT_EQ(d.backend.volume(), 500);
}

TEST(SessionMedia, LengthsComeFromTheDecoderOrTheTempoMapAndWhatCannotPlayFails) {
    TempFolder tmp;
    const std::string wav = tmp.path() + "a.wav", mp3 = tmp.path() + "a.mp3",
                      mid = tmp.path() + "a.mid";
    writeWav(wav, 22050, 1, std::vector<float>(22050 * 3 / 2, 0.2f));
    std::string error;
    ASSERT_TRUE(encodeFileToMp3(wav, mp3, 128000, {}, error)) << error;
    // Middle C for 1.2 s, then a rest to 1.75 s.
    ASSERT_TRUE(writeStandardMidiFile(
        {{0, 0x403C90}, {1'200'000, 0x3C80}, {1'750'000, 0x3C90}, {1'750'000, 0x3C80}}, mid, error))
        << error;
    const std::string text = tmp.path() + "text.mp3", empty = tmp.path() + "empty.wav",
                      notMidi = tmp.path() + "not.mid", cut = tmp.path() + "cut.wav";
    std::ofstream(text) << "not a sound at all\n";
    std::ofstream(empty).flush();
    std::ofstream(notMidi, std::ios::binary) << std::string("MThd\0\0\0\6\0\0\0\1\1", 13);
    std::ofstream(cut, std::ios::binary) << readAll(wav).substr(0, 30);
    const struct {
        std::string path, type, length;
    } cases[] = {
        {wav, "waveaudio", "1500"},      {mp3, "mpegvideo", "1500"},
        {mid, "sequencer", "1750"},      {text, "mpegvideo", "error 4"},
        {empty, "waveaudio", "error 4"}, {notMidi, "sequencer", "error 4"},
        {cut, "waveaudio", "error 4"},   {tmp.path() + "missing.wav", "waveaudio", "error 4"},
        {wav, "sequencer", "error 4"},  // a file of another kind than its type
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " " + c.type);
        Device d;
        const std::string opened = d.ask("open " + c.path + " alias NOWMUSIC type " + c.type);
        if (c.length.rfind("error", 0) == 0) {
            EXPECT_EQ(opened, c.length);
            // Nothing is open after a failed open.
            EXPECT_EQ(d.ask("play NOWMUSIC"), "error 2");
        } else {
            EXPECT_EQ(opened, "");
            EXPECT_EQ(d.ask("status NOWMUSIC length"), c.length);
        }
    }
}

TEST(SessionMedia, ATakeIsTheStretchOfVirtualTimeAndSavesAsAPcmWav) {
    TempFolder tmp;
    Device d;
    const std::string take = tmp.path() + "temp.wav";
    d.wait(1000);
    ASSERT_EQ(d.ask("open new type waveaudio alias NOWMUSIC"), "");
    ASSERT_EQ(d.ask("record NOWMUSIC"), "");
    d.wait(750);
    EXPECT_EQ(d.ask("status NOWMUSIC length"), "750");
    EXPECT_EQ(d.ask("status NOWMUSIC mode"), "recording");
    d.wait(500);
    ASSERT_EQ(d.ask("stop NOWMUSIC"), "");
    d.wait(2000);
    EXPECT_EQ(d.ask("status NOWMUSIC length"), "1250");
    ASSERT_EQ(d.ask("save NOWMUSIC " + take), "");
    ASSERT_EQ(d.rendered.size(), 1u);
    EXPECT_EQ(d.rendered[0], (std::pair<TimeUs, TimeUs>{1'000'000, 2'250'000}));

    const Wav w = readWav(take);
    EXPECT_EQ(w.rate, 44100);
    EXPECT_EQ(w.channels, 2);
    EXPECT_EQ(w.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    ASSERT_EQ(w.frames(), 55125);
    // The render's samples as they were handed out.
    const std::string bytes = readAll(take);
    ASSERT_EQ(bytes.size(), 44u + 55125 * 4);
    for (const long i : {0L, 1L, 30000L, 55124L}) {
        std::int16_t frame[2];
        std::memcpy(frame, bytes.data() + 44 + i * 4, 4);
        EXPECT_EQ(frame[0], std::int16_t(i));
        EXPECT_EQ(frame[1], std::int16_t(-i));
    }

    // A save whose render or write fails leaves the previous file, and nothing beside it.
    d.renderFails = true;
    EXPECT_EQ(d.ask("save NOWMUSIC " + take), "error 9");
    d.renderFails = false;
    {
        const FileSizeLimit full(100000);
        EXPECT_EQ(d.ask("save NOWMUSIC " + take), "error 9");
    }
    EXPECT_EQ(readAll(take), bytes);
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace lumor::test
