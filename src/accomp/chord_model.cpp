#include "accomp/chord_model.h"

#include <algorithm>

namespace lumor {

namespace {

// Semitones above KeyBase of the three notes of each chord: low position degrees 1..7,
// central degrees 1..7, high degrees 1..7, lowest note first. Degree 7 in the central and
// high positions holds sol where the triad would have fa.
constexpr std::string_view kVoicingList =
    "7,12,16,9,14,17,11,16,19,12,17,21,14,19,23,16,21,24,17,23,26,"
    "12,16,19,14,17,21,16,19,23,17,21,24,19,23,26,21,24,28,23,26,31,"
    "16,19,24,17,21,26,19,23,28,21,24,29,23,26,31,24,28,33,26,31,35";

// Row c (degree 1..7): root, third and fifth of the triad on degree c in four octaves,
// chord c in the three positions, then "XZ" and "nothing new" unchanged. Value j of row 1
// is a code a template may use; value j of row c is what it becomes under chord c.
constexpr std::string_view kTransposeList =
    "0,4,7,12,16,19,24,28,31,36,40,43,65,72,79,254,255,"
    "2,5,9,14,17,21,26,29,33,38,41,45,66,73,80,254,255,"
    "4,7,11,16,19,23,28,31,35,40,43,47,67,74,81,254,255,"
    "5,9,12,17,21,24,29,33,36,41,45,48,68,75,82,254,255,"
    "7,11,14,19,23,26,31,35,38,43,47,50,69,76,83,254,255,"
    "9,12,16,21,24,28,33,36,40,45,48,52,70,77,84,254,255,"
    "11,14,17,23,26,29,35,38,41,47,50,53,71,78,85,254,255";

// The codes recognised in a template and their numbers; every other pair is 255.
struct NamedCode {
    std::string_view name;
    int number;
};
constexpr NamedCode kTemplateCodes[] = {
    {"LC", 0},  {"LE", 4},  {"LG", 7},  {"LA", 9},  {"WC", 12},     {"WE", 16}, {"WG", 19},
    {"WA", 21}, {"KC", 24}, {"KE", 28}, {"KG", 31}, {"KA", 33},     {"HC", 36}, {"HE", 40},
    {"HG", 43}, {"CL", 65}, {"CC", 72}, {"CM", 79}, {"XZ", kCodeXZ}};

constexpr std::string_view kChordRoots = "CDEFGAB";
constexpr std::string_view kChordPositions = "LCM";

// The numbers of a built-in comma-separated list.
std::vector<int> numbersOf(std::string_view list) {
    std::vector<int> out;
    int value = 0;
    for (char ch : list) {
        if (ch == ',') {
            out.push_back(value);
            value = 0;
        } else {
            value = value * 10 + (ch - '0');
        }
    }
    out.push_back(value);
    return out;
}

constexpr int voicingIndex(int position, int degree, int note) {
    return (position - 1) * 21 + (degree - 1) * 3 + (note - 1);
}

}  // namespace

std::string chordCodeName(int code) {
    if (!isChordCode(code)) return {};
    return {kChordRoots[size_t(chordDegree(code) - 1)],
            kChordPositions[size_t(chordPosition(code) - 1)]};
}

int chordCodeNumber(std::string_view name) {
    if (name.size() != 2) return -1;
    const size_t degree = kChordRoots.find(name[0]);
    const size_t position = kChordPositions.find(name[1]);
    if (degree == std::string_view::npos || position == std::string_view::npos) return -1;
    return chordCode(int(position) + 1, int(degree) + 1);
}

void fillVoicingTable(ChordTables& tables) {
    const std::vector<int> numbers = numbersOf(kVoicingList);
    std::copy_n(numbers.begin(), tables.voicingTable.size(), tables.voicingTable.begin());
}

void fillTransposeTable(ChordTables& tables) {
    const std::vector<int> numbers = numbersOf(kTransposeList);
    size_t n = 0;
    for (auto& row : tables.transposeTable)
        for (int& value : row) value = numbers[n++];
}

int voicing(const ChordTables& tables, int position, int degree, int note) {
    if (position < 1 || position > 3 || degree < 1 || degree > 7 || note < 1 || note > 3) return 0;
    return tables.voicingTable[size_t(voicingIndex(position, degree, note))];
}

std::array<int, 3> chordNotes(const ChordTables& tables, int keyBase, int code) {
    std::array<int, 3> notes{};
    for (int k = 1; k <= 3; ++k)
        notes[size_t(k - 1)] = keyBase + voicing(tables, chordPosition(code), chordDegree(code), k);
    return notes;
}

std::vector<std::string_view> textCharacters(std::string_view text) {
    std::vector<std::string_view> out;
    for (size_t i = 0; i < text.size();) {
        size_t n = 1;
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

int templateCodeNumber(std::string_view first, std::string_view second) {
    if (first.size() != 1 || second.size() != 1) return kCodeNothing;
    const char pair[2] = {first[0], second[0]};
    for (const NamedCode& c : kTemplateCodes)
        if (c.name == std::string_view(pair, 2)) return c.number;
    return kCodeNothing;
}

void recogniseTemplates(ChordTables& tables, std::string_view voice1, std::string_view voice2,
                        std::string_view lastBar) {
    std::string joined;
    joined.reserve(voice1.size() + voice2.size() + lastBar.size());
    joined.append(voice1).append(voice2).append(lastBar);
    const std::vector<std::string_view> chars = textCharacters(joined);
    const size_t pairs = std::min(chars.size() / 2, tables.templateCodes.size());
    for (size_t i = 0; i < pairs; ++i)
        tables.templateCodes[i] = templateCodeNumber(chars[2 * i], chars[2 * i + 1]);
}

void expandTemplates(SharedState& s) {
    ChordTables& t = s.chords;
    s.chordStepCount = std::clamp(s.chordBarCount * s.stepsPerBar, 0, kChordSteps);
    fillTransposeTable(t);
    // The three voices of a bar read the three templates one after the other: a bar of more
    // than a third of the codes has no templates to read.
    const int perBar = s.stepsPerBar;
    if (perBar < 1 || 3 * perBar > kChordSteps) return;
    const auto code = [&](int voice, int step) {
        return t.templateCodes[size_t(step + voice * perBar)];
    };
    for (int step = 0; step < perBar; ++step)
        t.chordPattern[size_t(step)] = {code(0, step), code(1, step), code(2, step)};

    const auto& row1 = t.transposeTable[0];
    const int bars = std::min(s.chordBarCount, kMaxOrderLength);
    for (int bar = 2; bar <= bars; ++bar) {
        const int chord = t.chordOrder[size_t(bar)];
        if (chord < 1 || chord > 7) continue;
        const auto& row = t.transposeTable[size_t(chord - 1)];
        for (int step = 0; step < perBar; ++step) {
            const int entry = (bar - 1) * perBar + step;
            if (entry >= kChordSteps) return;
            ChordStep& e = t.chordPattern[size_t(entry)];
            int* voices[3] = {&e.voice1, &e.voice2, &e.voice3};
            for (int v = 0; v < 3; ++v)
                for (size_t j = 0; j < row1.size(); ++j)
                    if (row1[j] == code(v, step)) *voices[v] = row[j];
        }
    }
}

}  // namespace lumor
