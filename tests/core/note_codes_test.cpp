/*
 * Checks the two-letter note codes of a score, the pitch they lead to, and the tables that tie
 * computer keys to them. The codes count semitones upwards from LC at 0 to MG at 55, and a melody
 * note adds that index to a key base. The key tables are filled by three calls and then compared
 * with one expected layout for every key code. The display texts are looked up by the numbers that
 * layout gives to the note keys.
 */
#include "core/note_codes.h"

#include <gtest/gtest.h>

#include <map>

namespace lumor {
namespace {

TEST(NoteCodes, EveryCodeHasItsSemitoneIndexAndNothingElseIsACode) {
    // Each row starts 12 above the one before: KC is 2 * 12 = 24 and MG is 4 * 12 + 7 = 55. The
    // top row ends at G, so MA and MB are no codes.
    const std::map<std::string, int> expected = {
        {"LC", 0},  {"LD", 2},  {"LE", 4},  {"LF", 5},  {"LG", 7},  {"LA", 9},  {"LB", 11},
        {"WC", 12}, {"WD", 14}, {"WE", 16}, {"WF", 17}, {"WG", 19}, {"WA", 21}, {"WB", 23},
        {"KC", 24}, {"KD", 26}, {"KE", 28}, {"KF", 29}, {"KG", 31}, {"KA", 33}, {"KB", 35},
        {"HC", 36}, {"HD", 38}, {"HE", 40}, {"HF", 41}, {"HG", 43}, {"HA", 45}, {"HB", 47},
        {"MC", 48}, {"MD", 50}, {"ME", 52}, {"MF", 53}, {"MG", 55}};
    int codes = 0;
    // Nine first letters and nine second ones give 81 pairs, with letters mixed in that belong to
    // no code.
    for (char r : std::string("LWKHMXZCT")) {
        for (char n : std::string("CDEFGABXZ")) {
            const std::string code{r, n};
            auto it = expected.find(code);
            if (it == expected.end()) {
                EXPECT_FALSE(semitoneOfCode(code)) << code;
            } else {
                EXPECT_EQ(semitoneOfCode(code), it->second) << code;
                ++codes;
            }
        }
    }
    // Four full rows of seven and one of five make 33. The count proves that the loop really met
    // each expected code.
    EXPECT_EQ(codes, 33);
    // Small letters are refused here, so a score has to be in capitals before its codes are looked
    // up. One or three letters are refused too.
    for (const char* notACode : {"MA", "MB", "kc", "K", "KCK", "", "XZ", "TZ"})
        EXPECT_FALSE(semitoneOfCode(notACode)) << notACode;
    EXPECT_EQ(noteCodes().front(), "LC");
    EXPECT_EQ(noteCodes().back(), "MG");
}

TEST(NoteCodes, PitchFollowsKeyBaseAndOctaveDown) {
    struct Case {
        // The note is the base plus the semitone less the octave shift: 47 + 55 gives 102, and 36
        // + 0 - 12 gives 24.
        int keyBase, semitone, octaveDown, note;
    } cases[] = {
        {36, 24, 0, 60}, {46, 24, 0, 70}, {36, 0, 0, 36}, {47, 55, 0, 102}, {36, 0, 12, 24}};
    for (const auto& c : cases) EXPECT_EQ(melodyNote(c.keyBase, c.semitone, c.octaveDown), c.note);
    EXPECT_EQ(keyNames().size(), 12u);
    // Index 10 agrees with the key base for bB, which is 36 + 10 = 46.
    EXPECT_EQ(keyNames()[10], "bB");
}

struct KeyRow {
    int vk;
    // The semitone index for a note key, the key base for a key that changes the key. Both kinds
    // can hold the same number, such as 36 for codes 86 and 65, so the value alone does not tell
    // them apart.
    int value;
    const char* text;
    // 401 to 433 for the note keys, in the order of their codes. For the key-changing keys it is
    // the base less 36, so bB has 10.
    int display;
};

// The keyboard layout as the player's documentation gives it.
const KeyRow kExpectedKeys[] = {
    {54, 0, "LC", 401},   {55, 2, "LD", 402},   {56, 4, "LE", 403},   {57, 5, "LF", 404},
    {48, 7, "LG", 405},   {189, 9, "LA", 406},  {187, 11, "LB", 407}, {84, 12, "WC", 408},
    {89, 14, "WD", 409},  {85, 16, "WE", 410},  {73, 17, "WF", 411},  {79, 19, "WG", 412},
    {80, 21, "WA", 413},  {219, 23, "WB", 414}, {71, 24, "KC", 415},  {72, 26, "KD", 416},
    {74, 28, "KE", 417},  {75, 29, "KF", 418},  {76, 31, "KG", 419},  {186, 33, "KA", 420},
    {222, 35, "KB", 421}, {86, 36, "HC", 422},  {66, 38, "HD", 423},  {78, 40, "HE", 424},
    {77, 41, "HF", 425},  {188, 43, "HG", 426}, {190, 45, "HA", 427}, {191, 47, "HB", 428},
    {49, 48, "MC", 429},  {50, 50, "MD", 430},  {51, 52, "ME", 431},  {52, 53, "MF", 432},
    {53, 55, "MG", 433},  {65, 36, "C调", 0},   {83, 38, "D调", 2},   {68, 40, "E调", 4},
    {70, 41, "F调", 5},   {90, 43, "G调", 7},   {88, 45, "A调", 9},   {67, 46, "bB调", 10},
    {81, 12, "", 0},      {87, 55, "", 0},      {69, 26, "", 0},      {82, 119, "", 0},
};

TEST(KeyTables, AllVirtualKeyCodesMatchTheLayout) {
    KeyTables t;
    // The loop reads three tables, so the three filling calls come before it.
    t.YFSZDY();
    t.YFDHDY();
    t.YFXSDY();
    std::map<int, KeyRow> byCode;
    for (const auto& k : kExpectedKeys) byCode[k.vk] = k;
    for (int vk = 0; vk < 256; ++vk) {
        auto it = byCode.find(vk);
        // A code without a row has to be empty in each of the three tables, so a newly assigned
        // key fails here until it gets its row.
        const KeyRow want = it == byCode.end() ? KeyRow{vk, 0, "", 0} : it->second;
        EXPECT_EQ(t.keyValue[size_t(vk)], want.value) << "vk " << vk;
        EXPECT_EQ(t.keyCodeText[size_t(vk)], want.text) << "vk " << vk;
        EXPECT_EQ(t.keyDisplay[size_t(vk)], want.display) << "vk " << vk;
    }
}

TEST(KeyTables, DisplayTextsAreShownAsWritten) {
    // The texts are compared to the last blank: 401 and 403 start without one, 402 and 415 with
    // one.
    EXPECT_EQ(noteKeyDisplayText(401), "6 键\r\n最低音（哆）\r\n乐谱中用 LC 表示");
    EXPECT_EQ(noteKeyDisplayText(402), " 7 键\r\n最低音（唻）\r\n乐谱中用 LD 表示");
    EXPECT_EQ(noteKeyDisplayText(403), "8 键\r\n最低音（咪）\r\n乐谱中用 LE 表示");
    EXPECT_EQ(noteKeyDisplayText(415), " G 键\r\n中音（哆）\r\n乐谱中用 KC 表示");
    EXPECT_EQ(noteKeyDisplayText(421), " ' 键\r\n中音（希）\r\n乐谱中用 KB 表示");
    EXPECT_EQ(noteKeyDisplayText(433), " 5 键\r\n最高音（嗦）\r\n乐谱中用 MG 表示");
    // 400 and 434 lie just outside the note keys' range and give an empty text.
    EXPECT_EQ(noteKeyDisplayText(400), "");
    EXPECT_EQ(noteKeyDisplayText(434), "");
}

}  // namespace
}  // namespace lumor
