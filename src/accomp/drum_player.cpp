#include "accomp/drum_player.h"

namespace lumor {

namespace {
constexpr int kPlayedSlots = 5;
}  // namespace

void PlayDrumStep(const SharedState& s, MidiOut& midi) {
    const int step = s.drumStep;
    if (step < 0 || step >= kDrumRows) return;
    int failed = 0;
    for (int slot = 0; slot < kPlayedSlots; ++slot) {
        const DrumSlot& d = s.drumStepTable.at(step, slot);
        if (d.on != -1 || d.message == 0) continue;
        const int rc = midi.sendPacked(std::uint32_t(d.message), false);
        if (rc != 0) failed = rc;
    }
    // At most one box per step: the failure of the last failing send.
    if (failed != 0) midi.ReportMidiError(failed);
}

}  // namespace lumor
