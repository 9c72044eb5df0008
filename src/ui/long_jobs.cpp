/*
 * Starts one thread per job and keeps it in a list until its queued end event joins it. Work
 * learns of shutdown only through its report callback's false result.
 */
#include "ui/long_jobs.h"

#include <QMetaObject>
#include <memory>

namespace lumor {

LongJobs::LongJobs(std::function<void()> afterEvent) : afterEvent_(std::move(afterEvent)) {}

LongJobs::~LongJobs() {
    stopping_ = true;
    for (std::thread& t : running_) t.join();
}

void LongJobs::run(LongJob job) {
    auto shared = std::make_shared<LongJob>(std::move(job));
    running_.emplace_back();
    // List iterators survive other jobs' insertions and erasures, so the end event can still find
    // its own thread.
    const auto slot = std::prev(running_.end());
    *slot = std::thread([this, shared, slot] {
        // A report for every whole percent is plenty for a progress bar.
        int reported = -1;
        shared->work([&](double done) {
            // Truncated: 0.251 and 0.259 both give 25, so the second queues nothing.
            const int percent = int(done * 100);
            if (percent != reported) {
                reported = percent;
                QMetaObject::invokeMethod(
                    this,
                    [this, shared, done] {
                        if (shared->progress) shared->progress(done);
                        afterEvent_();
                    },
                    Qt::QueuedConnection);
            }
            return !stopping_.load();
        });
        QMetaObject::invokeMethod(
            this,
            [this, shared, slot] {
                // Join comes before erase, since destroying a joinable std::thread terminates the
                // program.
                slot->join();
                running_.erase(slot);
                if (shared->done) shared->done();
                afterEvent_();
            },
            Qt::QueuedConnection);
    });
}

}  // namespace lumor
