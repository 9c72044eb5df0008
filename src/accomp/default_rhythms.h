// The rhythm patterns the program brings with it, installed into "演奏记录/" so that a new
// user hears a rhythm at the first press of "启动".
#pragma once

#include <string>
#include <vector>

#include "accomp/rhythm_file.h"

namespace lumor {

struct DefaultRhythm {
    std::string fileName;  // "01流行.bin": the list shows them in this order
    RhythmPattern pattern;
};

// The patterns in list order: pop, rock, ballad, waltz (3/4), march (2/4), bossa nova,
// disco, Chinese folk (2/4, woodblock and Chinese cymbal).
const std::vector<DefaultRhythm>& defaultRhythms();

// Writes the default patterns into "演奏记录/" under the program folder when that folder
// holds no ".bin" file at all (in any letter case); never beside the user's own patterns.
void installDefaultRhythms(const std::string& programFolder);

}  // namespace lumor
