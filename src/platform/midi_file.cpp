#include "platform/midi_file.h"

#include <algorithm>
#include <bitset>

#include "platform/file_bytes.h"

namespace lumor {

namespace {

constexpr std::uintmax_t kMaxBytes = 16u << 20;
constexpr int kMaxTracks = 128;  // FluidSynth's player keeps no more

std::uint32_t bigEndian(const std::string& s, size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | std::uint8_t(s[at + size_t(i)]);
    return v;
}

std::uint32_t littleEndian(const std::string& s, size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | std::uint8_t(s[at + size_t(i)]);
    return v;
}

// The MIDI data of an RMI file ("RIFF" … "RMID" with a "data" chunk); empty when none.
std::string unwrapRmi(const std::string& s) {
    size_t at = 12;
    while (at + 8 <= s.size()) {
        const std::uint32_t size = littleEndian(s, at + 4);
        // A chunk running past the end of the file: there is no data after it. (Its size
        // added to the position in 32 bits could also wrap round to the same chunk again.)
        if (size > s.size() - at - 8) return {};
        if (s.compare(at, 4, "data") == 0) return s.substr(at + 8, size);
        at += 8 + size_t(size) + (size & 1);
    }
    return {};
}

struct TrackReader {
    const std::string& s;
    size_t at, end;

    bool varLen(std::uint32_t& v) {
        v = 0;
        for (int i = 0; i < 4; ++i) {
            if (at >= end) return false;
            const std::uint8_t b = std::uint8_t(s[at++]);
            v = v << 7 | (b & 0x7F);
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    bool skip(std::uint32_t n) {
        if (n > end - at) return false;
        at += n;
        return true;
    }
};

// The banks each channel selects and the programs it changes to.
struct ChannelPresets {
    std::bitset<128> banks[16], programs[16];
};

// Reads one track; false when it is damaged.
bool readTrack(TrackReader r, MidiFile& file, std::int64_t& lastTick, ChannelPresets& presets) {
    std::int64_t tick = 0;
    std::uint8_t running = 0;
    while (r.at < r.end) {
        std::uint32_t delta = 0;
        if (!r.varLen(delta)) return false;
        tick += delta;
        // A delta ending the track has no event: the byte after it belongs to the next chunk.
        if (r.at >= r.end) return false;
        std::uint8_t status = std::uint8_t(r.s[r.at]);
        if (status & 0x80) {
            ++r.at;
        } else {
            if (!running) return false;
            status = running;
        }
        if (status < 0xF0) {
            running = status;
            const std::uint32_t data = (status & 0xE0) == 0xC0 ? 1 : 2;
            const std::size_t first = r.at;
            if (!r.skip(data)) return false;
            const int channel = status & 0x0F;
            file.channels |= std::uint16_t(1u << channel);
            const int d1 = std::uint8_t(r.s[first]) & 0x7F;
            if ((status & 0xF0) == 0xC0)
                presets.programs[channel].set(size_t(d1));
            else if ((status & 0xF0) == 0xB0 && d1 == 0)
                presets.banks[channel].set(size_t(std::uint8_t(r.s[first + 1]) & 0x7F));
        } else if (status == 0xF0 || status == 0xF7) {
            std::uint32_t n = 0;
            if (!r.varLen(n) || !r.skip(n)) return false;
        } else if (status == 0xFF) {
            if (r.at >= r.end) return false;
            const std::uint8_t type = std::uint8_t(r.s[r.at++]);
            std::uint32_t n = 0;
            if (!r.varLen(n) || n > r.end - r.at) return false;
            if (type == 0x51 && n == 3) {
                const std::uint32_t us = bigEndian(r.s, r.at, 3);
                if (us > 0) file.tempi.push_back({tick, double(us), 0});
            }
            r.at += n;
            // The end of the track is where it ends, a closing rest included.
            if (type == 0x2F) {
                lastTick = std::max(lastTick, tick);
                break;
            }
        } else {
            return false;
        }
        lastTick = std::max(lastTick, tick);
    }
    return true;
}

}  // namespace

double MidiFile::msAt(std::int64_t tick) const {
    auto it = std::upper_bound(tempi.begin(), tempi.end(), tick,
                               [](std::int64_t t, const Tempo& x) { return t < x.tick; });
    const Tempo& t = *std::prev(it);
    return t.ms + double(tick - t.tick) * t.usPerQuarter / division / 1000.0;
}

std::int64_t MidiFile::tickAt(double ms) const {
    auto it = std::upper_bound(tempi.begin(), tempi.end(), ms,
                               [](double m, const Tempo& x) { return m < x.ms; });
    const Tempo& t = *std::prev(it);
    const double ticks = double(t.tick) + (ms - t.ms) * 1000.0 * division / t.usPerQuarter;
    return std::clamp<std::int64_t>(std::int64_t(ticks), 0, lastTick);
}

std::unique_ptr<MidiFile> readMidiFile(const std::string& path) {
    FileBytes read = readFileBytes(path, kMaxBytes);
    if (!read) return nullptr;
    auto file = std::make_unique<MidiFile>();
    std::string& s = file->bytes;
    s = std::move(read.bytes);
    if (s.size() >= 12 && s.compare(0, 4, "RIFF") == 0 && s.compare(8, 4, "RMID") == 0)
        s = unwrapRmi(s);
    if (s.size() < 14 || s.compare(0, 4, "MThd") != 0) return nullptr;
    const std::uint32_t headerSize = bigEndian(s, 4, 4);
    if (headerSize < 6 || headerSize > s.size() - 8) return nullptr;
    const std::uint32_t format = bigEndian(s, 8, 2);
    const std::uint32_t division = bigEndian(s, 12, 2);
    // Frames per second (the top bit set) is a timing FluidSynth's player does not keep.
    if (format > 2 || division == 0 || (division & 0x8000)) return nullptr;
    file->division = int(division);

    file->tempi.push_back({0, 500000.0, 0});
    std::int64_t lastTick = 0;
    int tracks = 0;
    ChannelPresets presets;
    size_t at = 8 + headerSize;
    while (at + 8 <= s.size()) {
        const std::uint32_t size = bigEndian(s, at + 4, 4);
        if (size > s.size() - at - 8) return nullptr;
        if (s.compare(at, 4, "MTrk") == 0) {
            if (++tracks > kMaxTracks) return nullptr;
            if (!readTrack({s, at + 8, at + 8 + size}, *file, lastTick, presets)) return nullptr;
        }
        at += 8 + size;
    }
    if (tracks == 0) return nullptr;

    // Tempo changes from every track make one map; the later of two at one tick wins.
    std::stable_sort(file->tempi.begin(), file->tempi.end(),
                     [](const MidiFile::Tempo& a, const MidiFile::Tempo& b) {
                         return a.tick < b.tick;
                     });
    std::vector<MidiFile::Tempo> map;
    for (const MidiFile::Tempo& t : file->tempi) {
        if (!map.empty() && map.back().tick == t.tick)
            map.back().usPerQuarter = t.usPerQuarter;
        else
            map.push_back(t);
    }
    for (size_t i = 1; i < map.size(); ++i)
        map[i].ms = map[i - 1].ms + double(map[i].tick - map[i - 1].tick) *
                                        map[i - 1].usPerQuarter / file->division / 1000.0;
    file->tempi = std::move(map);
    for (int c = 0; c < 16; ++c) {
        presets.banks[c].set(0);
        presets.programs[c].set(0);
        // The drum channel's bank is the kits', whatever it selects.
        const bool drums = c == 9;
        for (int b = 0; b < 128; ++b) {
            if (!presets.banks[c][size_t(b)] || (drums && b > 0)) continue;
            for (int p = 0; p < 128; ++p)
                if (presets.programs[c][size_t(p)]) file->presets.push_back({drums ? 128 : b, p});
        }
    }
    std::sort(file->presets.begin(), file->presets.end());
    file->presets.erase(std::unique(file->presets.begin(), file->presets.end()),
                        file->presets.end());
    file->lastTick = lastTick;
    const double ms = file->msAt(lastTick);
    if (ms < 1 || ms > 0x7FFFFFFF) return nullptr;
    file->lengthMs = long(ms);
    return file;
}

}  // namespace lumor
