/*
 * Loads a wave file into an EffectBuffer and mixes it into the output. loadEffect() does the slow
 * work once: it reads the file, makes it stereo and converts the rate. EffectVoice then just adds
 * samples and moves a position, allocating and freeing nothing; it hands a finished or replaced
 * buffer back through its return values.
 */
#include "platform/effect_voice.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace lumor {

namespace {

struct SndFileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};

// Linear interpolation is enough for short effects and keeps loading quick.
std::vector<float> resampleStereo(const std::vector<float>& in, int fromRate, int toRate) {
    const std::int64_t inFrames = std::int64_t(in.size() / 2);
    // 48000 frames at 48000 Hz become 44100 at 44100 Hz. The 64-bit product does not overflow for
    // long files, and the minimum of 1 keeps a tiny file from becoming empty.
    const std::int64_t outFrames = std::max<std::int64_t>(1, inFrames * toRate / fromRate);
    std::vector<float> out(size_t(outFrames) * 2);
    const double step = double(fromRate) / toRate;
    for (std::int64_t i = 0; i < outFrames; ++i) {
        const double x = double(i) * step;
        // Both neighbours are held at the last frame, so the end repeats it instead of reading
        // past the input. The input needs at least one frame.
        const std::int64_t a = std::min<std::int64_t>(std::int64_t(x), inFrames - 1);
        const std::int64_t b = std::min<std::int64_t>(a + 1, inFrames - 1);
        const float w = float(x - double(a));
        for (int c = 0; c < 2; ++c)
            out[size_t(i * 2 + c)] = in[size_t(a * 2 + c)] * (1 - w) + in[size_t(b * 2 + c)] * w;
    }
    return out;
}

}  // namespace

std::unique_ptr<EffectBuffer> loadEffect(const std::string& path, int sampleRate,
                                         double maxSeconds) {
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndFileCloser> file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) return nullptr;
    // libsndfile opens many other formats as well; this lets just the wave family through.
    const int major = info.format & SF_FORMAT_TYPEMASK;
    if (major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX && major != SF_FORMAT_RF64)
        return nullptr;
    if (info.channels < 1 || info.samplerate < 1 || info.frames < 1) return nullptr;

    const sf_count_t limit = sf_count_t(maxSeconds * info.samplerate);
    const sf_count_t wanted = std::min(info.frames, limit);
    std::vector<float> raw(size_t(wanted) * size_t(info.channels));
    const sf_count_t got = sf_readf_float(file.get(), raw.data(), wanted);
    if (got < 1) return nullptr;

    std::vector<float> stereo(size_t(got) * 2);
    for (sf_count_t i = 0; i < got; ++i) {
        const float* f = &raw[size_t(i) * size_t(info.channels)];
        // Mono goes to both sides; channels after the second are dropped. `got`, not `wanted`,
        // sets the length, as a file may yield fewer frames than its header says.
        stereo[size_t(i) * 2] = f[0];
        stereo[size_t(i) * 2 + 1] = info.channels > 1 ? f[1] : f[0];
    }
    auto buffer = std::make_unique<EffectBuffer>();
    buffer->samples = info.samplerate == sampleRate
                          ? std::move(stereo)
                          : resampleStereo(stereo, info.samplerate, sampleRate);
    return buffer;
}

const EffectBuffer* EffectVoice::start(const EffectBuffer* buffer) {
    const EffectBuffer* old = buffer_;
    buffer_ = buffer;
    pos_ = 0;
    return old;
}

const EffectBuffer* EffectVoice::mixInto(float* out, int frames) {
    if (!buffer_) return nullptr;
    // Takes no more than is left, and the rest of `out` stays as it was. A buffer of 1000 frames
    // in calls of 512 adds 512, then 488, and is returned by that second call.
    const std::int64_t n = std::min<std::int64_t>(frames, buffer_->frames() - pos_);
    const float* src = buffer_->samples.data() + pos_ * 2;
    for (std::int64_t i = 0; i < n * 2; ++i) out[i] += src[i];
    pos_ += n;
    if (pos_ < buffer_->frames()) return nullptr;
    return stop();
}

}  // namespace lumor
