// Sound effects: a wave file read into memory at the output rate, and the voice that
// plays one such buffer at a time in the mix.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumor {

// Interleaved stereo float frames at the output rate.
struct EffectBuffer {
    std::vector<float> samples;
    std::int64_t frames() const { return std::int64_t(samples.size() / 2); }
};

// Reads a WAV file (any sample format libsndfile reads, mono or more channels) and
// converts it to stereo at `sampleRate`. Null when the file is missing, unreadable,
// not a WAV file or holds no frames. At most maxSeconds are kept.
std::unique_ptr<EffectBuffer> loadEffect(const std::string& path, int sampleRate = 44100,
                                         double maxSeconds = 600.0);

// Plays one buffer from its start; the owner keeps the buffers alive and frees them.
class EffectVoice {
  public:
    // Starts `buffer`, cutting off the one playing; returns the buffer let go (or null).
    const EffectBuffer* start(const EffectBuffer* buffer);
    // Silences the voice; returns the buffer let go (or null).
    const EffectBuffer* stop() { return start(nullptr); }
    // Adds the next `frames` frames into `out`. Returns the buffer let go when it has
    // played to its end (or null).
    const EffectBuffer* mixInto(float* out, int frames);

  private:
    const EffectBuffer* buffer_ = nullptr;
    std::int64_t pos_ = 0;
};

}  // namespace lumor
