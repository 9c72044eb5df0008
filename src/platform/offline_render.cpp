#include "platform/offline_render.h"

namespace lumor {

bool renderToWav(const std::vector<TimedMidi>&, const std::vector<TimedEffect>&, const RenderOptions&,
                 const std::string&, std::string& error) {
    error = "rendering is not built yet";
    return false;
}

bool writeStandardMidiFile(const std::vector<TimedMidi>&, const std::string&, std::string& error) {
    error = "MIDI file writing is not built yet";
    return false;
}

}  // namespace lumor
