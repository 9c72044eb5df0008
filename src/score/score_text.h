// The score text's vocabulary and how it is read and written: two-letter tokens, each
// optionally followed by a count of one or two digits. The live writer and the performance
// reader both use these rules, so what one writes the other reads back the same.
#pragma once

#include <string>
#include <string_view>

namespace lumor {

inline constexpr std::string_view kRestCode = "XZ";
inline constexpr std::string_view kStopCode = "TZ";
inline constexpr std::string_view kKeyCode = "YD";
inline constexpr std::string_view kTempoCode = "VS";
inline constexpr std::string_view kPresetCode = "YQ";
inline constexpr std::string_view kRhythmCode = "JP";

// A count has at most two digits: the live writer's counts stop at 99.
inline constexpr int kMaxCount = 99;
// The numbers each directive accepts; any other number leaves it without effect.
inline constexpr int kLastKeyNumber = 11;     // "YD": C … bB (the twelfth key cannot be named)
inline constexpr int kLastTempoNumber = 19;   // "VS": tempo 35 + 5 n
inline constexpr int kLastPresetNumber = 13;  // "YQ": instrument preset rows
inline constexpr int kLastRhythmNumber = 98;  // "JP": rhythm list entries
inline constexpr int kRhythmOffNumber = 99;   // "JP99": the accompaniment stops

enum class TokenKind { Note, Rest, Stop, Key, Tempo, Preset, Rhythm, Invalid };

// A directive acts at once and takes no time.
constexpr bool isDirective(TokenKind k) {
    return k == TokenKind::Key || k == TokenKind::Tempo || k == TokenKind::Preset ||
           k == TokenKind::Rhythm;
}

struct ScoreToken {
    TokenKind kind = TokenKind::Invalid;
    int semitone = 0;  // of a note
    int count = -1;    // the count after the token; -1 when none follows it
    // 1-based position of the last character the token used: its second letter, or the
    // last digit of its count.
    int last = 0;
};

// Reads the token at 1-based position `pos` of `text` and the count after it. A count is
// the one or two digits right after the two letters; a third digit is not part of it. Fewer
// than two characters left, or two that name no token, give an invalid token. Looks at no
// more than four characters, however long the text.
ScoreToken readToken(std::string_view text, int pos);

// The text the writer appends for one event: the count and then the code.
std::string countedCode(int count, std::string_view code);

// The text with its ASCII letters in upper case; every other byte is kept as it is.
std::string scoreUpperCase(std::string_view text);

}  // namespace lumor
