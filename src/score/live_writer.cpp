/*
 * Appends played events to the score box, each behind currentCount as recount last left it; ticks
 * counted since then do not show.
 */
#include "score/live_writer.h"

#include <algorithm>

#include "score/score_text.h"

namespace lumor {

void LiveWriter::append(const std::string& text) {
    box_.selStart = box_.length();
    box_.selLength = 0;
    box_.append(text);
    box_.selStart = box_.length();
    box_.selLength = 0;
}

void LiveWriter::writeNote(const std::string& code) {
    if (box_.text.empty())
        append(code);
    else
        append(countedCode(currentCount, code));
    restartCounts(0);
}

void LiveWriter::writeRest() {
    if (box_.text.empty()) return;
    append(countedCode(currentCount, kRestCode));
    restartCounts(0);
}

void LiveWriter::writeStop() {
    if (!box_.text.empty()) append(countedCode(currentCount, kStopCode));
}

void LiveWriter::writeTimeout() {
    if (!box_.text.empty()) append(countedCode(kMaxCount, kStopCode));
}

bool LiveWriter::countTick() {
    idleTicks = std::min(idleTicks + 1, kMaxCount);
    // At 99 the next tick returns true, as does each later one until the count restarts.
    if (quietTicks + 1 > kMaxCount) {
        quietTicks = kMaxCount;
        return true;
    }
    ++quietTicks;
    return false;
}

// Integer division rounds up to even: 5 idle ticks give 6, 4 stay 4, and 99 would give 100 but is
// capped.
void LiveWriter::recount() { currentCount = std::min(2 * ((idleTicks + 1) / 2), kMaxCount); }

}  // namespace lumor
