/*
 * Binds computer keys to notes and musical keys from constant tables. The row order of kNoteKeys
 * carries meaning, since row i is display resource 401 + i. The three KeyTables fills each write
 * an array of their own, so they can run in any order, and they leave the entries of unlisted keys
 * alone. semitoneOfCode supplies the numbers both for keyValue and for the text of
 * noteKeyDisplayText.
 */
#include "core/note_codes.h"

namespace lumor {

namespace {

struct NoteKey {
    int vk;
    const char* code;
    const char* keyLabel;  // first line of the display text, exactly as shown
};

// The five keyboard rows, in semitone order of their codes; resource ids run 401..433.
constexpr NoteKey kNoteKeys[33] = {
    {54, "LC", "6 键"},   {55, "LD", " 7 键"},  {56, "LE", "8 键"},   {57, "LF", " 9 键"},
    {48, "LG", " 0 键"},  {189, "LA", " - 键"}, {187, "LB", " = 键"}, {84, "WC", " T 键"},
    {89, "WD", " Y 键"},  {85, "WE", " U 键"},  {73, "WF", " I 键"},  {79, "WG", " O 键"},
    {80, "WA", " P 键"},  {219, "WB", " [ 键"}, {71, "KC", " G 键"},  {72, "KD", " H 键"},
    {74, "KE", " J 键"},  {75, "KF", " K 键"},  {76, "KG", " L 键"},  {186, "KA", " ; 键"},
    {222, "KB", " ' 键"}, {86, "HC", " V 键"},  {66, "HD", " B 键"},  {78, "HE", " N 键"},
    {77, "HF", " M 键"},  {188, "HG", " , 键"}, {190, "HA", " . 键"}, {191, "HB", " / 键"},
    {49, "MC", " 1 键"},  {50, "MD", " 2 键"},  {51, "ME", " 3 键"},  {52, "MF", " 4 键"},
    {53, "MG", " 5 键"},
};

struct QuickKey {
    int vk;
    int keyBase;
    const char* name;
    int position;
};

// keyBase and position give the same key twice (G is 36 + 7 = 43) and go to different tables, so
// they must change together.
constexpr QuickKey kQuickKeys[7] = {
    {65, 36, "C调", 0}, {83, 38, "D调", 2}, {68, 40, "E调", 4},   {70, 41, "F调", 5},
    {90, 43, "G调", 7}, {88, 45, "A调", 9}, {67, 46, "bB调", 10},
};

// Q, W, E, R pick the chord voice 1 instrument (list positions).
constexpr std::pair<int, int> kChordPicks[4] = {{81, 12}, {87, 55}, {69, 26}, {82, 119}};

constexpr const char* kRegisterNames[5] = {"最低音", "低音", "中音", "高音", "最高音"};
constexpr const char* kSolfa[7] = {"哆", "唻", "咪", "法", "嗦", "啦", "希"};
constexpr int kNoteOffsets[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr std::string_view kRegisters = "LWKHM";
constexpr std::string_view kNoteLetters = "CDEFGAB";

}  // namespace

std::optional<int> semitoneOfCode(std::string_view code) {
    if (code.size() != 2) return std::nullopt;
    size_t r = kRegisters.find(code[0]);
    size_t n = kNoteLetters.find(code[1]);
    if (r == std::string_view::npos || n == std::string_view::npos) return std::nullopt;
    if (r == 4 && n > 4) return std::nullopt;  // the highest register stops at G
    // "KC" gives 2 * 12 + 0 = 24 and "MG" gives 4 * 12 + 7 = 55, the highest result.
    return int(r) * 12 + kNoteOffsets[n];
}

const std::array<std::string_view, 33>& noteCodes() {
    static const std::array<std::string_view, 33> codes = [] {
        std::array<std::string_view, 33> a{};
        // The views point into string literals, so they stay valid for the whole run.
        for (size_t i = 0; i < 33; ++i) a[i] = kNoteKeys[i].code;
        return a;
    }();
    return codes;
}

const std::array<std::string_view, 12>& keyNames() {
    static const std::array<std::string_view, 12> names = {"C",  "bD", "D",  "bE", "E",  "F",
                                                           "bG", "G",  "bA", "A",  "bB", "B"};
    return names;
}

void KeyTables::YFSZDY() {
    // The result is dereferenced unchecked, so each code in kNoteKeys must be one that
    // semitoneOfCode accepts.
    for (const auto& k : kNoteKeys) keyValue[size_t(k.vk)] = *semitoneOfCode(k.code);
    for (const auto& q : kQuickKeys) keyValue[size_t(q.vk)] = q.keyBase;
    // No virtual key stands in two of the tables, so none of these loops overwrites another's
    // entries.
    for (const auto& [code, position] : kChordPicks) keyValue[size_t(code)] = position;
}

void KeyTables::YFDHDY() {
    for (const auto& k : kNoteKeys) keyCodeText[size_t(k.vk)] = k.code;
    for (const auto& q : kQuickKeys) keyCodeText[size_t(q.vk)] = q.name;
}

void KeyTables::YFXSDY() {
    for (int i = 0; i < 33; ++i) keyDisplay[size_t(kNoteKeys[i].vk)] = 401 + i;
    // Positions 0..11 cannot collide with 401..433, but an unassigned key also reads 0, the
    // position of C.
    for (const auto& q : kQuickKeys) keyDisplay[size_t(q.vk)] = q.position;
}

std::string noteKeyDisplayText(int resourceId) {
    if (resourceId < 401 || resourceId > 433) return {};
    const NoteKey& k = kNoteKeys[resourceId - 401];
    // Resource 415 is row 14, "KC": semitone 24, and 24 / 12 = 2 selects "中音".
    const int s = *semitoneOfCode(k.code);
    const size_t note = kNoteLetters.find(k.code[1]);
    return std::string(k.keyLabel) + "\r\n" + kRegisterNames[s / 12] + "（" + kSolfa[note] +
           "）\r\n" + "乐谱中用 " + k.code + " 表示";
}

}  // namespace lumor
