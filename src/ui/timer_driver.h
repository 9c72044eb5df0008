// Runs the core's timers on real time: one precise Qt timer, always armed for the
// queue's earliest absolute deadline. The queue keeps the deadlines, so a late wake-up
// never shifts later ticks.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

#include "core/timers.h"

namespace lumor {

class TimerDriver : public QObject {
    Q_OBJECT
  public:
    // afterRun runs after every wake-up that ran the queue (the window re-syncs there).
    TimerDriver(TimerQueue& queue, const Clock& clock, std::function<void()> afterRun,
                QObject* parent = nullptr);

    // Arms the wake-up for the queue's next deadline, or stops it when nothing is armed.
    // It also runs by itself on every round of the event loop, so a timer that any
    // handler starts, stops or re-times is picked up without being announced.
    void rearm();

  private:
    void wake();

    TimerQueue& queue_;
    const Clock& clock_;
    std::function<void()> afterRun_;
    QTimer timer_;
    TimeUs armedFor_ = -1;
};

}  // namespace lumor
