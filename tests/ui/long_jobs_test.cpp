// The window's long jobs: the work runs on a worker thread while the window thread goes on;
// progress and the end arrive on the window thread, each followed by the window's sync; a
// job still running when the window goes is stopped and waited for.
#include "ui/long_jobs.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <thread>
#include <vector>

#include "support/qt_app.h"

namespace lumor::test {
namespace {

// Runs the window thread's events until `done` or a few seconds have passed.
template <class F>
bool processUntil(F done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

TEST(LongJobs, WorkRunsOnAWorkerAndReportsOnTheWindowThread) {
    ensureQtApp();
    const std::thread::id window = std::this_thread::get_id();
    int syncs = 0;
    LongJobs jobs([&] { ++syncs; });
    std::thread::id worker;
    std::vector<double> progress;
    std::vector<std::thread::id> reportedOn;
    bool done = false;
    std::atomic<bool> release{false};
    LongJob job;
    job.work = [&](const std::function<bool(double)>& report) {
        worker = std::this_thread::get_id();
        for (int i = 0; i <= 4; ++i) EXPECT_TRUE(report(i / 4.0));
        // The window thread is not held up meanwhile: it is the one that lets the work end.
        while (!release) std::this_thread::yield();
    };
    job.progress = [&](double f) {
        progress.push_back(f);
        reportedOn.push_back(std::this_thread::get_id());
    };
    job.done = [&] {
        done = true;
        reportedOn.push_back(std::this_thread::get_id());
    };
    jobs.run(std::move(job));
    ASSERT_TRUE(processUntil([&] { return progress.size() == 5; }));
    EXPECT_FALSE(done);
    release = true;
    ASSERT_TRUE(processUntil([&] { return done; }));
    EXPECT_NE(worker, window);
    EXPECT_EQ(progress, (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
    for (std::thread::id id : reportedOn) EXPECT_EQ(id, window);
    EXPECT_EQ(syncs, 6);
}

TEST(LongJobs, AJobStillRunningIsStoppedWhenTheWindowGoes) {
    ensureQtApp();
    std::atomic<bool> started{false}, stopped{false};
    bool done = false;
    {
        LongJobs jobs([] {});
        LongJob job;
        job.work = [&](const std::function<bool(double)>& report) {
            started = true;
            // Works until told to stop.
            while (report(0.5)) std::this_thread::yield();
            stopped = true;
        };
        job.done = [&] { done = true; };
        jobs.run(std::move(job));
        while (!started) std::this_thread::yield();
    }
    EXPECT_TRUE(stopped);
    // Nothing it would still have reported arrives afterwards.
    QCoreApplication::processEvents();
    EXPECT_FALSE(done);
}

}  // namespace
}  // namespace lumor::test
