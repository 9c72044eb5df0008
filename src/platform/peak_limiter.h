// The master limiter: keeps every sample of the mix at or under a ceiling below full scale, so
// nothing clips in the output stream, a recording or a rendered file, without delaying
// the sound. The gain drops at once to what the loudest sample needs, holds while the
// mix stays near the ceiling and then rises back to unity at a steady rate; material that
// never reaches the ceiling passes bit for bit. It keeps no buffer, so it neither
// allocates nor adds latency, and the same samples always give the same output.
#pragma once

namespace lumor {

class PeakLimiter {
  public:
    // -1 dBFS: a 16-bit sample never reaches full scale, with room for the small overshoot
    // of a lossy encoding of the recording.
    static constexpr float kCeiling = 0.891251f;

    explicit PeakLimiter(int sampleRate);

    // Limits `frames` interleaved stereo frames in place; one gain for both channels, so
    // the stereo image stays.
    void process(float* interleaved, int frames);

  private:
    float release_;   // gain factor per frame while rising back
    int holdFrames_;  // frames the gain holds after the mix was near the ceiling
    int hold_ = 0;
    float gain_ = 1.0f;
};

}  // namespace lumor
