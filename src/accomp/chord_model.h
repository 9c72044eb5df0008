// The chord vocabulary: the 21 chord codes and their numbers, the voicing table that turns a
// chord code into three notes, the transposition rows, the recognition of template codes
// (HXYPSB) and their expansion over the chord order into the chord step pattern (HXJS).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/shared_state.h"

namespace lumor {

// Numbers of the codes a chord step acts on besides the notes 0..55.
inline constexpr int kFirstChordCode = 65;  // CL: chord 1, low position
inline constexpr int kLastChordCode = 85;   // BM: chord 7, high position
inline constexpr int kCodeXZ = 254;         // "XZ"
inline constexpr int kCodeNothing = 255;    // "--" and every pair not recognised

// Chord code of a position (1 low, 2 central, 3 high) and a degree (1..7).
constexpr int chordCode(int position, int degree) {
    return kFirstChordCode + 7 * (position - 1) + (degree - 1);
}
constexpr bool isChordCode(int code) { return code >= kFirstChordCode && code <= kLastChordCode; }
constexpr int chordPosition(int code) { return 1 + (code - kFirstChordCode) / 7; }
constexpr int chordDegree(int code) { return 1 + (code - kFirstChordCode) % 7; }

// The two letters of chord code 65..85 ("CL" … "BM"); empty for any other number.
std::string chordCodeName(int code);
// The number of a chord code's two letters, or -1 when they name no chord.
int chordCodeNumber(std::string_view name);

// Fills the voicing table from its built-in list of 63 numbers.
void fillVoicingTable(ChordTables& tables);
// Builds the seven transposition rows from their built-in list of 119 numbers.
void fillTransposeTable(ChordTables& tables);
// voicingTable(position, degree, note): semitones above KeyBase (0 outside the table).
int voicing(const ChordTables& tables, int position, int degree, int note);
// The three notes of chord code 65..85 over `keyBase`, lowest first.
std::array<int, 3> chordNotes(const ChordTables& tables, int keyBase, int code);

// The characters of a text (UTF-8 code points), each as its bytes.
std::vector<std::string_view> textCharacters(std::string_view text);
// The number of a two-character template code: do, mi, sol and la of the four lowest
// registers, the three positions of chord 1 and "XZ"; 255 for every other pair.
int templateCodeNumber(std::string_view first, std::string_view second);

// Recognition (HXYPSB): the codes of the voice 1, voice 2 and last-bar templates, joined in
// that order, into templateCodes; a trailing odd character is ignored, entries beyond the
// joined text keep their values, and codes past the table's 151 entries are cut off.
void recogniseTemplates(ChordTables& tables, std::string_view voice1, std::string_view voice2,
                        std::string_view lastBar);
// Expansion (HXJS): chordStepCount from the bars and steps per bar, then chordPattern: the
// first bar as the templates are written, every further bar transposed to its chord of the
// order. A code the transposition does not know (la) leaves that entry as it was. Steps past
// the pattern's 151 entries are cut off.
void expandTemplates(SharedState& s);

}  // namespace lumor
