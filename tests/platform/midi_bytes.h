// Standard MIDI Files made in a test: tracks of timed events, the header, an RMI wrapper.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace lumor::test {

// One track's events, each at its absolute tick; the end of track comes after the last.
class MidiTrack {
  public:
    MidiTrack& at(std::int64_t tick, std::initializer_list<int> bytes) {
        flushOffsBefore(tick);
        bytes_ += deltaTo(tick);
        for (int b : bytes) bytes_ += char(b);
        return *this;
    }
    MidiTrack& tempo(std::int64_t tick, std::uint32_t usPerQuarter) {
        return at(tick, {0xFF, 0x51, 0x03, int(usPerQuarter >> 16 & 0xFF),
                         int(usPerQuarter >> 8 & 0xFF), int(usPerQuarter & 0xFF)});
    }
    MidiTrack& note(std::int64_t tick, std::int64_t length, int channel, int key,
                    int velocity = 100) {
        at(tick, {0x90 | channel, key, velocity});
        pending_.push_back({tick + length, channel, key});
        return *this;
    }
    // The track chunk, its end at `endTick` (or at its last event).
    std::string chunk(std::int64_t endTick = 0) {
        flushOffsBefore(INT64_MAX);
        std::string body = bytes_ + deltaTo(std::max(endTick, last_));
        body += {char(0xFF), char(0x2F), char(0)};
        return "MTrk" + bigEndian(std::uint32_t(body.size()), 4) + body;
    }

    static std::string bigEndian(std::uint32_t v, int n) {
        std::string s;
        for (int i = n - 1; i >= 0; --i) s += char(v >> (8 * i) & 0xFF);
        return s;
    }

  private:
    struct Off {
        std::int64_t tick;
        int channel, key;
    };
    std::string deltaTo(std::int64_t tick) {
        std::uint32_t v = std::uint32_t(tick - last_);
        last_ = tick;
        std::string s(1, char(v & 0x7F));
        while (v >>= 7) s.insert(s.begin(), char(0x80 | (v & 0x7F)));
        return s;
    }
    void flushOffsBefore(std::int64_t tick) {
        while (true) {
            auto first = pending_.end();
            for (auto it = pending_.begin(); it != pending_.end(); ++it)
                if (it->tick <= tick && (first == pending_.end() || it->tick < first->tick))
                    first = it;
            if (first == pending_.end()) return;
            const Off off = *first;
            pending_.erase(first);
            bytes_ += deltaTo(off.tick);
            bytes_ += char(0x80 | off.channel);
            bytes_ += char(off.key);
            bytes_ += char(0);
        }
    }
    std::string bytes_;
    std::int64_t last_ = 0;
    std::vector<Off> pending_;
};

// A Standard MIDI File of the given track chunks.
inline std::string midiFile(int format, int division, const std::vector<std::string>& tracks) {
    std::string s = "MThd" + MidiTrack::bigEndian(6, 4) + MidiTrack::bigEndian(format, 2) +
                    MidiTrack::bigEndian(std::uint32_t(tracks.size()), 2) +
                    MidiTrack::bigEndian(division, 2);
    for (const std::string& t : tracks) s += t;
    return s;
}

// The same data in an RMI file's RIFF wrapper.
inline std::string rmiFile(const std::string& smf) {
    const auto le = [](std::uint32_t v) {
        std::string s;
        for (int i = 0; i < 4; ++i) s += char(v >> (8 * i) & 0xFF);
        return s;
    };
    std::string data = "data" + le(std::uint32_t(smf.size())) + smf;
    if (smf.size() % 2) data += '\0';
    return "RIFF" + le(std::uint32_t(4 + data.size())) + "RMID" + data;
}

}  // namespace lumor::test
