// The MP3 encoder: a take made into a 128 kbit/s MP3 that mpg123 decodes to the take's length
// and sound; progress as frames out of total(); failures reported with no file left; the
// window's encoder on a worker, and a session's on virtual time.
#include "platform/mp3_encoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/audio_analysis.h"
#include "support/file_size_limit.h"
#include "support/mp3_decoding.h"
#include "support/temp_folder.h"
#include "support/test_ports.h"

namespace lumor::test {
namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// A stereo take of `frames` frames: 440 Hz on the left, 660 Hz, softer, on the right.
std::vector<float> twoTones(long frames) {
    // Samples are interleaved: frame i has its left sample at 2i and its right at 2i + 1, the
    // layout that correlation() relies on too.
    std::vector<float> s(size_t(frames) * 2);
    for (long i = 0; i < frames; ++i) {
        s[size_t(i) * 2] = 0.5f * float(std::sin(2 * kPi * 440 * double(i) / kRate));
        s[size_t(i) * 2 + 1] = 0.3f * float(std::sin(2 * kPi * 660 * double(i) / kRate));
    }
    return s;
}

// Everything an encoder told its handlers, in order.
struct Heard {
    // The handlers hold `this`, so a Heard must stay where it was built, neither copied nor moved,
    // and must still exist whenever the encoder reports.
    explicit Heard(Mp3Encoder& e) {
        e.onProgress = [this](long done) { progress.push_back(done); };
        e.onComplete = [this] { ++completions; };
        e.onFailure = [this](const std::string& why) { failures.push_back(why); };
    }
    std::vector<long> progress;
    int completions = 0;
    std::vector<std::string> failures;
};

// The correlation of the decoded channel with the take's at the same sample: near 1 only
// when the decoder gives back the take without any shift.
double correlation(const std::vector<float>& take, const DecodedMp3& mp3, int channel) {
    // Dividing by both energies cancels the level, so a quieter copy still scores 1; a shift does
    // not cancel. At 440 Hz each frame of shift turns the phase by 0.063 radians, so four frames
    // already bring the result down to about 0.97. A silent channel gives 0/0, a NaN, which fails
    // the EXPECT_GT of the callers.
    double xy = 0, xx = 0, yy = 0;
    const long n = std::min(long(take.size()) / 2, mp3.frames());
    for (long i = 0; i < n; ++i) {
        const double x = take[size_t(i) * 2 + size_t(channel)];
        const double y = mp3.samples[size_t(i) * 2 + size_t(channel)] / 32768.0;
        xy += x * y;
        xx += x * x;
        yy += y * y;
    }
    return xy / std::sqrt(xx * yy);
}

TEST(Mp3Encoder, DecodesToTheTakesLengthAndSoundAt128kbits) {
    TempFolder tmp;
    const std::string wav = tmp.path() + "temp.wav", mp3 = tmp.path() + "录音 一.mp3";
    // 132601 frames: at 1152 to an MP3 frame that is 115 full ones and 121 frames over, so the
    // exact length below can't come from whole MP3 frames alone.
    const long frames = 3 * kRate + 301;  // not a whole number of MP3 frames
    const std::vector<float> take = twoTones(frames);
    writeWav(wav, kRate, 2, take);
    TestApp app;
    LameMp3Encoder encoder(app);
    Heard heard(encoder);
    encoder.setBitRate(128000);
    encoder.setFiles(wav, mp3);
    EXPECT_EQ(encoder.total(), frames);
    // The checks follow at once, so with a plain TestApp the whole encode, completion included,
    // has to be over when start() returns.
    encoder.start();

    EXPECT_EQ(heard.completions, 1);
    EXPECT_TRUE(heard.failures.empty());
    ASSERT_FALSE(heard.progress.empty());
    EXPECT_TRUE(std::is_sorted(heard.progress.begin(), heard.progress.end()));
    EXPECT_GT(heard.progress.front(), 0);
    EXPECT_EQ(heard.progress.back(), frames);

    const DecodedMp3 d = decodeMp3(mp3);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.rate, kRate);
    EXPECT_EQ(d.channels, 2);
    EXPECT_EQ(d.bitRateKbps, 128);
    EXPECT_TRUE(d.constantBitRate);
    // The Info tag trims the encoder's delay and padding: the take's length, to the sample.
    EXPECT_EQ(d.length, frames);
    EXPECT_EQ(d.frames(), frames);
    // Each channel where it was, and not shifted.
    EXPECT_GT(correlation(take, d, 0), 0.98);
    EXPECT_GT(correlation(take, d, 1), 0.98);
    std::vector<float> left(size_t(kRate) / 4);
    // A quarter of a second of the left channel, taken from one second in, clear of the start of
    // the sound. Swapped channels would show here as 660 Hz.
    for (size_t i = 0; i < left.size(); ++i) left[i] = d.samples[(size_t(kRate) + i) * 2];
    EXPECT_NEAR(estimatePitch(left, kRate), 440, 2);
    // 128 kbit/s for three seconds, and the tag frame.
    EXPECT_NEAR(double(fs::file_size(mp3)), 128000 / 8 * double(frames) / kRate, 1500);
    // The take and the MP3, and no temporary file beside them.
    EXPECT_EQ(entriesIn(tmp.path()), 2u);
}

TEST(Mp3Encoder, MonoAndAnEmptyTakeEncodeToo) {
    TempFolder tmp;
    const std::string mono = tmp.path() + "mono.wav", empty = tmp.path() + "empty.wav";
    std::vector<float> tone(kRate);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * float(std::sin(2 * kPi * 440 * double(i) / kRate));
    writeWav(mono, kRate, 1, tone);
    writeWav(empty, kRate, 2, {});
    TestApp app;
    // Both tuples must have the same type for the list to be deduced, which is why the frame
    // counts are written as long(kRate) and 0L.
    for (const auto& [input, frames, channels] :
         {std::tuple{mono, long(kRate), 1}, std::tuple{empty, 0L, 2}}) {
        SCOPED_TRACE(input);
        LameMp3Encoder encoder(app);
        Heard heard(encoder);
        encoder.setFiles(input, input + ".mp3");
        encoder.start();
        EXPECT_EQ(heard.completions, 1);
        const DecodedMp3 d = decodeMp3(input + ".mp3");
        EXPECT_EQ(d.frames(), frames);
        // For the empty take it is enough that the encode completes and decodes to no frames; its
        // channel count is left unchecked.
        if (frames > 0) {
            EXPECT_EQ(d.channels, channels);
        }
    }
}

TEST(Mp3Encoder, AFailureIsReportedWithItsReasonAndLeavesNoFile) {
    TempFolder tmp;
    const std::string dir = tmp.path();
    const std::string wav = dir + "temp.wav", notSound = dir + "notes.wav";
    writeWav(wav, kRate, 2, twoTones(5 * kRate));
    std::ofstream(notSound, std::ios::binary) << "RIFF but not really a wave file";
    const std::string previous = dir + "previous.mp3";
    std::ofstream(previous, std::ios::binary) << "an older MP3";
    // A folder already bears the output's name, so the MP3 can't be put there, and the folder
    // itself must survive the attempt.
    fs::create_directory(dir + "taken.mp3");
    const struct {
        std::string name;
        std::string input, output;
        std::string reason;  // empty: any
        rlim_t fileLimit;    // 0: none
    } cases[] = {
        {"the take is missing", dir + "gone.wav", dir + "a.mp3", "要转换的文件不存在", 0},
        {"the take is no sound", notSound, dir + "a.mp3", "要转换的文件不是能读的声音文件", 0},
        {"the folder is missing", wav, dir + "no folder/a.mp3", "文件夹不存在", 0},
        {"a folder has the name", wav, dir + "taken.mp3", "", 0},
        {"the disk fills up", wav, previous, "", 20000},
    };
    TestApp app;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LameMp3Encoder encoder(app);
        Heard heard(encoder);
        encoder.setFiles(c.input, c.output);
        {
            // The limit covers the encode alone: the block ends it before the checks and the next
            // case. Five seconds of sound would fit into 20000 bytes only at 32 kbit/s or less, so
            // that case runs into the limit while writing.
            std::optional<FileSizeLimit> limit;
            if (c.fileLimit) limit.emplace(c.fileLimit);
            encoder.start();
        }
        EXPECT_EQ(heard.completions, 0);
        // An ASSERT, since failures[0] is read next; exactly one report is wanted, without a
        // completion beside it.
        ASSERT_EQ(heard.failures.size(), 1u);
        if (!c.reason.empty()) {
            EXPECT_EQ(heard.failures[0], c.reason);
        } else {
            EXPECT_FALSE(heard.failures[0].empty());
        }
        EXPECT_FALSE(fs::exists(dir + "a.mp3"));
        EXPECT_EQ(readAll(previous), "an older MP3");
        EXPECT_TRUE(fs::is_directory(dir + "taken.mp3"));
        // The two .wav files, previous.mp3 and the folder taken.mp3, all made before the loop. A
        // partial or temporary file left by any case would raise the count.
        EXPECT_EQ(entriesIn(dir), 4u);
    }
}

// Runs each long job on a thread of its own; what the jobs report waits in a queue until the
// test, as the window thread, takes it.
class ThreadedApp : public TestApp {
  public:
    // Joining comes first: destroying a joinable std::thread ends the program, and the workers
    // still use the mutex and the queue of this object.
    ~ThreadedApp() override { joinWorkers(); }
    void runLongJob(LongJob job) override {
        // The job is shared between the worker and each event it posts, so it lives on after the
        // worker has ended, until finish() has run and cleared the events.
        auto shared = std::make_shared<LongJob>(std::move(job));
        workers_.emplace_back([this, shared] {
            shared->work([&](double fraction) {
                post([shared, fraction] { shared->progress(fraction); });
                // The job is told to go on after every report, so a stop has to come from the job
                // itself.
                return true;
            });
            // Posted by the same thread after work() has returned, so it stands in the queue
            // behind all the progress of its job.
            post([shared] { shared->done(); });
        });
    }
    // Waits for the workers, then runs what they reported, here.
    void finish() {
        // Once the workers are joined nothing else appends to events_, so the loop needs no lock.
        // An event run here must not start another long job, whose worker would append to the
        // vector during the loop.
        joinWorkers();
        for (auto& event : events_) event();
        events_.clear();
    }
    std::thread::id workerId() const { return workerId_; }

  private:
    void post(std::function<void()> event) {
        const std::lock_guard<std::mutex> lock(mutex_);
        // The last thread to post is the one remembered. Read it after finish(), as workerId()
        // takes no lock.
        workerId_ = std::this_thread::get_id();
        events_.push_back(std::move(event));
    }
    void joinWorkers() {
        for (std::thread& t : workers_) t.join();
        workers_.clear();
    }
    std::mutex mutex_;
    std::vector<std::function<void()>> events_;
    std::vector<std::thread> workers_;
    std::thread::id workerId_;
};

TEST(Mp3Encoder, TheWindowsEncoderWorksOnAWorkerAndReportsOnTheWindowThread) {
    TempFolder tmp;
    const std::string wav = tmp.path() + "temp.wav", mp3 = tmp.path() + "a.mp3";
    writeWav(wav, kRate, 2, twoTones(4 * kRate));
    ThreadedApp app;
    LameMp3Encoders encoders(app);
    std::unique_ptr<Mp3Encoder> encoder = encoders.create();
    std::vector<std::thread::id> threads;
    encoder->onProgress = [&](long) { threads.push_back(std::this_thread::get_id()); };
    encoder->onComplete = [&] { threads.push_back(std::this_thread::get_id()); };
    encoder->setBitRate(128000);
    encoder->setFiles(wav, mp3);
    encoder->start();
    // Until here the reports only wait in the queue; the handlers run inside this call, on the
    // test's own thread.
    app.finish();
    // At least one progress report and the completion.
    ASSERT_GE(threads.size(), 2u);
    EXPECT_NE(app.workerId(), std::this_thread::get_id());
    for (const std::thread::id id : threads) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(decodeMp3(mp3).frames(), 4 * kRate);
}

TEST(Mp3Encoder, AnEncoderThatGoesWhileItWorksStopsAndLeavesNothing) {
    TempFolder tmp;
    const std::string wav = tmp.path() + "temp.wav", mp3 = tmp.path() + "a.mp3";
    // Two minutes of sound, so that the worker still has plenty to encode when the encoder is
    // destroyed at the end of the block.
    writeWav(wav, kRate, 2, twoTones(120 * kRate));
    ThreadedApp app;
    bool heard = false;
    {
        LameMp3Encoder encoder(app);
        encoder.onProgress = [&](long) { heard = true; };
        encoder.onComplete = [&] { heard = true; };
        encoder.onFailure = [&](const std::string&) { heard = true; };
        encoder.setFiles(wav, mp3);
        encoder.start();
    }
    // Runs whatever the worker queued, now that the encoder is gone: none of it may reach the
    // handlers. `heard` is declared outside the block because it is read after them.
    app.finish();
    EXPECT_FALSE(heard);
    EXPECT_FALSE(fs::exists(mp3));
    EXPECT_EQ(entriesIn(tmp.path()), 1u);
}

// What a session's encoder told, with the virtual times.
struct TimedHeard {
    TimedHeard(Mp3Encoder& e, const Clock& clock, const std::string& output) {
        // `output` is copied, since the caller may pass a temporary string; the clock is held by
        // reference and must outlive the encoder's reports. Looking for the file at every event
        // shows between which two reports it appears.
        e.onProgress = [&, output](long done) {
            events.push_back({clock.now(), "progress " + std::to_string(done), fs::exists(output)});
        };
        e.onComplete = [&, output] {
            events.push_back({clock.now(), "complete", fs::exists(output)});
        };
        e.onFailure = [&, output](const std::string& why) {
            events.push_back({clock.now(), "failure " + why, fs::exists(output)});
        };
    }
    struct Event {
        TimeUs t;
        std::string what;
        bool fileThere;
        bool operator==(const Event&) const = default;
    };
    std::vector<Event> events;
};

TEST(Mp3Encoder, ASessionsEncoderReportsOnVirtualTimeAtItsNominalSpeed) {
    const auto run = [](long frames) {
        // Fresh ports for each run, so the second starts with its own clock and an empty folder
        // and can be compared with the first time for time.
        TestPorts t;
        const std::string wav = t.folder.path() + "temp.wav", mp3 = t.folder.path() + "a.mp3";
        writeWav(wav, kRate, 2, twoTones(frames));
        SessionMp3Encoders encoders(t.timers);
        std::unique_ptr<Mp3Encoder> encoder = encoders.create();
        TimedHeard heard(*encoder, t.clock, mp3);
        encoder->setBitRate(128000);
        encoder->setFiles(wav, mp3);
        // Starting one second in shows that the reports are timed from start(): the first is due
        // at 1.1 s, not at 0.1 s.
        t.wait(1000);
        encoder->start();
        // Nothing yet, and no file until the end.
        EXPECT_TRUE(heard.events.empty());
        EXPECT_FALSE(fs::exists(mp3));
        t.wait(10000);
        EXPECT_EQ(decodeMp3(mp3).frames(), frames);
        EXPECT_EQ(entriesIn(t.folder.path()), 4u);  // the two sub-folders, the take, the MP3
        return heard.events;
    };
    // 50 times real time: 220 500 frames every 100 ms.
    const long frames = 11 * kRate;
    // 11 s are 485100 frames: two full steps reach 441000, and the third has just 44100 left, so
    // it reports the total and completes at the same instant. The file is still absent at that
    // last progress report and there at the completion.
    const std::vector<TimedHeard::Event> expected = {
        {1'100'000, "progress 220500", false},
        {1'200'000, "progress 441000", false},
        {1'300'000, "progress 485100", false},
        {1'300'000, "complete", true},
    };
    EXPECT_EQ(run(frames), expected);
    // The same session gives the same reports at the same times.
    EXPECT_EQ(run(frames), expected);
}

TEST(Mp3Encoder, ASessionsEncoderReportsAFailureAtItsFirstReport) {
    TestPorts t;
    const std::string mp3 = t.folder.path() + "a.mp3";
    SessionMp3Encoder encoder(t.timers);
    TimedHeard heard(encoder, t.clock, mp3);
    encoder.setFiles(t.folder.path() + "gone.wav", mp3);
    encoder.start();
    EXPECT_EQ(encoder.total(), 0);
    // One millisecond short of the first report: the missing take must not be reported early,
    // though total() is already 0.
    t.wait(99);
    EXPECT_TRUE(heard.events.empty());
    // Waiting far past the report shows that the failure comes once and that nothing follows it.
    t.wait(10000);
    EXPECT_EQ(heard.events,
              (std::vector<TimedHeard::Event>{{100'000, "failure 要转换的文件不存在", false}}));
    // Just the two sub-folders: neither an MP3 nor a temporary file.
    EXPECT_EQ(entriesIn(t.folder.path()), 2u);
}

}  // namespace
}  // namespace lumor::test
