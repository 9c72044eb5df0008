#include "ui/timer_driver.h"

#include <QAbstractEventDispatcher>
#include <QThread>
#include <algorithm>

namespace lumor {

TimerDriver::TimerDriver(TimerQueue& queue, const Clock& clock, std::function<void()> afterRun,
                         QObject* parent)
    : QObject(parent), queue_(queue), clock_(clock), afterRun_(std::move(afterRun)) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &TimerDriver::wake);
    // Before the loop waits, and as a loop that does not wait (processEvents) goes round.
    if (auto* dispatcher = QAbstractEventDispatcher::instance(thread())) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TimerDriver::rearm);
        connect(dispatcher, &QAbstractEventDispatcher::awake, this, &TimerDriver::rearm);
    }
    rearm();
}

void TimerDriver::rearm() {
    const TimeUs deadline = queue_.nextDeadline();
    if (deadline < 0) {
        timer_.stop();
        armedFor_ = -1;
        return;
    }
    if (deadline == armedFor_ && timer_.isActive()) return;
    armedFor_ = deadline;
    // Rounded up to whole milliseconds: waking early would only find nothing due.
    const TimeUs waitUs = std::max<TimeUs>(0, deadline - clock_.now());
    timer_.start(int((waitUs + 999) / 1000));
}

void TimerDriver::wake() {
    armedFor_ = -1;
    queue_.runDue(clock_.now());
    if (afterRun_) afterRun_();
    rearm();
}

}  // namespace lumor
