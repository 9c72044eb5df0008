// Writes what is played on the keyboard into the score box as a score: each event is
// preceded by the duration of the event before it, in ticks of the live clock.
#pragma once

#include <string>

#include "core/controls.h"

namespace lumor {

class LiveWriter {
  public:
    explicit LiveWriter(TextBox& scoreBox) : box_(scoreBox) {}

    // A note key: the bare code into an empty box, else the current count and the code.
    void writeNote(const std::string& code);
    // Backspace: the current count and "XZ", unless the box is empty.
    void writeRest();
    // Space: the current count and "TZ", unless the box is empty.
    void writeStop();
    // The 99-tick timeout: "99TZ", unless the box is empty.
    void writeTimeout();

    // One tick of the live clock. True when the quiet count would pass 99: it is held
    // at 99 and the take is over. The idle count stops at 99 too.
    bool countTick();
    // A pitch sounded that the score cannot write (a sharp from a MIDI keyboard): the take
    // goes on, and its time stays with the note before it.
    void heardUnwritten() { quietTicks = 0; }
    // Both counts start again from `ticks`.
    void restartCounts(int ticks) { idleTicks = quietTicks = ticks; }
    // The current count from the idle count: rounded up to even, at most 99.
    void recount();

    int idleTicks = 0;     // ticks since the last written note or rest
    int quietTicks = 0;    // ticks since anything was played or written
    int currentCount = 0;  // the count written before the next event

  private:
    // Appends at the end of the box, with the caret moved there first and left there. The
    // box keeps its length as it grows, so a long take costs no more per note than a short one.
    void append(const std::string& text);
    TextBox& box_;
};

}  // namespace lumor
