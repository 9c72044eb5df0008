/*
 * Plays keys on a form in virtual time and reads the score text that this writes. A press appends
 * the ticks passed since the note before, then its own code, so a note's length stands after it
 * and is known only when the next one comes. Timer1 counts these ticks, and when nothing is played
 * for long enough it closes the take with a stop and switches itself off.
 */
#include <gtest/gtest.h>

#include "core/note_codes.h"
#include "support/form_fixture.h"

namespace lumor::test {
namespace {

using Msgs = std::vector<std::uint32_t>;
// Milliseconds of one tick at tempo 70: 60000 / 70 / 8 is 107.1.
constexpr int kTick = 107;

// Odd counts go up by one, as 15 to 16, but 99 stays 99, the largest count.
TEST(LiveWriter, WritesEachNoteAfterTheLengthOfTheOneBefore) {
    // Idle ticks before each press, and the count that is written: rounded up to even.
    const std::pair<int, const char*> cases[] = {
        {1, "2KD"}, {2, "2KE"}, {3, "4KF"}, {8, "8KG"}, {15, "16KA"}, {98, "98KB"}, {99, "99KC"}};
    const int keys[] = {72, 74, 75, 76, 186, 222, 71};
    LiveFixture f;
    f.press(71);
    std::string expected = "KC";  // an empty box takes the bare code
    for (size_t i = 0; i < std::size(cases); ++i) {
        f.wait(cases[i].first * kTick);
        f.press(keys[i]);
        expected += cases[i].second;
        EXPECT_EQ(f.score(), expected) << cases[i].first << " ticks";
    }
    // Two presses within one tick write the same count.
    f.wait(3 * kTick);
    // Three idle ticks are written as 4, and the second press gets that 4 again, not 0.
    f.press(71);
    f.press(72);
    EXPECT_EQ(f.score(), expected + "4KC4KD");
}

TEST(LiveWriter, NinetyNineIdleTicksCloseTheTake) {
    LiveFixture f;
    auto& s = f.form.s;
    f.press(71);
    // Note 5 above the key base 36 gives the 41 in the note-offs below.
    s.SoundingNote = 5;
    // After 99 ticks the take is still open; the next one closes it.
    f.wait(99 * kTick);
    EXPECT_EQ(f.score(), "KC");
    EXPECT_TRUE(f.form.live.Timer1.enabled());
    f.takeSent();
    f.wait(kTick);
    EXPECT_EQ(f.score(), "KC99TZ");
    EXPECT_EQ(f.form.scoreBackup, "KC99TZ");
    EXPECT_FALSE(f.form.live.Timer1.enabled());
    // The performance's last note on the melody voices, then the chord voices.
    Msgs expected{msg(0x80, 41, 0), msg(0x81, 41, 0), msg(0x82, 41, 0)};
    for (int n = 0; n < 64; ++n)
        for (int ch = 3; ch <= 5; ++ch) expected.push_back(msg(0x80 + ch, 36 + n, 0));
    EXPECT_EQ(f.takeSent(), expected);
    // The count stays at 99, and with the clock off no second stop follows.
    EXPECT_EQ(f.form.live.writer.idleTicks, 99);
    f.wait(10 * kTick);
    EXPECT_EQ(f.score(), "KC99TZ");
}

TEST(LiveWriter, APitchItCannotWriteKeepsTheTakeGoingAndItsTimeStaysWithTheNoteBefore) {
    LiveFixture f;
    f.press(71);
    f.wait(50 * kTick);
    f.form.live.playPitch(1, 0, 100);  // a sharp from a MIDI keyboard
    f.wait(60 * kTick);
    EXPECT_TRUE(f.form.live.Timer1.enabled()) << "something was played 60 ticks ago";
    EXPECT_EQ(f.score(), "KC");
    f.press(72);
    EXPECT_EQ(f.score(), "KC99KD") << "110 ticks since KC, held at the largest count";
    f.wait(50 * kTick);
    f.form.live.playPitch(1, 0, 100);
    // KD is 149 ticks old by now, but the sharp only 99, so the take is still open.
    f.wait(99 * kTick);
    EXPECT_EQ(f.score(), "KC99KD");
    f.wait(kTick);
    EXPECT_EQ(f.score(), "KC99KD99TZ") << "99 quiet ticks after the sharp end the take";
}

TEST(LiveWriter, SpaceAfterTheTimeoutWritesOneStop) {
    LiveFixture f;
    f.press(71);
    f.wait(100 * kTick);
    ASSERT_EQ(f.score(), "KC99TZ");
    // The idle count is still 99 after the timeout, so the space's stop carries it too.
    f.press(32);
    EXPECT_EQ(f.score(), "KC99TZ99TZ");
}

TEST(LiveWriter, TimeoutWithAnEmptyBoxOnlyStopsTheClock) {
    LiveFixture f;
    f.form.live.Check1.userClick();  // release-mutes: notes are not written
    f.press(71);
    f.wait(100 * kTick);
    EXPECT_EQ(f.score(), "");
    EXPECT_FALSE(f.form.live.Timer1.enabled());
}

TEST(LiveWriter, SynchronisedStartCountsItsFirstTick) {
    for (const bool sync : {false, true}) {
        LiveFixture f;
        if (sync) f.form.rhythm.Check5.userClick();
        f.press(71);
        f.wait(2 * kTick);
        f.press(72);
        // Two ticks give 2; with the first tick counted they are 3, written as 4.
        EXPECT_EQ(f.score(), sync ? "KC4KD" : "KC2KD");
    }
}

TEST(LiveWriter, AppendsAtTheEndThroughTheBoxsChange) {
    LiveFixture f;
    TextBox& box = f.form.performance.Text3;
    int changes = 0;
    box.onChange = [&changes] { ++changes; };
    box.setText("注意");
    // The caret at the front must not decide where the note goes.
    box.selStart = 0;
    f.press(71);
    f.wait(4 * kTick);
    f.press(vk::Back);
    // A box that holds text already gives its first note a count, here 0.
    EXPECT_EQ(box.text, "注意0KC4XZ");
    // One change from setText and one from each key.
    EXPECT_EQ(changes, 3);
    // 2 + 6 characters; in UTF-8 bytes it would be 12.
    EXPECT_EQ(box.selStart, 8);  // characters, not bytes
    EXPECT_EQ(box.selLength, 0);
}

}  // namespace
}  // namespace lumor::test
