// Reading back an MP3 file with mpg123, gapless trimming on (its default): what a player of
// the file hears and what its frames say about it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumor::test {

struct DecodedMp3 {
    bool ok = false;  // false: mpg123 could not open or decode it
    long rate = 0;
    int channels = 0;
    long length = -1;  // sample frames, as mpg123_scan reckons them
    int bitRateKbps = 0;
    bool constantBitRate = false;
    std::vector<std::int16_t> samples;  // interleaved, as decoded
    long frames() const { return channels ? long(samples.size()) / channels : 0; }
};

DecodedMp3 decodeMp3(const std::string& path);

}  // namespace lumor::test
