/*
 * Checks the chord model from codes to finished accompaniment. Chord names and numbers are tested
 * first, then the voicing and transpose tables, then the recognition of text templates as codes,
 * and finally their expansion over a chord order into one entry per step. The expansion tests
 * depend on that sequence: recognition fills the codes which expansion reads from the same state.
 */
#include "accomp/chord_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumor::test {
namespace {

// A shared state with the tables filled and the three templates expanded over an order.
struct Expanded {
    Expanded(const std::string& voice1, const std::string& voice2, const std::string& lastBar,
             const std::string& order, int stepsPerBar = 8) {
        fillVoicingTable(s.chords);
        s.stepsPerBar = stepsPerBar;
        s.chordBarCount = int(order.size());
        // The order table counts bars from 1, so "145" puts 1, 4 and 5 into entries 1 to 3 and
        // leaves entry 0 alone.
        for (size_t i = 0; i < order.size(); ++i) s.chords.chordOrder[i + 1] = order[i] - '0';
        recogniseTemplates(s.chords, voice1, voice2, lastBar);
        expandTemplates(s);
    }
    // Bars count from 1 and steps from 0: with 8 steps a bar, bar 3 step 0 is entry 16.
    const ChordStep& at(int bar, int step) const {
        return s.chords.chordPattern[size_t((bar - 1) * s.stepsPerBar + step)];
    }
    SharedState s;
};

// A code is 65 + 7 * (position - 1) + (degree - 1), so position 2 with degree 7 gives 65 + 7 + 6 =
// 78. The last check in the loop takes each code apart and puts it together again.
TEST(ChordCodes, NumbersNamesAndDecoding) {
    EXPECT_EQ(chordCode(1, 1), 65);
    EXPECT_EQ(chordCode(2, 7), 78);
    EXPECT_EQ(chordCode(3, 7), 85);
    const char* names[21] = {"CL", "DL", "EL", "FL", "GL", "AL", "BL", "CC", "DC", "EC", "FC",
                             "GC", "AC", "BC", "CM", "DM", "EM", "FM", "GM", "AM", "BM"};
    for (int code = 65; code <= 85; ++code) {
        EXPECT_EQ(chordCodeName(code), names[code - 65]);
        EXPECT_EQ(chordCodeNumber(names[code - 65]), code);
        EXPECT_EQ(chordCode(chordPosition(code), chordDegree(code)), code);
    }
    // 64 and 86 are the direct neighbours of the valid range; 254 and 255 are step codes for XZ
    // and "--", not chords.
    for (int code : {0, 55, 64, 86, 254, 255}) EXPECT_EQ(chordCodeName(code), "") << code;
    for (const char* name : {"", "C", "CX", "HL", "cc", "CCC", "XZ"})
        EXPECT_EQ(chordCodeNumber(name), -1) << name;
}

TEST(ChordCodes, TheVoicingTableSoundsTheTriadsOverTheKey) {
    SharedState s;
    // With an empty table each offset is 0, so all three notes fall on the key base.
    EXPECT_EQ(chordNotes(s.chords, 36, 72), (std::array<int, 3>{36, 36, 36}));  // not filled
    fillVoicingTable(s.chords);
    struct Case {
        const char* code;
        int keyBase;
        std::array<int, 3> notes;
    };
    for (const Case& c : {
             Case{"CL", 36, {43, 48, 52}}, Case{"CC", 36, {48, 52, 55}},
             Case{"CM", 36, {52, 55, 60}},
             Case{"BC", 36, {59, 62, 67}},  // degree 7 holds sol in the central position
             Case{"BM", 36, {62, 67, 71}}, Case{"BL", 36, {53, 59, 62}},
             Case{"GL", 36, {50, 55, 59}}, Case{"AM", 38, {62, 66, 71}},  // in D
         })
        EXPECT_EQ(chordNotes(s.chords, c.keyBase, chordCodeNumber(c.code)), c.notes) << c.code;
    // An index just outside the table, 0 in the first place or 8 in the second, yields 0.
    EXPECT_EQ(voicing(s.chords, 0, 1, 1), 0);
    EXPECT_EQ(voicing(s.chords, 3, 8, 1), 0);
}

TEST(ChordCodes, TheTransposeRowsMapChordOneToEveryChord) {
    // The first twelve entries are root, third and fifth over four octaves, the next three the
    // chord's codes in its positions. A note of chord 1 is transposed by taking the same column in
    // another chord's row.
    ChordTables t;
    fillTransposeTable(t);
    EXPECT_EQ(t.transposeTable[0], (std::array<int, 17>{0, 4, 7, 12, 16, 19, 24, 28, 31, 36, 40, 43,
                                                        65, 72, 79, 254, 255}));
    EXPECT_EQ(t.transposeTable[6], (std::array<int, 17>{11, 14, 17, 23, 26, 29, 35, 38, 41, 47, 50,
                                                        53, 71, 78, 85, 254, 255}));
    for (int c = 1; c <= 7; ++c) {
        const auto& row = t.transposeTable[size_t(c - 1)];
        // Chord c in its three positions, then XZ and nothing new unchanged.
        EXPECT_EQ(row[12], chordCode(1, c));
        EXPECT_EQ(row[13], chordCode(2, c));
        EXPECT_EQ(row[14], chordCode(3, c));
        EXPECT_EQ(row[15], 254);
        EXPECT_EQ(row[16], 255);
        // Root, third and fifth repeat an octave higher.
        for (int j = 3; j < 12; ++j) EXPECT_EQ(row[size_t(j)], row[size_t(j - 3)] + 12) << c;
    }
}

TEST(Recognition, KnowsTheNotesOfChordOneAndItsPositions) {
    ChordTables t;
    t.templateCodes.fill(-1);
    // Two characters make one code: L, W, K and H raise the octave by 12 each, so LE is 4 and HE
    // is 40. The five pairs of the last template are not known and give 255. The two 猫 count as
    // one pair, so characters are counted and not bytes; the -1 after the last code proves it.
    recogniseTemplates(t, "LCLELGLAWCWEWGWAKCKEKGKAHCHEHG", "CLCCCMXZ--", "LBWDcc猫猫KZ");
    const std::vector<int> expected = {0,  4,  7,  9,  12, 16,  19,  21,  24,  28,  31,  33,  36,
                                       40, 43, 65, 72, 79, 254, 255, 255, 255, 255, 255, 255, -1};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(t.templateCodes[i], expected[i]) << i;
}

TEST(Recognition, AnOddCharacterIsIgnoredAndLaterEntriesKeepTheirValues) {
    ChordTables t;
    t.templateCodes.fill(7);
    // The templates are joined before they are cut into pairs, so the odd "-" takes the "K" of the
    // third one. Entries past the two codes keep the 7 they were filled with.
    recogniseTemplates(t, "CC-", "", "K");  // "CC", "-K"
    EXPECT_EQ(t.templateCodes[0], 72);
    EXPECT_EQ(t.templateCodes[1], 255);
    EXPECT_EQ(t.templateCodes[2], 7);
    EXPECT_EQ(t.templateCodes[150], 7);
}

TEST(Recognition, CodesPastTheTableAreCutOff) {
    ChordTables t;
    std::string longTemplate;
    // The three templates together offer 1200 pairs, more than the table takes; each entry that
    // exists must hold KC, 24.
    for (int i = 0; i < 400; ++i) longTemplate += "KC";
    recogniseTemplates(t, longTemplate, longTemplate, longTemplate);
    for (int code : t.templateCodes) EXPECT_EQ(code, 24);
}

TEST(Expansion, TransposesEveryBarAfterTheFirstToItsChord) {
    const Expanded e("CC--CC--CC--CC--", "KE--XZ--LA------", "CL--------------", "145");
    EXPECT_EQ(e.s.chordStepCount, 24);
    for (int step = 0; step < 8; ++step) {
        const bool on = step % 2 == 0;
        EXPECT_EQ(e.at(1, step).voice1, on ? 72 : 255) << step;
        EXPECT_EQ(e.at(2, step).voice1, on ? 75 : 255) << step;  // FC
        EXPECT_EQ(e.at(3, step).voice1, on ? 76 : 255) << step;  // GC
    }
    // The third of chord 1 maps to the third of chord 4, la in that octave.
    EXPECT_EQ(e.at(1, 0).voice2, 28);
    // KE is 28, the third of chord 1 in the octave from 24. The same column holds 24 + 9 = 33 for
    // chord 4 and 24 + 11 = 35 for chord 5.
    EXPECT_EQ(e.at(2, 0).voice2, 33);
    EXPECT_EQ(e.at(3, 0).voice2, 35);
    // XZ and "--" stay what they are in every bar.
    for (int bar = 1; bar <= 3; ++bar) {
        EXPECT_EQ(e.at(bar, 2).voice2, 254) << bar;
        EXPECT_EQ(e.at(bar, 3).voice2, 255) << bar;
    }
    // The last-bar template: GL (chord 5, low) in bar 3.
    EXPECT_EQ(e.at(1, 0).voice3, 65);
    EXPECT_EQ(e.at(3, 0).voice3, 69);
}

TEST(Expansion, TheFirstBarSoundsAsWrittenWhateverTheOrderBeginsWith) {
    const Expanded e("CC------WE------", "CC--CC--CC--CC--", "CL--------------", "6415");
    EXPECT_EQ(e.at(1, 0).voice1, 72);
    EXPECT_EQ(e.at(1, 4).voice1, 16);
    // The chords of bars 2 to 4; the leading 6 of the order has no effect on bar 1.
    const int chords[3] = {4, 1, 5};
    for (int bar = 2; bar <= 4; ++bar) {
        EXPECT_EQ(e.at(bar, 0).voice1, chordCode(2, chords[bar - 2])) << bar;
        EXPECT_EQ(e.at(bar, 0).voice3, chordCode(1, chords[bar - 2])) << bar;
    }
    EXPECT_EQ(e.at(2, 4).voice1, 21);  // mi under chord 4 is la
    EXPECT_EQ(e.at(4, 4).voice1, 23);  // under chord 5, ti
}

TEST(Expansion, LaSoundsInTheFirstBarOnlyLaterBarsKeepTheirEntry) {
    Expanded e("CC--CC--CC--CC--", "CC--CC--CC--CC--", "CL--------------", "145");
    EXPECT_EQ(e.at(2, 0).voice1, 75);
    // LA, WA and KA (9, 21, 33) have no column in chord 1's row, so there is nothing to map them
    // to in later bars. Expanding twice on one state makes the untouched entries visible.
    recogniseTemplates(e.s.chords, "LA--WA--KA------", "CC--CC--CC--CC--", "CL--------------");
    expandTemplates(e.s);
    EXPECT_EQ(e.at(1, 0).voice1, 9);
    EXPECT_EQ(e.at(1, 2).voice1, 21);
    EXPECT_EQ(e.at(1, 4).voice1, 33);
    // Later bars keep what the previous expansion left there.
    for (int bar = 2; bar <= 3; ++bar) {
        EXPECT_EQ(e.at(bar, 0).voice1, bar == 2 ? 75 : 76);
        EXPECT_EQ(e.at(bar, 4).voice1, bar == 2 ? 75 : 76);
    }
    // At start-up the entries hold 0.
    const Expanded fresh("LA--------------", "CC--CC--CC--CC--", "CL--------------", "15");
    EXPECT_EQ(fresh.at(2, 0).voice1, 0);
}

TEST(Expansion, SixStepsABarReadTheTwelveCharacterTemplates) {
    const Expanded e("WC--WE--WG--", "CC--CC--CC--", "CL----------", "15", 6);
    EXPECT_EQ(e.s.chordStepCount, 12);
    EXPECT_EQ(e.at(1, 4).voice1, 19);
    EXPECT_EQ(e.at(1, 0).voice2, 72);
    EXPECT_EQ(e.at(1, 0).voice3, 65);
    // With 6 steps a bar, bar 2 starts at entry 6. WC is 12, a root, and becomes 12 + 7.
    EXPECT_EQ(e.at(2, 0).voice1, 19);  // do under chord 5 is sol
    EXPECT_EQ(e.at(2, 0).voice3, 69);
}

TEST(Expansion, NeverPassesThePattern) {
    // A bar count and bar length beyond the model are cut to its 151 entries.
    SharedState s;
    // 40 bars of 8 steps would need 320 entries.
    s.chordBarCount = 40;
    s.stepsPerBar = 8;
    s.chords.chordOrder.fill(4);
    recogniseTemplates(s.chords, "CC--CC--CC--CC--", "CC--CC--CC--CC--", "CL--------------");
    expandTemplates(s);
    EXPECT_EQ(s.chordStepCount, kChordSteps);
    // Entry 71 is 8 * 8 + 7, the last step of bar 9, where the template has "--".
    EXPECT_EQ(s.chords.chordPattern[71].voice1, 255);  // bar 9, the last of the order table
    // 3 bars of 60 steps make 180, so here the bar length and not the bar count exceeds the limit.
    s.stepsPerBar = 60;
    s.chordBarCount = 3;
    expandTemplates(s);
    EXPECT_EQ(s.chordStepCount, kChordSteps);
}

}  // namespace
}  // namespace lumor::test
