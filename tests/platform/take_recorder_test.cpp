// The take recorder on an engine driven by hand: every frame the callback renders between
// start and stop is written once, in order, however long the take runs; a disk that fills
// up is reported.
#include "platform/take_recorder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/pcm16.h"
#include "platform/virtual_clock.h"
#include "support/file_size_limit.h"
#include "support/temp_folder.h"

namespace lumor::test {
namespace {

constexpr int kRate = AudioEngine::kSampleRate;
constexpr int kPeriod = 512;

// A voice whose every frame differs from its neighbours: a slow sweep on each side.
struct Sweep : MixSource {
    long n = 0;
    void mixInto(float* out, int frames) override {
        for (int i = 0; i < frames; ++i, ++n) {
            out[i * 2] += 0.4f * float(std::sin(double(n) * 1e-3 * (1 + double(n % 7919) * 1e-4)));
            out[i * 2 + 1] += 0.3f * float(std::cos(double(n) * 7e-4));
        }
    }
};

// FNV-1a over 16-bit samples.
struct Hash {
    std::uint64_t h = 1469598103934665603ull;
    void add(std::int16_t s) {
        for (int b = 0; b < 2; ++b) {
            h ^= std::uint8_t(std::uint16_t(s) >> (8 * b));
            h *= 1099511628211ull;
        }
    }
};

struct Rig {
    Rig() {
        engine.addSource(&sweep);
        engine.publishNoSynth();
    }
    // Renders `frames` as the output's callback would, adding what came out to `hash`.
    void render(long frames, Hash* hash = nullptr) {
        std::vector<float> block(kPeriod * 2);
        for (long done = 0; done < frames; done += kPeriod) {
            clock.set(TimeUs(double(rendered) * 1e6 / kRate));
            engine.render(block.data(), kPeriod);
            rendered += kPeriod;
            if (hash)
                for (float v : block) hash->add(toPcm16(v));
        }
    }
    VirtualClock clock;
    AudioEngine engine{clock, kPeriod};
    Sweep sweep;
    TempFolder dir;
    long rendered = 0;
};

TEST(TakeRecorder, WritesEveryFrameRenderedDuringALongTakeOnceAndInOrder) {
    Rig r;
    TakeRecorder recorder(r.engine);
    const std::string path = r.dir.path() + "take.wav";
    r.render(10 * kPeriod);  // before the take: not in it
    ASSERT_TRUE(recorder.start(path));
    EXPECT_TRUE(recorder.running());
    Hash rendered;
    // Five minutes of sound, rendered far faster than real time: a second at a time, giving
    // the writer the time a real callback would between them when it falls behind.
    const long second = kRate / kPeriod * kPeriod;
    for (int s = 0; s < 300; ++s) {
        r.render(second, &rendered);
        while (recorder.framesTaken() - recorder.framesWritten() > std::uint64_t(4 * kRate))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::uint64_t frames = 300 * std::uint64_t(second);
    ASSERT_TRUE(recorder.stop());
    EXPECT_FALSE(recorder.running());
    r.render(10 * kPeriod);  // after it: not in it either
    EXPECT_EQ(recorder.framesTaken(), frames);
    EXPECT_EQ(recorder.framesWritten(), frames);
    EXPECT_EQ(recorder.framesLost(), 0u);

    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_TRUE(f);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(info.samplerate, kRate);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(std::uint64_t(info.frames), frames);
    Hash written;
    std::vector<std::int16_t> buffer(65536 * 2);
    while (const sf_count_t n = sf_readf_short(f, buffer.data(), 65536))
        for (sf_count_t i = 0; i < n * 2; ++i) written.add(buffer[size_t(i)]);
    sf_close(f);
    EXPECT_EQ(written.h, rendered.h) << "the file holds other samples than were rendered";
    // A plain PCM WAV file: the 44-byte header, format tag 1.
    char head[44] = {};
    std::ifstream(path, std::ios::binary).read(head, 44);
    EXPECT_EQ(std::string(head, 4), "RIFF");
    EXPECT_EQ(std::string(head + 8, 8), "WAVEfmt ");
    EXPECT_EQ(head[20], 1);
    EXPECT_EQ(head[21], 0);
    EXPECT_EQ(std::string(head + 36, 4), "data");
}

TEST(TakeRecorder, ATakeThatFillsTheDiskIsReportedIncomplete) {
    Rig r;
    TakeRecorder recorder(r.engine);
    {
        FileSizeLimit limit(256 * 1024);
        ASSERT_TRUE(recorder.start(r.dir.path() + "take.wav"));
        for (int i = 0; i < 5; ++i) {
            r.render(kRate);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_FALSE(recorder.stop());
    }
    EXPECT_LT(recorder.framesWritten(), recorder.framesTaken());
    // A take in a folder that is not there does not start.
    EXPECT_FALSE(recorder.start(r.dir.path() + "missing/take.wav"));
    EXPECT_FALSE(recorder.running());
    EXPECT_FALSE(recorder.stop());
}

}  // namespace
}  // namespace lumor::test
