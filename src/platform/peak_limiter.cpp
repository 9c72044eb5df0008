#include "platform/peak_limiter.h"

#include <algorithm>
#include <cmath>

namespace lumor {

namespace {

// Held for longer than a period of the lowest notes, so a loud bass tone keeps one gain
// instead of being squeezed anew on every crest.
constexpr double kHoldSeconds = 0.05;
constexpr double kReleaseDbPerSecond = 20.0;
// A mix within 1 dB of the ceiling keeps the gain held.
constexpr float kHoldLevel = PeakLimiter::kCeiling * 0.891251f;

}  // namespace

PeakLimiter::PeakLimiter(int sampleRate)
    : release_(float(std::pow(10.0, kReleaseDbPerSecond / 20.0 / sampleRate))),
      holdFrames_(int(kHoldSeconds * sampleRate)) {}

void PeakLimiter::process(float* interleaved, int frames) {
    for (int i = 0; i < frames; ++i) {
        float* frame = interleaved + 2 * i;
        const float peak = std::max(std::abs(frame[0]), std::abs(frame[1]));
        const float level = peak * gain_;
        if (level > kCeiling) {
            // The quotient may round up by a unit in the last place: never let it.
            gain_ = kCeiling / peak;
            while (peak * gain_ > kCeiling) gain_ = std::nextafter(gain_, 0.0f);
            hold_ = holdFrames_;
        } else if (level > kHoldLevel) {
            hold_ = holdFrames_;
        } else if (hold_ > 0) {
            --hold_;
        } else if (gain_ < 1.0f) {
            gain_ = std::min(1.0f, gain_ * release_);
        }
        frame[0] *= gain_;
        frame[1] *= gain_;
    }
}

}  // namespace lumor
