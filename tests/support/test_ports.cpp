/*
 * Wires the test doubles into one Ports value and lets a test step the time and collect the MIDI
 * messages in batches.
 */
#include "support/test_ports.h"

#include <filesystem>

namespace lumor::test {

TestPorts::TestPorts()
    : ports{clock,   timers,  midiBackend,
            dialogs, effects, random,
            app,     nullptr, Environment{folder.path(), {}}} {
    for (const char* sub : {"演奏记录", "音效"})
        std::filesystem::create_directories(folder.path() + sub);
}

void TestPorts::wait(int ms) { advanceVirtualTime(clock, timers, clock.now() + TimeUs(ms) * 1000); }

std::vector<TimedMidi> TestPorts::takeTimed() {
    // sentMark is the number of messages already handed out: with 3 taken and 5 sent, this returns
    // entries 3 and 4. takeSent() goes through here too, so a message is returned by one of the
    // two, not both.
    std::vector<TimedMidi> out(midiBackend.sent.begin() + std::ptrdiff_t(sentMark),
                               midiBackend.sent.end());
    sentMark = midiBackend.sent.size();
    return out;
}

std::vector<std::uint32_t> TestPorts::takeSent() {
    std::vector<std::uint32_t> out;
    for (const TimedMidi& m : takeTimed()) out.push_back(m.msg);
    return out;
}

}  // namespace lumor::test
