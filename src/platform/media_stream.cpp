/*
 * Opens a WAV or MPEG file and resamples it to 44100 Hz stereo. MediaStream::open picks a decoder,
 * which delivers frames at the file's own rate and channel count; read() works out the source
 * position of each output frame, and fill() pulls decoder blocks into held_ until the frames
 * around that position are there. origin_, produced_, start_, held_ and exhausted_ describe one
 * run since the last seek, so seek() resets them together with the decoder's position.
 */
#include "platform/media_stream.h"

#include <mpg123.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace lumor {

namespace {

// A path names a regular file: opening a pipe or a device could wait for ever.
bool isRegularFile(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file passes.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

class WaveDecoder : public NativeDecoder {
  public:
    static std::unique_ptr<NativeDecoder> open(const std::string& path) {
        SF_INFO info{};
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        if (!file) return nullptr;
        // The decoder owns the handle from here on, so the early returns below close it through
        // the destructor.
        std::unique_ptr<WaveDecoder> d(new WaveDecoder(file, info));
        // libsndfile also opens other containers, such as AIFF and FLAC; only the WAV family is
        // let through.
        const int major = info.format & SF_FORMAT_TYPEMASK;
        if (major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX && major != SF_FORMAT_RF64)
            return nullptr;
        if (info.channels < 1 || info.samplerate < 1 || info.frames < 1) return nullptr;
        return d;
    }
    ~WaveDecoder() override { sf_close(file_); }
    int rate() const override { return info_.samplerate; }
    int channels() const override { return info_.channels; }
    std::int64_t frames() const override { return info_.frames; }
    long read(float* out, long frames) override {
        // Counts frames, not single samples, so out needs room for frames * channels floats.
        const sf_count_t n = sf_readf_float(file_, out, frames);
        return n > 0 ? long(n) : 0;
    }
    bool seek(std::int64_t frame) override { return sf_seek(file_, frame, SEEK_SET) == frame; }

  private:
    WaveDecoder(SNDFILE* file, const SF_INFO& info) : file_(file), info_(info) {}
    SNDFILE* file_;
    SF_INFO info_;
};

// True when the file starts (after an ID3v2 tag and any zero padding) with an MPEG audio
// frame header: containers that merely hold MPEG audio among other streams (AVI, ASF, MPEG
// program streams, MP4) do not, and mpg123 would hunt through them for stray frames.
bool startsWithMpegAudio(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char head[10];
    long offset = 0;
    if (std::fread(head, 1, 10, f) == 10 && std::memcmp(head, "ID3", 3) == 0) {
        // An ID3v2 size keeps seven bits in each byte: 00 00 02 01 is 2 * 128 + 1 = 257, so the
        // audio is looked for at 10 + 257 = 267. Flag 0x10 marks a footer of ten more bytes.
        const long size = long(head[6] & 0x7F) << 21 | long(head[7] & 0x7F) << 14 |
                          long(head[8] & 0x7F) << 7 | long(head[9] & 0x7F);
        offset = 10 + size + ((head[5] & 0x10) ? 10 : 0);
    }
    bool found = false;
    if (std::fseek(f, offset, SEEK_SET) == 0) {
        unsigned char buf[4096];
        const size_t n = std::fread(buf, 1, sizeof buf, f);
        size_t i = 0;
        while (i < n && buf[i] == 0) ++i;
        // Padding is skipped only within the one buffer read; if zeros fill it, the file is
        // refused.
        if (i + 4 <= n) {
            const unsigned char b1 = buf[i + 1], b2 = buf[i + 2];
            // Eleven sync bits, then no reserved version, layer, bit rate or sample rate. FF FB 90
            // passes: FB has the sync bits, version bits 11 and layer bits 01, and 90 has bit rate
            // index 9 and sample rate index 0.
            found = buf[i] == 0xFF && (b1 & 0xE0) == 0xE0 && (b1 & 0x18) != 0x08 &&
                    (b1 & 0x06) != 0 && (b2 & 0xF0) != 0xF0 && (b2 & 0x0C) != 0x0C;
        }
    }
    std::fclose(f);
    return found;
}

class MpegDecoder : public NativeDecoder {
  public:
    static std::unique_ptr<NativeDecoder> open(const std::string& path) {
        static std::once_flag once;
        // Streams may be opened on several threads; call_once lets one of them initialise the
        // library while the others wait.
        std::call_once(once, [] { mpg123_init(); });
        if (!startsWithMpegAudio(path)) return nullptr;
        int error = 0;
        mpg123_handle* h = mpg123_new(nullptr, &error);
        if (!h) return nullptr;
        std::unique_ptr<MpegDecoder> d(new MpegDecoder(h));
        mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
        // Clears the accepted formats, then allows each rate mpg123 lists, as float only, so the
        // file's own rate and channel count come through.
        mpg123_format_none(h);
        const long* rates = nullptr;
        size_t count = 0;
        mpg123_rates(&rates, &count);
        for (size_t i = 0; i < count; ++i)
            mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
        if (mpg123_open(h, path.c_str()) != MPG123_OK) return nullptr;
        long rate = 0;
        int encoding = 0;
        if (mpg123_getformat(h, &rate, &d->channels_, &encoding) != MPG123_OK || rate < 1)
            return nullptr;
        d->rate_ = int(rate);
        // The first frame's format holds for the whole file.
        mpg123_format_none(h);
        // read() sizes its frames by channels_, so the channel count must not change in the middle
        // of the file.
        mpg123_format(h, rate, d->channels_, MPG123_ENC_FLOAT_32);
        // Reads the whole file's frame headers once: the exact length and sample-exact seeks.
        if (mpg123_scan(h) != MPG123_OK) return nullptr;
        d->frames_ = mpg123_length(h);
        // Also catches the negative value mpg123_length returns on an error.
        if (d->frames_ < 1) return nullptr;
        return d;
    }
    ~MpegDecoder() override {
        mpg123_close(h_);
        mpg123_delete(h_);
    }
    int rate() const override { return rate_; }
    int channels() const override { return channels_; }
    std::int64_t frames() const override { return frames_; }
    long read(float* out, long frames) override {
        const size_t frameBytes = sizeof(float) * size_t(channels_);
        auto* bytes = reinterpret_cast<unsigned char*>(out);
        size_t got = 0;
        const size_t wanted = size_t(frames) * frameBytes;
        while (got < wanted) {
            size_t done = 0;
            const int r = mpg123_read(h_, bytes + got, wanted - got, &done);
            got += done;
            // A format notice can arrive with no bytes and is not the end, so it is tested before
            // done == 0.
            if (r == MPG123_NEW_FORMAT) continue;
            if (r != MPG123_OK || done == 0) break;
        }
        return long(got / frameBytes);
    }
    bool seek(std::int64_t frame) override { return mpg123_seek(h_, off_t(frame), SEEK_SET) >= 0; }

  private:
    explicit MpegDecoder(mpg123_handle* h) : h_(h) {}
    mpg123_handle* h_;
    int rate_ = 0;
    int channels_ = 0;
    std::int64_t frames_ = 0;
};

}  // namespace

std::unique_ptr<MediaStream> MediaStream::open(const std::string& path, bool mpeg) {
    if (!isRegularFile(path)) return nullptr;
    std::unique_ptr<NativeDecoder> d = mpeg ? MpegDecoder::open(path) : WaveDecoder::open(path);
    if (!d) return nullptr;
    auto stream = std::make_unique<MediaStream>(std::move(d));
    // Refuses sounds shorter than a millisecond: at 44100 Hz, 44 frames round down to 0 ms and 45
    // give 1.
    if (stream->lengthMs() < 1) return nullptr;
    return stream;
}

// The parameter is empty once moved, so the other members read from decoder_, which is declared,
// and so initialised, first.
MediaStream::MediaStream(std::unique_ptr<NativeDecoder> decoder)
    : decoder_(std::move(decoder)),
      rate_(decoder_->rate()),
      channels_(decoder_->channels()),
      frames_(decoder_->frames()),
      lengthMs_(long(std::min<std::int64_t>(frames_ * 1000 / rate_, 0x7FFFFFFF))) {}

bool MediaStream::seek(long ms) {
    // At 48000 Hz, 1500 ms is source frame 72000. A time past the end stops at frames_, where
    // read() returns 0.
    origin_ = std::min<std::int64_t>(std::int64_t(ms) * rate_ / 1000, frames_);
    produced_ = 0;
    held_.clear();
    start_ = origin_;
    exhausted_ = false;
    return decoder_->seek(origin_);
}

// held_ covers source frames start_ up to start_ + held_.size() / 2, two floats each. Once the
// decoder gives nothing, exhausted_ stops further reads until a seek.
bool MediaStream::fill(std::int64_t lastNeeded) {
    constexpr long kReadFrames = 4096;
    while (start_ + std::int64_t(held_.size() / 2) <= lastNeeded && !exhausted_) {
        raw_.resize(size_t(kReadFrames) * size_t(channels_));
        const long n = decoder_->read(raw_.data(), kReadFrames);
        if (n <= 0) {
            exhausted_ = true;
            break;
        }
        for (long i = 0; i < n; ++i) {
            const float* f = &raw_[size_t(i) * size_t(channels_)];
            held_.push_back(f[0]);
            // Mono goes to both sides; of more than two channels only the first two are kept.
            held_.push_back(channels_ > 1 ? f[1] : f[0]);
        }
    }
    return start_ + std::int64_t(held_.size() / 2) > lastNeeded;
}

long MediaStream::read(float* stereo, long frames) {
    long out = 0;
    for (; out < frames; ++out) {
        // Output frame k sits at source position k * rate / outputRate past the origin;
        // between two source frames the sample is interpolated linearly.
        const std::int64_t scaled = produced_ * rate_;
        // Worked out from the running count, not by adding steps, so rounding does not build up.
        // At 22050 Hz, output frame 1 has scaled 22050: a is origin_ and w is 0.5.
        const std::int64_t a = origin_ + scaled / kOutputRate;
        if (a >= frames_) break;
        const float w = float(scaled % kOutputRate) / float(kOutputRate);
        // The last source frame has no successor and is blended with itself.
        const std::int64_t b = std::min(a + 1, frames_ - 1);
        if (!fill(b)) {
            // The decoder gave out early (damaged data): what it gave is the whole file.
            if (!fill(a)) break;
        }
        // Drop what no later frame needs.
        if (a - start_ > 65536) {
            held_.erase(held_.begin(), held_.begin() + std::ptrdiff_t((a - start_) * 2));
            start_ = a;
        }
        const std::int64_t held = start_ + std::int64_t(held_.size() / 2);
        // Taken after fill() and the erase, since both can move what held_ stores.
        const float* pa = &held_[size_t((a - start_) * 2)];
        const float* pb = b < held ? &held_[size_t((b - start_) * 2)] : pa;
        // At a source rate of 44100 Hz w is always 0, and the samples pass through unchanged.
        stereo[out * 2] = w == 0 ? pa[0] : pa[0] * (1 - w) + pb[0] * w;
        stereo[out * 2 + 1] = w == 0 ? pa[1] : pa[1] * (1 - w) + pb[1] * w;
        ++produced_;
    }
    return out;
}

}  // namespace lumor
