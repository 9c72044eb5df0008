// A sound file decoded for the mix: WAV through libsndfile, MPEG audio (MP3, MP2) through
// mpg123, delivered as stereo float frames at the output rate from any millisecond of the
// file. The live player decodes on its worker with it and the session's render mixes the
// same samples.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumor {

// One file's decoder at its own rate and channel count.
class NativeDecoder {
  public:
    virtual ~NativeDecoder() = default;
    virtual int rate() const = 0;
    virtual int channels() const = 0;
    virtual std::int64_t frames() const = 0;
    // Up to `frames` frames, interleaved; fewer at the end or on damaged data.
    virtual long read(float* interleaved, long frames) = 0;
    virtual bool seek(std::int64_t frame) = 0;
};

class MediaStream {
  public:
    static constexpr int kOutputRate = 44100;

    // The file's decoder (`mpeg` false: WAV); null when the file is missing, not a regular
    // file, not of that kind or holds no sound.
    static std::unique_ptr<MediaStream> open(const std::string& path, bool mpeg);
    explicit MediaStream(std::unique_ptr<NativeDecoder> decoder);

    // Milliseconds, rounded down.
    long lengthMs() const { return lengthMs_; }
    // Moves to `ms` into the file.
    bool seek(long ms);
    // Writes up to `frames` stereo frames at the output rate; fewer only at the end.
    long read(float* stereo, long frames);

  private:
    // Reads on until source frame `lastNeeded` is held; false when the file ends first.
    bool fill(std::int64_t lastNeeded);

    std::unique_ptr<NativeDecoder> decoder_;
    const int rate_;
    const int channels_;
    const std::int64_t frames_;
    const long lengthMs_;
    std::int64_t origin_ = 0;   // source frame of output frame 0 since the last seek
    std::int64_t produced_ = 0;  // output frames since then
    std::vector<float> held_;    // stereo source frames from start_
    std::int64_t start_ = 0;
    bool exhausted_ = false;
    std::vector<float> raw_;
};

}  // namespace lumor
