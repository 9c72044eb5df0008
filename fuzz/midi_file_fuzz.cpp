// A MIDI file as the media layer opens one for the recorder's player: read and checked
// (a Standard MIDI File, or one in an RMI wrapper), its tempo map built and its length found.
// Positions map to ticks and back within the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "platform/midi_file.h"
#include "scratch_folder.h"

using namespace lumor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ScratchFolder folder("midi_file");
    const auto file = readMidiFile(folder.put("piece.mid", data, size));
    if (!file) return 0;
    fuzz::check(file->lengthMs >= 1, "a file that reads lasts at least a millisecond");
    fuzz::check(!file->tempi.empty(), "a file that reads has a tempo map");
    for (const double ms : {0.0, 1.0, double(file->lengthMs) / 2, double(file->lengthMs),
                            double(file->lengthMs) * 4}) {
        const std::int64_t tick = file->tickAt(ms);
        fuzz::check(tick >= 0 && tick <= file->lastTick, "a position maps to a tick of the file");
        fuzz::check(file->msAt(tick) >= 0, "a tick maps to a position");
    }
    return 0;
}
