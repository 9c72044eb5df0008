/*
 * Turns sound files into MP3, reading with libsndfile and encoding with LAME. encodeToMp3() does
 * the work in chunks and writes to an AtomicFileWriter, leaving the commit to its caller.
 * LameMp3Encoder runs it as a long job and reports as the encoding advances. SessionMp3Encoder
 * encodes everything within start(), then lets a timer report progress at a set pace and commits
 * the file when the reports reach the end.
 */
#include "platform/mp3_encoder.h"

#include <lame.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <vector>

namespace lumor {

namespace {

// Sample frames read and encoded at a time.
constexpr int kChunkFrames = 8192;
// LAME's own bound for the bytes one call can give back: 1.25 × samples + 7200.
constexpr size_t kMp3BufferBytes = kChunkFrames * 5 / 4 + 7200;

void silent(const char*, va_list) {}

struct SoundFile {
    explicit SoundFile(const std::string& path) : file(sf_open(path.c_str(), SFM_READ, &info)) {}
    ~SoundFile() {
        if (file) sf_close(file);
    }
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;
    // Must stay declared before file: members are initialised in this order, and sf_open() fills
    // info while file is being set.
    SF_INFO info{};
    SNDFILE* file;
};

struct Lame {
    Lame() : flags(lame_init()) {}
    ~Lame() {
        if (flags) lame_close(flags);
    }
    Lame(const Lame&) = delete;
    Lame& operator=(const Lame&) = delete;
    lame_t flags;
};

// Asked only after opening has failed, to tell a missing file from one libsndfile cannot read.
std::string unreadableInput(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) != 0 ? "要转换的文件不存在" : "要转换的文件不是能读的声音文件";
}

}  // namespace

// Returns -1 for a file that cannot be read, which the encoders turn into a total of 0.
long soundFileFrames(const std::string& path) {
    const SoundFile in(path);
    return in.file ? long(in.info.frames) : -1;
}

// The input and its format are checked before the output is opened, so a refused input leaves the
// output alone.
bool encodeToMp3(const std::string& input, int bitRate, AtomicFileWriter& out,
                 const std::function<bool(long framesDone)>& progress, std::string& error) {
    const SoundFile in(input);
    if (!in.file) {
        error = unreadableInput(input);
        return false;
    }
    const int channels = in.info.channels;
    if (channels < 1 || channels > 2) {
        error = "只能转换单声道或立体声的声音文件";
        return false;
    }
    const Lame lame;
    lame_t gf = lame.flags;
    if (gf) {
        lame_set_errorf(gf, silent);
        lame_set_debugf(gf, silent);
        lame_set_msgf(gf, silent);
        lame_set_in_samplerate(gf, in.info.samplerate);
        lame_set_num_channels(gf, channels);
        lame_set_VBR(gf, vbr_off);
        // LAME counts in kilobits: 192000 becomes 192.
        lame_set_brate(gf, bitRate / 1000);
        // The Info tag: without it decoders play the encoder's delay and padding too.
        lame_set_bWriteVbrTag(gf, 1);
    }
    if (!gf || lame_init_params(gf) < 0) {
        error = "这个声音文件的格式不能转换成MP3";
        return false;
    }
    if (!out.open()) {
        error = out.error();
        return false;
    }
    const auto writeOut = [&](const std::vector<unsigned char>& bytes, int n) {
        // LAME reports errors as negative counts. Zero is no error: it is still holding the
        // samples for a later frame.
        if (n < 0) {
            out.abandon();
            error = "MP3编码出错";
            return false;
        }
        if (out.write(std::string_view(reinterpret_cast<const char*>(bytes.data()), size_t(n))))
            return true;
        error = out.error();
        return false;
    };

    std::vector<short> pcm(size_t(kChunkFrames) * size_t(channels));
    // 17,440 bytes: 8192 × 5 / 4 is 10,240, plus 7200.
    std::vector<unsigned char> mp3(kMp3BufferBytes);
    long done = 0;
    for (;;) {
        const sf_count_t n = sf_readf_short(in.file, pcm.data(), kChunkFrames);
        if (n <= 0) break;
        // The count is in frames, not samples. A mono file passes its one buffer for both sides.
        const int bytes = channels == 2 ? lame_encode_buffer_interleaved(
                                              gf, pcm.data(), int(n), mp3.data(), int(mp3.size()))
                                        : lame_encode_buffer(gf, pcm.data(), pcm.data(), int(n),
                                                             mp3.data(), int(mp3.size()));
        if (!writeOut(mp3, bytes)) return false;
        done += long(n);
        if (progress && !progress(done)) {
            out.abandon();
            error = "转换已停止";
            return false;
        }
    }
    // The loop ends alike at the end of the file and at a read error; only this tells them apart.
    if (sf_error(in.file) != SF_ERR_NO_ERROR) {
        out.abandon();
        error = "要转换的文件读到一半出错";
        return false;
    }
    // Gets out the frames LAME still holds, which has to happen before the tag is made.
    if (!writeOut(mp3, lame_encode_flush(gf, mp3.data(), int(mp3.size())))) return false;

    // LAME left an empty first frame for the tag, which now knows the whole stream.
    std::vector<unsigned char> tag(mp3.size());
    // Gives 0 when there is no tag and the size needed when the buffer is too small, so both are
    // ruled out before the tag is written over the first frame.
    const size_t tagBytes = lame_get_lametag_frame(gf, tag.data(), tag.size());
    if (tagBytes > 0 && tagBytes <= tag.size() &&
        !out.writeAt(0, std::string_view(reinterpret_cast<const char*>(tag.data()), tagBytes))) {
        error = out.error();
        return false;
    }
    return true;
}

bool encodeFileToMp3(const std::string& input, const std::string& output, int bitRate,
                     const std::function<bool(long framesDone)>& progress, std::string& error) {
    AtomicFileWriter out(output);
    // A failed or stopped encoding returns without a commit.
    if (!encodeToMp3(input, bitRate, out, progress, error)) return false;
    if (out.commit()) return true;
    error = out.error();
    return false;
}

// What the encoder and the jobs it started share: the encoder while it lives (read on the
// window thread only) and the request to stop, which the workers read.
struct LameMp3Encoder::Job {
    LameMp3Encoder* encoder = nullptr;
    std::atomic<bool> stop{false};
};

LameMp3Encoder::LameMp3Encoder(AppControl& app) : app_(app), owner_(std::make_shared<Job>()) {
    owner_->encoder = this;
}

LameMp3Encoder::~LameMp3Encoder() {
    // Jobs still under way hold the shared Job, not the encoder: their reports find null here and
    // tell nobody, and stop ends the encoding at its next progress call.
    owner_->encoder = nullptr;
    owner_->stop = true;
}

void LameMp3Encoder::setFiles(const std::string& input, const std::string& output) {
    input_ = input;
    output_ = output;
    total_ = std::max(0L, soundFileFrames(input));
}

void LameMp3Encoder::start() {
    struct Outcome {
        bool ok = false;
        std::string error;
    };
    // Shared by work, which fills it, and done, which reads it; both can outlive this call.
    auto outcome = std::make_shared<Outcome>();
    total_ = std::max(0L, soundFileFrames(input_));
    const long total = total_;
    LongJob job;
    job.work = [owner = owner_, outcome, input = input_, output = output_, rate = bitRate_,
                total](const std::function<bool(double)>& report) {
        outcome->ok = encodeFileToMp3(
            input, output, rate,
            [&](long done) {
                // 22,050 of 44,100 frames is reported as 0.5. An unknown total counts as 1.0,
                // which avoids dividing by zero.
                return report(total > 0 ? double(done) / double(total) : 1.0) && !owner->stop;
            },
            outcome->error);
    };
    job.progress = [owner = owner_, total](double fraction) {
        LameMp3Encoder* encoder = owner->encoder;
        if (encoder && encoder->onProgress && total > 0)
            encoder->onProgress(std::lround(fraction * double(total)));
    };
    job.done = [owner = owner_, outcome] {
        LameMp3Encoder* encoder = owner->encoder;
        if (!encoder) return;
        if (outcome->ok) {
            if (encoder->onComplete) encoder->onComplete();
        } else if (encoder->onFailure) {
            encoder->onFailure(outcome->error);
        }
    };
    app_.runLongJob(std::move(job));
}

void SessionMp3Encoder::setFiles(const std::string& input, const std::string& output) {
    input_ = input;
    output_ = output;
    total_ = std::max(0L, soundFileFrames(input));
}

void SessionMp3Encoder::start() {
    // Ended jobs go, but not the one whose report is running.
    jobs_.remove_if([this](const Job& j) { return j.over && &j != reporting_; });
    // The timer's lambda keeps a reference to this job, so the container must leave its elements
    // in place as others come and go.
    Job& job = jobs_.emplace_back(timers_);
    {
        const SoundFile in(input_);
        total_ = in.file ? long(in.info.frames) : 0;
        // At least one frame per report, or the progress would stand still and the job never end.
        job.framesPerReport =
            std::max(1L, long(in.info.samplerate) * kSessionMp3Speed * kSessionMp3ReportMs / 1000);
    }
    job.total = total_;
    job.file = std::make_unique<AtomicFileWriter>(output_);
    // A null file is how tell() knows that the encoding failed; the reason waits in failure.
    if (!encodeToMp3(input_, bitRate_, *job.file, {}, job.failure)) job.file.reset();
    job.timer.onTimer = [this, &job] { report(job); };
    job.timer.start();
}

void SessionMp3Encoder::report(Job& job) {
    // Marks the job while its callbacks run: one of them may call start(), which would otherwise
    // remove the job that tell() is still using.
    reporting_ = &job;
    tell(job);
    reporting_ = nullptr;
}

void SessionMp3Encoder::tell(Job& job) {
    if (!job.file) {
        job.over = true;
        job.timer.stop();
        if (onFailure) onFailure(job.failure);
        return;
    }
    // With 1000 frames in all and 400 per report, the reports say 400, 800 and 1000, and the last
    // one goes on to commit.
    job.done = std::min(job.total, job.done + job.framesPerReport);
    if (job.total > 0 && onProgress) onProgress(job.done);
    if (job.done < job.total) return;
    job.over = true;
    job.timer.stop();
    const bool written = job.file->commit();
    // Copied because the writer that holds the text is freed next, before the callbacks run.
    const std::string why = job.file->error();
    job.file.reset();
    if (written) {
        if (onComplete) onComplete();
    } else if (onFailure) {
        onFailure(why);
    }
}

}  // namespace lumor
