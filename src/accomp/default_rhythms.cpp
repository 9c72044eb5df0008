/*
 * Supplies a built-in set of drum patterns and writes them to disk for a program folder that has
 * none yet. The compile-time table kPatterns is turned once into RhythmPattern values by
 * defaultRhythms, and installDefaultRhythms writes each of those to its own file. Existing
 * patterns take priority: a single .bin file in the record folder stops the installation.
 */
#include "accomp/default_rhythms.h"

#include <strings.h>

#include <filesystem>
#include <string_view>

#include "core/app_ports.h"

namespace lumor {

namespace {

// Drum positions in the percussion list (General MIDI note 35 + position).
enum Drum : std::int16_t {
    kAcousticBassDrum = 0,  // 低音大鼓
    kBassDrum = 1,          // 低音鼓
    kSideStick = 2,         // 鼓边敲击
    kSnare = 3,             // 小鼓
    kHandClap = 4,          // 拍掌
    kClosedHiHat = 7,       // 闭合双面钹
    kOpenHiHat = 11,        // 开放双面钹
    kCrash = 14,            // 铜钹 1
    kRide = 16,             // 高架钹
    kChineseCymbal = 17,    // 中国铜钹
    kMaracas = 35,          // 响葫芦
    kHighWoodblock = 41,    // 木鱼-高音
};

// Positions in VsbVol: 2 "70", 3 "80", 4 "90", 5 "100", 6 "110".
// Time signatures: 0 4/4, 1 3/4 (steps 0..11 play), 2 2/4. A step is an eighth note.
struct Entry {
    // Serves as the file name and, unchanged with its extension, as the pattern's title.
    std::string_view name;
    std::int16_t volume, meter;
    std::int16_t a, b, c;
    std::string_view stepsA, stepsB, stepsC;
};

// In each step string '*' is a hit. The 3/4 row keeps its hits within steps 0..11: its first drum
// plays at 0 and 6, the start of each six-step bar.
constexpr Entry kPatterns[] = {
    {"01流行.bin", 5, 0, kBassDrum, kHandClap, kClosedHiHat,  //
     "*---**--*---**--", "--*---*---*---*-", "****************-"},
    {"02摇滚.bin", 6, 0, kAcousticBassDrum, kSnare, kRide,  //
     "*---*---*-*-*---", "--*---*---*---*-", "*-*-*-*-*-*-*-*--"},
    {"03抒情慢歌.bin", 2, 0, kBassDrum, kSideStick, kClosedHiHat,  //
     "*-----*-*-------", "--*---*---*---*-", "*-*-*-*-*-*-*-*--"},
    {"04华尔兹.bin", 3, 1, kBassDrum, kSnare, kClosedHiHat,  //
     "*-----*---------", "--*-*---*-*-----", "*-*-*-*-*-*------"},
    {"05进行曲.bin", 6, 2, kAcousticBassDrum, kSnare, kCrash,  //
     "*---*---*---*---", "--*---*---*-*-**", "*-------*--------"},
    {"06波萨诺瓦.bin", 3, 0, kBassDrum, kSideStick, kMaracas,  //
     "*--**--**--**--*", "*--*--*---*--*--", "****************-"},
    {"07迪斯科.bin", 6, 0, kBassDrum, kHandClap, kOpenHiHat,  //
     "*-*-*-*-*-*-*-*-", "--*---*---*---*-", "-*-*-*-*-*-*-*-*-"},
    {"08民乐.bin", 4, 2, kAcousticBassDrum, kHighWoodblock, kChineseCymbal,  //
     "*---*---*---*-*-", "*-***-***-***-**", "--*---*---*---*--"},
};

// Evaluated by the static_assert below, so a row of the wrong length stops the build instead of
// reaching setSteps.
constexpr bool everyRowFits() {
    for (const Entry& e : kPatterns)
        if (e.stepsA.size() != kRhythmSteps || e.stepsB.size() != kRhythmSteps ||
            e.stepsC.size() != kRhythmStepsC)
            return false;
    return true;
}
static_assert(everyRowFits(), "each default pattern has 16, 16 and 17 steps");

// Reads N cells without a bounds check, relying on the lengths checked above; any character other
// than '*' leaves the step silent.
template <std::size_t N>
void setSteps(std::array<bool, N>& steps, std::string_view cells) {
    for (std::size_t i = 0; i < N; ++i) steps[i] = cells[i] == '*';
}

bool holdsAnyPattern(const std::string& folder) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        // The size test keeps the pointer to the last four characters inside the name; ignoring
        // case makes "A.BIN" count as well.
        const std::string name = entry.path().filename().string();
        if (name.size() >= 4 && strcasecmp(name.c_str() + name.size() - 4, ".bin") == 0)
            return true;
    }
    // A folder that cannot be listed may hold the user's patterns: write nothing there.
    return bool(ec);
}

}  // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<DefaultRhythm>& defaultRhythms() {
    static const std::vector<DefaultRhythm> rhythms = [] {
        std::vector<DefaultRhythm> out;
        for (const Entry& e : kPatterns) {
            RhythmPattern p;
            p.volumeIndex = e.volume;
            p.meterIndex = e.meter;
            p.instrumentA = e.a;
            p.instrumentB = e.b;
            p.instrumentC = e.c;
            setSteps(p.stepsA, e.stepsA);
            setSteps(p.stepsB, e.stepsB);
            setSteps(p.stepsC, e.stepsC);
            p.title = std::string(e.name);
            out.push_back({std::string(e.name), p});
        }
        return out;
    }();
    return rhythms;
}

void installDefaultRhythms(const std::string& programFolder) {
    const std::string folder = programFolder + kRecordFolderName;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Because one pattern is enough to stop here, a default the user deleted does not come back
    // while another .bin file remains.
    if (ec || holdsAnyPattern(folder)) return;
    std::string error;
    // The error text is not looked at, so a write that reports failure does not keep the later
    // patterns from being tried.
    for (const DefaultRhythm& r : defaultRhythms())
        writeRhythmFile(folder + r.fileName, r.pattern, error);
}

}  // namespace lumor
