#include "platform/peak_limiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace lumor::test {

namespace {

constexpr int kRate = 44100;

// A stereo tone: `amplitude` on the left, 0.7 of it on the right.
std::vector<float> tone(double amplitude, double hz, int frames, int phase = 0) {
    std::vector<float> s;
    for (int i = phase; i < phase + frames; ++i) {
        const float v = float(amplitude * std::sin(2 * std::numbers::pi * hz * i / kRate));
        s.insert(s.end(), {v, 0.7f * v});
    }
    return s;
}

std::vector<float> limited(std::vector<float> s, int block = 64) {
    PeakLimiter limiter(kRate);
    for (size_t done = 0; done < s.size(); done += size_t(block) * 2)
        limiter.process(s.data() + done, int(std::min(s.size() - done, size_t(block) * 2) / 2));
    return s;
}

float peakOf(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    float p = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::abs(s[i]));
    return p;
}

}  // namespace

TEST(PeakLimiter, MaterialBelowTheCeilingPassesBitForBit) {
    const float ceiling = PeakLimiter::kCeiling;
    std::vector<float> quiet = tone(0.3, 440, kRate);
    // Just under the ceiling, and a single sample right at it.
    const std::vector<float> near = tone(ceiling * 0.999, 55, kRate / 2);
    quiet.insert(quiet.end(), near.begin(), near.end());
    quiet.insert(quiet.end(), {-ceiling, ceiling});
    EXPECT_EQ(limited(quiet), quiet);
}

TEST(PeakLimiter, LoudMaterialStaysUnderTheCeilingAndTheGainComesBackToUnity) {
    // Quiet, then 12 dB over the ceiling (a low tone, then a high one), then quiet again.
    std::vector<float> in = tone(0.5, 220, kRate / 2);
    for (double hz : {41.2, 1760.0}) {
        const std::vector<float> loud = tone(3.5, hz, kRate, int(in.size() / 2));
        in.insert(in.end(), loud.begin(), loud.end());
    }
    const size_t loudEnd = in.size();
    const std::vector<float> after = tone(0.5, 220, 3 * kRate, int(in.size() / 2));
    in.insert(in.end(), after.begin(), after.end());

    const std::vector<float> out = limited(in);
    EXPECT_LE(peakOf(out), PeakLimiter::kCeiling);
    EXPECT_GT(peakOf(out, kRate, loudEnd), PeakLimiter::kCeiling * 0.99f);
    // A steady loud tone is turned down by one gain after its first crest, not squeezed
    // on every crest: the ratio of out to in holds for the rest of the low tone.
    const size_t from = size_t(kRate / 2 + kRate / 10) * 2;
    const size_t to = size_t(kRate / 2 + kRate) * 2;
    const double ratio = out[from] / in[from];
    for (size_t i = from; i < to; ++i) {
        if (std::abs(in[i]) > 0.1f) {
            ASSERT_NEAR(out[i] / in[i], ratio, ratio * 1e-4) << i;
        }
    }
    // Quiet once more: after the hold and the release the tone passes untouched again.
    const size_t recovered = loudEnd + size_t(kRate) * 2;
    for (size_t i = recovered; i < in.size(); ++i) ASSERT_EQ(out[i], in[i]) << i;
    EXPECT_LT(peakOf(out, loudEnd, loudEnd + 2 * 441), 0.5f);  // still turned down at first
}

TEST(PeakLimiter, TheOutputDoesNotDependOnHowTheStreamIsCutIntoBlocks) {
    std::vector<float> in = tone(0.4, 330, kRate / 4);
    const std::vector<float> loud = tone(2.0, 97, kRate / 4, kRate / 4);
    in.insert(in.end(), loud.begin(), loud.end());
    const std::vector<float> whole = limited(in, int(in.size()));
    for (int block : {1, 64, 100, 128, 8192}) EXPECT_EQ(limited(in, block), whole) << block;
}

}  // namespace lumor::test
