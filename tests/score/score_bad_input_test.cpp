// Scores of any bytes at all end in the score error: never a crash, never a hang.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "score/performance.h"
#include "support/form_fixture.h"

namespace lumor::test {
namespace {

constexpr int kTick = 107;
constexpr std::size_t kMegabyte = 1 << 20;

// Bytes from a fixed seed; the generator's raw output is the same on every platform.
std::string randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string out(n, '\0');
    for (char& c : out) c = char(gen() & 0xFF);
    return out;
}

std::string repeat(std::string_view piece, std::size_t totalBytes) {
    std::string out;
    out.reserve(totalBytes + piece.size());
    while (out.size() < totalBytes) out += piece;
    return out;
}

TEST(ScoreBadInput, AnyBytesEndInTheScoreError) {
    std::string everyByte;
    for (int b = 0; b < 256; ++b) everyByte += char(b);
    struct Case {
        const char* what;
        std::string score;
        int ticksToError;  // ticks of the notes before the bad text
    };
    const Case cases[] = {
        {"every byte value", everyByte, 0},
        {"NUL after a note", std::string("KC8\0KD8", 7), 8},
        {"random binary", randomBytes(4096, 7), 0},
        {"a random megabyte after a note", "KC8" + randomBytes(kMegabyte, 11), 8},
        // "乐谱" in GBK, and the same in UTF-8, alone and after a note.
        {"GBK", "\xc0\xd6\xc6\xd7", 0},
        {"GBK after a note", "KC8\xc0\xd6\xc6\xd7KD8", 8},
        {"UTF-8", "\xe4\xb9\x90\xe8\xb0\xb1", 0},
        {"UTF-8 after a note", "KC8\xe4\xb9\x90KD8", 8},
        {"a byte-order mark", "\xef\xbb\xbfKC8", 0},
        {"a letter and a lead byte", "K\xe4\xb9\x90", 0},
        {"a long line of prose", repeat("Twinkle twinkle little star ", 100000), 0},
        {"a megabyte of lower-case prose", repeat("how i wonder what you are ", kMegabyte), 0},
        // Directives cost no time: a megabyte of them is read in one step, then the error.
        {"a megabyte of directives", repeat("VS7YD2YQ0", kMegabyte) + "?", 0},
        {"a megabyte of digits", std::string(kMegabyte, '9'), 0},
        {"a megabyte of digits after a note", "KC" + std::string(kMegabyte, '9'), 99},
        {"digits and letters", "KC12345678901234567890KD", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LiveFixture f;
        PerformancePart& p = f.form.performance;
        p.Text3.setText(c.score);
        p.Check10.userClick();
        f.wait(c.ticksToError * kTick);
        ASSERT_EQ(f.dialogs.boxes.size(), 1u);
        EXPECT_EQ(f.dialogs.boxes[0].text, "乐谱中出现错误，请修改！");
        EXPECT_EQ(p.state(), PerformanceState::Ended);
        EXPECT_FALSE(p.Timer3.enabled());
        EXPECT_GE(p.ReadPos, 1);
        EXPECT_LE(p.ReadPos, int(p.ScoreText.size()));
        // Nothing more happens after it.
        f.takeSent();
        f.wait(20 * kTick);
        EXPECT_TRUE(f.takeSent().empty());
        EXPECT_EQ(f.dialogs.boxes.size(), 1u);
    }
}

}  // namespace
}  // namespace lumor::test
