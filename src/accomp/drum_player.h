// The drum step player: one row of the drum step table sounded. The main window's
// accompaniment and the music editor's playback both play their percussion through it.
#pragma once

#include "core/midi_out.h"
#include "core/shared_state.h"

namespace lumor {

// Sounds row `drumStep` of the drum step table: slots 0..4, in that order, send their
// prepared message when they are on. A slot without a message (a track without an
// instrument) sends nothing, nor does a step outside the table. When sends fail, the last
// failure is reported once. Drum notes are never switched off.
void PlayDrumStep(const SharedState& s, MidiOut& midi);

}  // namespace lumor
