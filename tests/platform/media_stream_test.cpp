// Sound files for the mix: WAV and MP3 decoded to stereo at the output rate from any
// millisecond, the streamed player mixing exactly the file's samples to its end, and files that
// are empty, cut short, not what they say or huge opening (or not) at once, never hanging.
#include "platform/media_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "platform/audio_analysis.h"
#include "platform/mp3_encoder.h"
#include "platform/stream_player.h"
#include "support/temp_folder.h"

namespace lumor::test {
namespace {

namespace fs = std::filesystem;
constexpr double kPi = 3.14159265358979323846;

// A signal that is never zero (0.05..0.55 on the left, 0.3..0.7 on the right), so a frame
// the player did not mix shows as a zero.
std::vector<float> neverSilent(long frames, int rate, int channels) {
    std::vector<float> s;
    for (long i = 0; i < frames; ++i) {
        const double phase = 2 * kPi * 440 * double(i) / rate;
        s.push_back(float(0.3 + 0.25 * std::sin(phase)));
        if (channels == 2) s.push_back(float(0.5 - 0.2 * std::cos(phase)));
    }
    return s;
}

std::string writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Every stereo frame the stream gives from where it stands.
std::vector<float> readAll(MediaStream& s) {
    std::vector<float> out, block(2 * 1000);
    while (const long n = s.read(block.data(), 1000)) {
        out.insert(out.end(), block.begin(), block.begin() + n * 2);
        if (out.size() > 2u * 44100 * 600) break;  // ten minutes: something is wrong
    }
    return out;
}

// What the player mixes into silence until it has played to the end: the frames it did not
// mix (the worker had not decoded them yet) are left out.
std::vector<float> playToEnd(StreamPlayer& p) {
    std::vector<float> out;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (p.playing() && std::chrono::steady_clock::now() < deadline) {
        float block[2 * 512] = {};
        p.mixInto(block, 512);
        bool mixed = false;
        for (float v : block)
            if (v != 0) {
                out.push_back(v);
                mixed = true;
            }
        if (!mixed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(p.playing()) << "the player did not reach the end";
    return out;
}

struct Fixtures {
    Fixtures() {
        writeWav(stereo, 44100, 2, neverSilent(44100, 44100, 2));
        writeWav(mono, 22050, 1, neverSilent(11025, 22050, 1));
        std::string error;
        EXPECT_TRUE(encodeFileToMp3(
            stereo, mp3, 128000, [](long) { return true; }, error))
            << error;
    }
    TempFolder dir;
    const std::string stereo = dir.path() + "one second.wav";
    const std::string mono = dir.path() + "mono 22050.wav";
    const std::string mp3 = dir.path() + "one second.mp3";
};

TEST(MediaStream, DecodesToStereoAtTheOutputRateWithTheFilesLength) {
    Fixtures f;
    const Wav original = readWav(f.stereo);
    auto wav = MediaStream::open(f.stereo, false);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->lengthMs(), 1000);
    EXPECT_EQ(readAll(*wav), original.samples);

    // Half the rate, one channel: twice the frames, both sides alike, every other one a
    // sample of the file.
    const Wav monoFile = readWav(f.mono);
    auto mono = MediaStream::open(f.mono, false);
    ASSERT_TRUE(mono);
    EXPECT_EQ(mono->lengthMs(), 500);
    const std::vector<float> m = readAll(*mono);
    ASSERT_EQ(m.size(), 2u * 22050);
    for (size_t i = 0; i < m.size() / 2; ++i) {
        ASSERT_EQ(m[i * 2], m[i * 2 + 1]) << i;
        if (i % 2 == 0) {
            ASSERT_EQ(m[i * 2], monoFile.samples[i / 2]) << i;
        }
    }

    // The MP3 decodes to the take's exact length (its Info tag holds the encoder's delay).
    auto mp3 = MediaStream::open(f.mp3, true);
    ASSERT_TRUE(mp3);
    EXPECT_EQ(mp3->lengthMs(), 1000);
    EXPECT_EQ(readAll(*mp3).size(), 2u * 44100);
    // Each kind only opens as itself.
    EXPECT_FALSE(MediaStream::open(f.mp3, false));
    EXPECT_FALSE(MediaStream::open(f.stereo, true));
}

TEST(MediaStream, SeeksToTheFrameOfAMillisecond) {
    Fixtures f;
    const Wav original = readWav(f.stereo);
    auto wav = MediaStream::open(f.stereo, false);
    ASSERT_TRUE(wav);
    ASSERT_TRUE(wav->seek(500));
    const std::vector<float> rest = readAll(*wav);
    EXPECT_EQ(rest,
              std::vector<float>(original.samples.begin() + 2 * 22050, original.samples.end()));
    // Back to the start, and to the very end.
    ASSERT_TRUE(wav->seek(0));
    EXPECT_EQ(readAll(*wav), original.samples);
    wav->seek(1000);
    EXPECT_TRUE(readAll(*wav).empty());

    auto mp3 = MediaStream::open(f.mp3, true);
    auto again = MediaStream::open(f.mp3, true);
    ASSERT_TRUE(mp3 && again);
    const std::vector<float> whole = readAll(*again);
    ASSERT_TRUE(mp3->seek(250));
    EXPECT_EQ(readAll(*mp3), std::vector<float>(whole.begin() + 2 * 11025, whole.end()));
}

TEST(StreamPlayer, MixesTheFilesSamplesFromItsPositionToItsEnd) {
    Fixtures f;
    const Wav original = readWav(f.stereo);
    StreamPlayer p;
    p.open(MediaStream::open(f.stereo, false));
    EXPECT_EQ(p.position(), 0);
    EXPECT_FALSE(p.playing());
    p.play();
    EXPECT_TRUE(p.playing());
    EXPECT_EQ(playToEnd(p), original.samples);
    EXPECT_EQ(p.position(), 1000);
    // At its end it stays there.
    p.play();
    EXPECT_FALSE(p.playing());

    // From the middle, at half volume.
    p.seek(500);
    EXPECT_EQ(p.position(), 500);
    EXPECT_FALSE(p.playing());
    p.setVolume(500);
    p.play();
    const std::vector<float> half = playToEnd(p);
    ASSERT_EQ(half.size(), original.samples.size() / 2);
    for (size_t i = 0; i < half.size(); ++i)
        ASSERT_FLOAT_EQ(half[i], original.samples[2 * 22050 + i] * 0.5f) << i;
    EXPECT_EQ(p.position(), 1000);
}

TEST(StreamPlayer, PlaysAnMp3AsItsDecoderGivesIt) {
    Fixtures f;
    auto reference = MediaStream::open(f.mp3, true);
    ASSERT_TRUE(reference);
    reference->seek(200);
    const std::vector<float> expected = readAll(*reference);
    // The decoded MP3 crosses zero now and then: compare what was mixed without the zeros.
    std::vector<float> nonZero;
    for (float v : expected)
        if (v != 0) nonZero.push_back(v);

    StreamPlayer p;
    p.open(MediaStream::open(f.mp3, true));
    p.seek(200);
    EXPECT_EQ(p.position(), 200);
    p.play();
    EXPECT_EQ(playToEnd(p), nonZero);
    EXPECT_EQ(p.position(), 1000);
    p.close();
    EXPECT_EQ(p.position(), 0);
    EXPECT_FALSE(p.playing());
}

TEST(MediaStream, BadFilesFailToOpenOrPlayWhatTheyHoldAndEnd) {
    Fixtures f;
    const std::string d = f.dir.path();
    const std::string wavBytes = test::readAll(f.stereo), mp3Bytes = test::readAll(f.mp3);
    std::mt19937 random(7);
    std::string noise(20000, '\0');
    for (char& c : noise) c = char(random());
    std::string fakeFrame = std::string("\xFF\xFB\x90\x64", 4) + noise;

    writeFile(d + "empty.wav", "");
    writeFile(d + "empty.mp3", "");
    writeFile(d + "text.wav", "这不是声音文件，只是几行字。\r\n");
    writeFile(d + "text.mp3", "ID3 but not really, just words\r\n");
    writeFile(d + "header only.wav", wavBytes.substr(0, 44));
    writeFile(d + "cut.wav", wavBytes.substr(0, wavBytes.size() / 2));
    writeFile(d + "cut.mp3", mp3Bytes.substr(0, mp3Bytes.size() / 2));
    writeFile(d + "noise.mp3", noise);
    writeFile(d + "frame then noise.mp3", fakeFrame);
    writeFile(d + "wav named.mp3", wavBytes);
    // Huge and sparse: reading it through would take minutes.
    for (const char* name : {"huge.wav", "huge.mp3"}) {
        const int fd = ::open((d + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, off_t(8) << 30), 0);
        ::close(fd);
    }
    fs::create_directory(d + "folder.wav");
    ASSERT_EQ(::mkfifo((d + "pipe.mp3").c_str(), 0644), 0);

    const struct {
        const char* name;
        bool mpeg;
        long maxLengthMs;  // -1: does not open
    } cases[] = {
        {"empty.wav", false, -1},
        {"empty.mp3", true, -1},
        {"text.wav", false, -1},
        {"text.mp3", true, -1},
        {"header only.wav", false, -1},
        {"cut.wav", false, 500},
        {"cut.mp3", true, 1000},
        {"noise.mp3", true, -1},
        {"frame then noise.mp3", true, 60000},
        {"wav named.mp3", true, -1},
        {"huge.wav", false, -1},
        {"huge.mp3", true, -1},
        {"folder.wav", false, -1},
        {"pipe.mp3", true, -1},
        {"missing.wav", false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = MediaStream::open(d + c.name, c.mpeg);
        if (c.maxLengthMs < 0) {
            EXPECT_FALSE(s);
            continue;
        }
        if (!s) continue;  // refusing a damaged file is as good as playing what it holds
        EXPECT_GT(s->lengthMs(), 0);
        EXPECT_LE(s->lengthMs(), c.maxLengthMs);
        const std::vector<float> all = readAll(*s);
        EXPECT_LE(long(all.size() / 2), c.maxLengthMs * 441 / 10 + 1);
        // The player reaches the end of what there is.
        StreamPlayer p;
        s->seek(0);
        p.open(std::move(s));
        p.play();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (p.playing() && std::chrono::steady_clock::now() < deadline) {
            float block[2 * 512] = {};
            p.mixInto(block, 512);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        EXPECT_FALSE(p.playing());
    }
}

}  // namespace
}  // namespace lumor::test
