/*
 * Turns score text into tokens and back. readToken takes two letters, has kindOf classify them,
 * then takes up to two digits; a caller walks a score by reading next at last + 1.
 */
#include "score/score_text.h"

#include "core/note_codes.h"

namespace lumor {

namespace {
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Writes semitone for a note only; otherwise the caller's value stays.
TokenKind kindOf(std::string_view pair, int& semitone) {
    if (const auto s = semitoneOfCode(pair)) {
        semitone = *s;
        return TokenKind::Note;
    }
    if (pair == kRestCode) return TokenKind::Rest;
    if (pair == kStopCode) return TokenKind::Stop;
    if (pair == kKeyCode) return TokenKind::Key;
    if (pair == kTempoCode) return TokenKind::Tempo;
    if (pair == kPresetCode) return TokenKind::Preset;
    if (pair == kRhythmCode) return TokenKind::Rhythm;
    return TokenKind::Invalid;
}
}  // namespace

ScoreToken readToken(std::string_view text, int pos) {
    ScoreToken t;
    t.last = pos;
    const std::size_t at = std::size_t(pos - 1);
    if (pos < 1 || at + 2 > text.size()) return t;
    t.kind = kindOf(text.substr(at, 2), t.semitone);
    t.last = pos + 1;
    // In "KC12KD", position 1 gives count 12 and last 4, so the next token starts at 5.
    const std::size_t first = at + 2, second = at + 3;
    if (first < text.size() && isDigit(text[first])) {
        t.count = text[first] - '0';
        t.last = pos + 2;
        if (second < text.size() && isDigit(text[second])) {
            t.count = t.count * 10 + (text[second] - '0');
            t.last = pos + 3;
        }
    }
    return t;
}

// The count closes the event before it: "KC" followed by countedCode(8, "KD") makes "KC8KD", where
// 8 is read as KC's.
std::string countedCode(int count, std::string_view code) {
    std::string out = std::to_string(count);
    out += code;
    return out;
}

std::string scoreUpperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

}  // namespace lumor
