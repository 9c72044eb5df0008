// A sequencer in the test process, for machines without /dev/snd/seq: the libasound sequencer
// functions the program's MIDI input and output call, defined here so that they take the place
// of the library's in the test executable that links this file. Clients, ports, subscriptions,
// the System client's Announce port and event delivery behave as the kernel's sequencer
// describes them; libasound's own event decoder is used as it is.
#pragma once

namespace lumor::fakeseq {

// The process id the next client opened reports (the real one when never set): a test's
// keyboard stands for another program.
void setNextClientPid(int pid);
// Removes every client but the System client and restores the process id.
void reset();

}  // namespace lumor::fakeseq
