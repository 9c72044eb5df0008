/*
 * Installs the default sound effects into a temporary home folder and examines the files that
 * result. One test checks names, format, length and level, the next measures whether each effect
 * sounds as its name promises, and the last checks that a file already there survives. Each test
 * has its own TempFolder, so the installer finds only what that test put there.
 */
#include "platform/default_effects.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/audio_analysis.h"
#include "support/temp_folder.h"

namespace lumor::test {

namespace fs = std::filesystem;

namespace {

// Compared as a whole set, so an extra file fails as well as a missing one. Case counts: one name
// ends in .WAV.
const std::set<std::string> kNames = {"拍手1.wav",     "雷声3.WAV", "锣2.wav",
                                      "民族笛子3.wav", "涨潮.wav",  "钟声.wav"};

std::set<std::string> filesIn(const std::string& folder) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
    return out;
}

// Root mean square of the samples from `from` up to but not including `to`. The range is not
// checked: `to` must be greater than `from` and lie within s.
double rms(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(to - from));
}

}  // namespace

TEST(DefaultEffects, WritesTheSixEffectsAsShortSixteenBitWaves) {
    TempFolder home;
    installDefaultEffects(home.path());
    const std::string folder = home.path() + "音效/";
    ASSERT_EQ(filesIn(folder), kNames);
    for (const std::string& name : kNames) {
        SCOPED_TRACE(name);
        const Wav w = readWav(folder + name);
        EXPECT_EQ(w.rate, 44100);
        EXPECT_EQ(w.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        EXPECT_TRUE(w.channels == 1 || w.channels == 2);
        const double seconds = double(w.frames()) / 44100;
        EXPECT_GE(seconds, 1.0);
        EXPECT_LE(seconds, 3.0);
        float peak = 0;
        for (float v : w.samples) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.5f);
        EXPECT_LT(peak, 0.99f);
        // Every effect fades to silence rather than ending in a click.
        const std::vector<float> left = w.left();
        EXPECT_LT(std::abs(left.back()), 0.01f);
    }
}

TEST(DefaultEffects, SoundLikeTheirNames) {
    TempFolder home;
    installDefaultEffects(home.path());
    const std::string folder = home.path() + "音效/";

    // Separate claps: bursts with quiet between them.
    const std::vector<float> clap = readWav(folder + "拍手1.wav").left();
    EXPECT_EQ(findOnsets(clap, 0.2f, 8000).size(), 4u);

    // The flute's phrase opens on G5 (784 Hz) and closes on it.
    const std::vector<float> flute = readWav(folder + "民族笛子3.wav").left();
    const std::vector<float> first(flute.begin() + 4410, flute.begin() + 4410 + 4096);
    // Starts half a second (22050 samples) before the end; the 4096 samples span about 93 ms.
    const std::vector<float> last(flute.end() - 22050, flute.end() - 22050 + 4096);
    EXPECT_NEAR(cents(estimatePitch(first, 44100, 300, 2000), 783.99), 0, 40);
    EXPECT_NEAR(cents(estimatePitch(last, 44100, 300, 2000), 783.99), 0, 40);

    // The bell and the gong ring on and die away.
    for (const char* name : {"钟声.wav", "锣2.wav"}) {
        const std::vector<float> s = readWav(folder + name).left();
        // Compares 0.1 to 0.5 s with 2.0 to 2.5 s, so both sounds must last at least 2.5 s. The
        // lower bound below rejects a sound that stops early, the upper one a sound that does not
        // decay.
        const double early = rms(s, 4410, 22050), late = rms(s, 88200, 110250);
        EXPECT_GT(late, early * 0.05) << name;
        EXPECT_LT(late, early * 0.7) << name;
    }

    // Thunder rumbles low: its signal crosses zero far less often than white noise.
    const std::vector<float> thunder = readWav(folder + "雷声3.WAV").left();
    int crossings = 0;
    // Counts sign changes over the second from 1 s to 2 s. White noise would change sign at about
    // half of these 44100 samples, some 22050 times.
    for (size_t i = 44100; i < 88200; ++i) crossings += (thunder[i - 1] < 0) != (thunder[i] < 0);
    EXPECT_LT(crossings, 2000);

    // The waves grow: the last swell is the loudest.
    const std::vector<float> waves = readWav(folder + "涨潮.wav").left();
    // 2.5 to 2.75 s against 0.7 to 0.95 s.
    EXPECT_GT(rms(waves, 110250, 121275), rms(waves, 30870, 41895));
}

TEST(DefaultEffects, LeavesFilesThatAlreadyExistAlone) {
    TempFolder home;
    fs::create_directories(home.path() + "音效");
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // installer runs.
    std::ofstream(home.path() + "音效/锣2.wav") << "the user's own gong";
    installDefaultEffects(home.path());
    installDefaultEffects(home.path());  // a second run writes nothing new
    std::ifstream in(home.path() + "音效/锣2.wav");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the user's own gong");
    EXPECT_EQ(filesIn(home.path() + "音效/"), kNames);
}

}  // namespace lumor::test
