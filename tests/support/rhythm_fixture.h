// The rhythm panel under test: patterns from step strings, rhythm files on disk, the drum
// hits with their times, and a record of BeatTick at every drum note sent.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "accomp/rhythm_file.h"
#include "support/form_fixture.h"

namespace lumor::test {

inline constexpr int kDrumChannel = 9;

// A pattern from step strings ("*" on, anything else off); steps the strings leave out
// are off.
inline RhythmPattern patternOf(int volume, int meter, int a, int b, int c, std::string_view stepsA,
                               std::string_view stepsB = {}, std::string_view stepsC = {}) {
    RhythmPattern p;
    p.volumeIndex = std::int16_t(volume);
    p.meterIndex = std::int16_t(meter);
    p.instrumentA = std::int16_t(a);
    p.instrumentB = std::int16_t(b);
    p.instrumentC = std::int16_t(c);
    for (size_t i = 0; i < stepsA.size() && i < p.stepsA.size(); ++i)
        p.stepsA[i] = stepsA[i] == '*';
    for (size_t i = 0; i < stepsB.size() && i < p.stepsB.size(); ++i)
        p.stepsB[i] = stepsB[i] == '*';
    for (size_t i = 0; i < stepsC.size() && i < p.stepsC.size(); ++i)
        p.stepsC[i] = stepsC[i] == '*';
    return p;
}

inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Records BeatTick whenever a drum note goes out (the MIDI module logs each message just
// before sending it), so a test sees the tick a step fell on.
class BeatLog : public EventLog {
  public:
    explicit BeatLog(const SharedState& s) : s_(s) {}
    void midi(std::uint32_t m) override {
        if ((m & 0xFF) == 0x99) beats.push_back(s_.BeatTick);
    }
    void box(const std::string&, const std::string&, int) override {}
    void effect(const std::optional<std::string>&) override {}
    void exit(int) override {}
    void mci(const std::string&) override {}
    void raw(const std::string&) override {}
    std::vector<int> beats;

  private:
    const SharedState& s_;
};

struct RhythmFixture : LiveFixture {
    RhythmPart& rhythm() { return form.rhythm; }
    std::string records() const { return folder.path() + "演奏记录/"; }
    // Writes a file into the record folder and returns its path.
    std::string putFile(const std::string& name, const std::string& bytes) {
        const std::string path = records() + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Hands `text` to the parser, as a reader does.
    void open(std::string text) {
        rhythm().patternText = std::move(text);
        rhythm().OpenJZwj();
    }
    void open(const RhythmPattern& p) { open(*formatRhythmLine(p)); }
    // Presses the rhythm toggle and returns the time of the press in ms.
    long long startRhythm() {
        const long long t0 = clock.now() / 1000;
        rhythm().BzQd.userClick();
        return t0;
    }
    std::vector<Hit> drumHits() { return noteOns(takeTimed(), kDrumChannel); }
};

}  // namespace lumor::test
