#include "score/score_text.h"

#include <gtest/gtest.h>

#include <string>

namespace lumor::test {
namespace {

using K = TokenKind;

TEST(ScoreText, ReadsATokenAndTheCountAfterIt) {
    struct Case {
        const char* text;
        int pos;
        TokenKind kind;
        int semitone, count, last;
    };
    const Case cases[] = {
        {"KC8KD", 1, K::Note, 24, 8, 3},
        // No count after it: the token ends on its second letter, at the end of the text too.
        {"KC8KD", 4, K::Note, 26, -1, 5},
        {"KC12", 1, K::Note, 24, 12, 4},
        {"KC07", 1, K::Note, 24, 7, 4},
        // A third digit is not part of the count: it starts the next token.
        {"KC100KD", 1, K::Note, 24, 10, 4},
        {"KC100KD", 5, K::Invalid, 0, -1, 6},
        {"LC", 1, K::Note, 0, -1, 2},
        {"MG5", 1, K::Note, 55, 5, 3},
        {"XZ4", 1, K::Rest, 0, 4, 3},
        {"TZ", 1, K::Stop, 0, -1, 2},
        {"YD3", 1, K::Key, 0, 3, 3},
        {"VS20", 1, K::Tempo, 0, 20, 4},
        {"YQ14", 1, K::Preset, 0, 14, 4},
        {"JP99", 1, K::Rhythm, 0, 99, 4},
        {"JP", 1, K::Rhythm, 0, -1, 2},
        // Not tokens: the highest register's last two notes, chord codes, lower case, a line
        // break, a single character left at the end, a position past the end.
        {"MA8", 1, K::Invalid, 0, 8, 3},
        {"MB", 1, K::Invalid, 0, -1, 2},
        {"CL", 1, K::Invalid, 0, -1, 2},
        {"kc8", 1, K::Invalid, 0, 8, 3},
        {"KC8\r\nKD", 4, K::Invalid, 0, -1, 5},
        {"KC8K", 4, K::Invalid, 0, -1, 4},
        {"KC", 3, K::Invalid, 0, -1, 3},
        {"KC", 0, K::Invalid, 0, -1, 0},
        {"", 1, K::Invalid, 0, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.pos));
        const ScoreToken t = readToken(c.text, c.pos);
        EXPECT_EQ(t.kind, c.kind);
        if (c.kind == K::Note) {
            EXPECT_EQ(t.semitone, c.semitone);
        }
        EXPECT_EQ(t.count, c.count);
        EXPECT_EQ(t.last, c.last);
    }
}

TEST(ScoreText, EveryCountTheWriterWritesReadsBackAsThatCount) {
    for (int count = 0; count <= kMaxCount; ++count) {
        const std::string text = "KC" + countedCode(count, "KD") + countedCode(count, kRestCode) +
                                 countedCode(count, kStopCode);
        SCOPED_TRACE(text);
        int pos = 1;
        for (TokenKind kind : {K::Note, K::Note, K::Rest, K::Stop}) {
            const ScoreToken t = readToken(text, pos);
            EXPECT_EQ(t.kind, kind);
            EXPECT_EQ(t.count, kind == K::Stop ? -1 : count);
            pos = t.last + 1;
        }
        EXPECT_EQ(pos, int(text.size()) + 1);
    }
}

TEST(ScoreText, UpperCasingTouchesOnlyAsciiLetters) {
    EXPECT_EQ(scoreUpperCase("kc8Kd\r\nxz"), "KC8KD\r\nXZ");
    // UTF-8 and GBK bytes are kept as they are.
    const std::string bytes = "yd\xe4\xb9\x90\xc0\xd6\xff\x80z";
    EXPECT_EQ(scoreUpperCase(bytes), "YD\xe4\xb9\x90\xc0\xd6\xff\x80Z");
}

}  // namespace
}  // namespace lumor::test
