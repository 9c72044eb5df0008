// Clocks: virtual time for the headless session and tests, the steady clock for the live program.
#pragma once

#include <chrono>

#include "core/ports.h"

namespace lumor {

class VirtualClock : public Clock {
  public:
    TimeUs now() const override { return now_; }
    void set(TimeUs t) { now_ = t; }

  private:
    TimeUs now_ = 0;
};

class SteadyClock : public Clock {
  public:
    SteadyClock() : start_(std::chrono::steady_clock::now()) {}
    TimeUs now() const override {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now() - start_)
            .count();
    }
    std::chrono::steady_clock::time_point start() const { return start_; }

  private:
    std::chrono::steady_clock::time_point start_;
};

// Advances virtual time to `target`, running every timer that falls due on the way.
class TimerQueue;
void advanceVirtualTime(VirtualClock& clock, TimerQueue& timers, TimeUs target);

}  // namespace lumor
