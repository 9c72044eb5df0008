/*
 * Keeps one queue entry per running timer and fires the due ones. Timers enter and leave through
 * rearm, while runDue moves a fired entry on by itself.
 */
#include "core/timers.h"

#include <algorithm>

namespace lumor {

TimeUs TimerQueue::nextDeadline() const {
    TimeUs best = -1;
    for (const auto& e : entries_)
        if (best < 0 || e.deadline < best) best = e.deadline;
    return best;
}

void TimerQueue::arm(Timer* t, TimeUs deadline) {
    // Dropping the old entry first keeps a timer from being queued twice.
    disarm(t);
    entries_.push_back({t, deadline, nextOrder_++});
}

void TimerQueue::disarm(Timer* t) {
    std::erase_if(entries_, [t](const Entry& e) { return e.timer == t; });
}

void TimerQueue::runDue(TimeUs now) {
    // Each pass searches afresh because a handler may arm or disarm timers, which invalidates
    // iterators. The entry is rescheduled before its handler runs, so the handler can still stop
    // its own timer.
    for (;;) {
        auto due = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->deadline > now) continue;
            if (due == entries_.end() || it->deadline < due->deadline ||
                (it->deadline == due->deadline && it->order < due->order))
                due = it;
        }
        if (due == entries_.end()) return;
        Timer* t = due->timer;
        TimeUs deadline = due->deadline;
        // Next period from the deadline, not from now: no drift.
        const TimeUs period = TimeUs(t->interval_) * 1000;
        TimeUs next = deadline + period;
        // With a 10 ms period, deadline 10000 and now 35000, next goes from 20000 to 40000.
        if (next <= now) next += ((now - next) / period + 1) * period;
        due->deadline = next;
        due->order = nextOrder_++;
        struct Firing {
            int& depth;
            explicit Firing(int& d) : depth(++d) {}
            // Restores the count even when a handler throws.
            ~Firing() { --depth; }
        } firing(firing_);
        t->fire(deadline);
    }
}

Timer::~Timer() { queue_.disarm(this); }

void Timer::setInterval(int ms) {
    interval_ = ms;
    rearm();
}

void Timer::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    rearm();
}

void Timer::rearm() {
    if (enabled_ && interval_ > 0)
        queue_.arm(this, queue_.clock().now() + TimeUs(interval_) * 1000);
    else
        queue_.disarm(this);
}

void Timer::fire(TimeUs) {
    if (onTimer) onTimer();
}

}  // namespace lumor
