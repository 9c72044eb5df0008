// The six default sound effects, synthesised by our own code: a hand clap, thunder,
// a gong, a bamboo flute phrase, rising waves and a bell.
#pragma once

#include <string>

namespace lumor {

// Writes each default effect that is missing from the folder "音效/" under the program
// folder, under its default name (44100 Hz, 16-bit). Existing files are left alone.
void installDefaultEffects(const std::string& programFolder);

}  // namespace lumor
