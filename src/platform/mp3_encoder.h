// MP3 encoding through LAME: a WAV file made into a constant-bit-rate MP3 whose Info tag
// (the encoder's delay and padding) leads the file, so that a gapless decoder gives back
// exactly the samples of the WAV file. The window's encoder runs as a long job of the
// program (on a worker, its reports coming back on the window thread).
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <string>

#include "core/media_ports.h"
#include "core/ports.h"
#include "core/timers.h"
#include "platform/atomic_file.h"

namespace lumor {

// The sample frames of the sound file at `path`; -1 when it is no sound file that can be
// read.
long soundFileFrames(const std::string& path);

// Encodes the sound file `input` (mono or stereo, any rate LAME takes) at `bitRate` bits per
// second into `out`, which this opens and fills but does not commit. `progress` hears the
// frames done so far and stops the work by answering false. False, with the reason in the
// program's words, on failure; the temporary file is then gone.
bool encodeToMp3(const std::string& input, int bitRate, AtomicFileWriter& out,
                 const std::function<bool(long framesDone)>& progress, std::string& error);

// The same, committed to `output` when it succeeded: the previous file there stays intact
// on failure and nothing is left behind.
bool encodeFileToMp3(const std::string& input, const std::string& output, int bitRate,
                     const std::function<bool(long framesDone)>& progress, std::string& error);

// The window's encoder: start() hands the work to the program as a long job. Progress is
// an amount of sample frames out of total(); completion or failure follow the last report.
// An encoder that goes while its work runs stops that work, which then leaves no file and
// reports nothing.
class LameMp3Encoder : public Mp3Encoder {
  public:
    explicit LameMp3Encoder(AppControl& app);
    ~LameMp3Encoder() override;
    void setBitRate(int bitsPerSecond) override { bitRate_ = bitsPerSecond; }
    void setFiles(const std::string& input, const std::string& output) override;
    void start() override;
    long total() const override { return total_; }

  private:
    struct Job;
    AppControl& app_;
    int bitRate_ = 128000;
    std::string input_, output_;
    long total_ = 0;
    // The jobs started and not yet ended share this with the encoder.
    std::shared_ptr<Job> owner_;
};

class LameMp3Encoders : public Mp3Encoders {
  public:
    explicit LameMp3Encoders(AppControl& app) : app_(app) {}
    std::unique_ptr<Mp3Encoder> create() override { return std::make_unique<LameMp3Encoder>(app_); }

  private:
    AppControl& app_;
};

// A session's encoder, on the session's own clock. The encoding is done at once when it
// starts, into a hidden file; what the window would see of it comes by timers, as if it ran
// at kSessionMp3Speed times real time: a progress report every kSessionMp3ReportMs, and with
// the last one the finished file and the completion (or, at the first report, the failure).
// The same session thus always sees the same reports at the same virtual times.
inline constexpr int kSessionMp3Speed = 50;
inline constexpr int kSessionMp3ReportMs = 100;

class SessionMp3Encoder : public Mp3Encoder {
  public:
    explicit SessionMp3Encoder(TimerQueue& timers) : timers_(timers) {}
    void setBitRate(int bitsPerSecond) override { bitRate_ = bitsPerSecond; }
    void setFiles(const std::string& input, const std::string& output) override;
    void start() override;
    long total() const override { return total_; }

  private:
    struct Job {
        explicit Job(TimerQueue& timers) : timer(timers, kSessionMp3ReportMs) {}
        Timer timer;
        std::unique_ptr<AtomicFileWriter> file;
        std::string failure;  // not empty: the encoding failed
        long total = 0;
        long framesPerReport = 0;
        long done = 0;
        bool over = false;
    };
    void report(Job& job);
    void tell(Job& job);
    TimerQueue& timers_;
    int bitRate_ = 128000;
    std::string input_, output_;
    long total_ = 0;
    std::list<Job> jobs_;
    const Job* reporting_ = nullptr;
};

class SessionMp3Encoders : public Mp3Encoders {
  public:
    explicit SessionMp3Encoders(TimerQueue& timers) : timers_(timers) {}
    std::unique_ptr<Mp3Encoder> create() override {
        return std::make_unique<SessionMp3Encoder>(timers_);
    }

  private:
    TimerQueue& timers_;
};

}  // namespace lumor
