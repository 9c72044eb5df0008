// The window's long jobs (an export): each job's work runs on a thread of its own, and its
// progress and its end come back as queued events on the window thread, after which the
// window is synced with its form. Jobs still running when this goes are asked to stop and
// waited for; what they would still have reported is dropped.
#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <list>
#include <thread>

#include "core/ports.h"

namespace lumor {

class LongJobs : public QObject {
  public:
    // `afterEvent` runs on the window thread after every report a job makes.
    explicit LongJobs(std::function<void()> afterEvent);
    ~LongJobs() override;
    LongJobs(const LongJobs&) = delete;
    LongJobs& operator=(const LongJobs&) = delete;

    // Window thread.
    void run(LongJob job);

  private:
    std::function<void()> afterEvent_;
    std::atomic<bool> stopping_{false};
    std::list<std::thread> running_;  // window thread only
};

}  // namespace lumor
