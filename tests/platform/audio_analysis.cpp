/*
 * Reads and writes sound files through libsndfile and measures float signals: pitch by comparing
 * the signal with delayed copies of itself, and onsets by counting quiet frames. The measuring
 * functions take one channel, which Wav::left() extracts from interleaved samples.
 */
#include "platform/audio_analysis.h"

#include <sndfile.h>

#include <cmath>

namespace lumor::test {

std::vector<float> Wav::left() const {
    std::vector<float> out(static_cast<size_t>(frames()));
    for (size_t i = 0; i < out.size(); ++i) out[i] = samples[i * size_t(channels)];
    return out;
}

Wav readWav(const std::string& path) {
    Wav w;
    // libsndfile expects a zeroed format field when opening for reading.
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return w;
    w.rate = info.samplerate;
    w.channels = info.channels;
    w.format = info.format;
    w.samples.resize(size_t(info.frames) * size_t(info.channels));
    sf_readf_float(f, w.samples.data(), info.frames);
    sf_close(f);
    return w;
}

void writeWav(const std::string& path, int rate, int channels, const std::vector<float>& samples,
              bool asFloat) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | (asFloat ? SF_FORMAT_FLOAT : SF_FORMAT_PCM_16);
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return;
    sf_writef_float(f, samples.data(), sf_count_t(samples.size()) / channels);
    sf_close(f);
}

double estimatePitch(const std::vector<float>& x, int rate, double minHz, double maxHz) {
    const size_t maxLag = size_t(rate / minHz) + 2;
    const size_t minLag = size_t(rate / maxHz);
    // Two full lags are needed so that x[i + tau] stays inside the signal; at 44100 Hz and 50 Hz,
    // maxLag is 884 and the minimum 1768 samples.
    if (x.size() < maxLag * 2) return 0;
    const size_t window = x.size() - maxLag;
    // Difference function and its cumulative-mean normalisation.
    std::vector<double> d(maxLag + 1, 0.0);
    for (size_t tau = 1; tau <= maxLag; ++tau) {
        double sum = 0;
        for (size_t i = 0; i < window; ++i) {
            const double diff = double(x[i]) - double(x[i + tau]);
            sum += diff * diff;
        }
        d[tau] = sum;
    }
    std::vector<double> cmnd(maxLag + 1, 1.0);
    double running = 0;
    for (size_t tau = 1; tau <= maxLag; ++tau) {
        running += d[tau];
        // Silence leaves the running sum at 0; the value 1 then makes no dip, and the result is 0.
        cmnd[tau] = running > 0 ? d[tau] * double(tau) / running : 1.0;
    }
    // The first dip under the threshold, followed to its local minimum.
    size_t best = 0;
    // Taking the first dip rather than the deepest avoids settling on a multiple of the period.
    // The bounds keep best - 1 and best + 1 valid below.
    for (size_t tau = std::max<size_t>(minLag, 2); tau < maxLag; ++tau) {
        if (cmnd[tau] < 0.15) {
            while (tau + 1 < maxLag && cmnd[tau + 1] < cmnd[tau]) ++tau;
            best = tau;
            break;
        }
    }
    if (!best) return 0;
    const double a = cmnd[best - 1], b = cmnd[best], c = cmnd[best + 1];
    const double denom = a - 2 * b + c;
    // Places the minimum between lags: 0.2, 0.1, 0.12 around lag 100 shift it by 0.33, so 44100 Hz
    // gives about 439.5 Hz instead of 441.
    const double shift = denom != 0 ? 0.5 * (a - c) / denom : 0;
    return rate / (double(best) + shift);
}

std::vector<long> findOnsets(const std::vector<float>& s, float threshold, long quietFrames) {
    std::vector<long> out;
    long quiet = quietFrames;  // the start counts as quiet
    for (long i = 0; i < long(s.size()); ++i) {
        if (std::abs(s[size_t(i)]) > threshold) {
            // With quietFrames 3, loud frames at 0, 3 and 7 give onsets 0 and 7, since only two
            // quiet frames precede frame 3.
            if (quiet >= quietFrames) out.push_back(i);
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    return out;
}

double cents(double hz, double reference) { return 1200 * std::log2(hz / reference); }

}  // namespace lumor::test
