// A rhythm pattern file as the rhythm panel's open and its list read it: the whole text, or
// its first line up to a comma, then the header and steps parsed. A pattern that reads writes
// a line that reads back as the same pattern.
#include <cstddef>
#include <cstdint>
#include <string>

#include "accomp/rhythm_file.h"
#include "fuzz_check.h"
#include "scratch_folder.h"

using namespace lumor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ScratchFolder folder("rhythm_file");
    const std::string path = folder.put("pattern.bin", data, size);
    for (const bool firstLineOnly : {false, true}) {
        const auto pattern = parseRhythmText(readRhythmFile(path, firstLineOnly));
        if (!pattern) continue;
        fuzz::check(rhythmHeaderFits(*pattern),
                    "a pattern read has every header value in its list");
        const auto line = formatRhythmLine(*pattern);
        fuzz::check(line.has_value(), "a pattern read can be written");
        const auto again = parseRhythmText(*line);
        fuzz::check(again && *again == *pattern, "a pattern written reads back the same");
    }
    return 0;
}
