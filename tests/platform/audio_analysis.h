// Small measuring tools for rendered sound: reading and writing WAV files, a pitch
// estimator and an onset finder.
#pragma once

#include <string>
#include <vector>

namespace lumor::test {

struct Wav {
    int rate = 0;
    int channels = 0;
    int format = 0;              // libsndfile's format word
    std::vector<float> samples;  // interleaved
    long frames() const { return channels ? long(samples.size()) / channels : 0; }
    // The first channel.
    std::vector<float> left() const;
};

// Reads a sound file; rate 0 when it cannot be read.
Wav readWav(const std::string& path);
// Writes 16-bit PCM WAV (or float when `asFloat`).
void writeWav(const std::string& path, int rate, int channels, const std::vector<float>& samples,
              bool asFloat = false);

// The fundamental frequency of a steady stretch of signal (YIN with parabolic
// interpolation), in Hz; 0 when none is found between minHz and maxHz.
double estimatePitch(const std::vector<float>& signal, int rate, double minHz = 50,
                     double maxHz = 2000);

// Frames where the signal rises above `threshold` after at least `quietFrames` below it.
std::vector<long> findOnsets(const std::vector<float>& signal, float threshold, long quietFrames);

// Cents from `reference` to `hz`.
double cents(double hz, double reference);

}  // namespace lumor::test
