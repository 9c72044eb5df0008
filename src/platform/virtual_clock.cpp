/*
 * Steps the virtual clock through the timers' deadlines up to the target, never backwards, running
 * due timers at each stop.
 */
#include "platform/virtual_clock.h"

#include "core/timers.h"

namespace lumor {

void advanceVirtualTime(VirtualClock& clock, TimerQueue& timers, TimeUs target) {
    for (;;) {
        const TimeUs d = timers.nextDeadline();
        if (d < 0 || d > target) break;
        if (d > clock.now()) clock.set(d);
        timers.runDue(clock.now());
    }
    if (target > clock.now()) clock.set(target);
}

}  // namespace lumor
