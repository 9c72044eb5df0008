// Interval timers on absolute deadlines. The queue holds every armed timer's next
// deadline; a driver runs the due ones: the headless session and offline rendering
// advance virtual time, the live program wakes at the next deadline.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/ports.h"

namespace lumor {

class Timer;

class TimerQueue {
  public:
    explicit TimerQueue(const Clock& clock) : clock_(clock) {}
    const Clock& clock() const { return clock_; }

    // Earliest deadline of an armed timer, or -1 when none is armed.
    TimeUs nextDeadline() const;
    // Runs every timer whose deadline is at or before `now`, in deadline order
    // (ties in the order they were armed). A timer that is late by more than one
    // interval fires once and keeps its phase.
    void runDue(TimeUs now);
    // How many timer handlers are running now: more than one when a handler lets window
    // messages run and a further timer fires inside it.
    int firing() const { return firing_; }

  private:
    friend class Timer;
    struct Entry {
        Timer* timer;
        TimeUs deadline;
        std::uint64_t order;
    };
    void arm(Timer* t, TimeUs deadline);
    void disarm(Timer* t);
    const Clock& clock_;
    std::vector<Entry> entries_;
    std::uint64_t nextOrder_ = 0;
    int firing_ = 0;
};

// A window timer: fires its handler every `interval` ms while enabled and interval > 0.
// Setting the interval restarts its period; enabling an enabled timer changes nothing.
class Timer {
  public:
    Timer(TimerQueue& queue, int intervalMs = 0) : queue_(queue), interval_(intervalMs) {}
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    int interval() const { return interval_; }
    bool enabled() const { return enabled_; }
    void setInterval(int ms);
    void setEnabled(bool on);
    void start() { setEnabled(true); }
    void stop() { setEnabled(false); }

    std::function<void()> onTimer;

  private:
    friend class TimerQueue;
    void rearm();
    void fire(TimeUs deadline);
    TimerQueue& queue_;
    int interval_ = 0;
    bool enabled_ = false;
};

}  // namespace lumor
