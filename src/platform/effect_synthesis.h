// The sounds of the default effects, synthesised from noise and sine partials by our
// own code, at 44100 Hz. Each comes out the same on every run.
#pragma once

#include <vector>

namespace lumor {

struct SynthesisedSound {
    int channels = 1;
    std::vector<float> samples;  // interleaved, peak 0.85
};

SynthesisedSound synthesiseClaps();        // a few hand claps
SynthesisedSound synthesiseThunder();      // a crack, then rumbling rolls
SynthesisedSound synthesiseGong();         // a struck Chinese gong
SynthesisedSound synthesiseFlute();        // a bamboo flute's pentatonic phrase
SynthesisedSound synthesiseRisingWaves();  // waves coming in, each bigger
SynthesisedSound synthesiseBell();         // a bell with a long decay

}  // namespace lumor
