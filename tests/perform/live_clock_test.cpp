/*
 * Checks the live clock by driving a LiveFixture with key presses and simulated time, then
 * comparing counters, displays and sent MIDI messages. A note press or keypad plus starts Timer1,
 * whose ticks advance BeatTick and the tick display, and a changed display text in turn runs the
 * tick routine. Several tests first put odd values into the step counters, so that a reset shows.
 * takeSent() empties the record of messages, so a call whose result is dropped marks where the
 * next check begins.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/note_codes.h"
#include "support/form_fixture.h"

namespace lumor::test {
namespace {

using Msgs = std::vector<std::uint32_t>;
constexpr int kG = 71, kH = 72;

// The status is the lowest byte of a message: high nibble 8 is a note-off, the low nibble the
// channel. Channels 3 to 5 are the chord voices.
size_t chordReleases(const Msgs& sent) {
    size_t n = 0;
    for (auto m : sent)
        if ((m & 0xF0) == 0x80 && (m & 0x0F) >= 3 && (m & 0x0F) <= 5) ++n;
    return n;
}

TEST(LiveClock, TicksCountTheBeatAndWrapAfter191) {
    LiveFixture f;
    auto& s = f.form.s;
    EXPECT_EQ(f.live().Timer1.interval(), 107);
    f.press(kG);
    // Set after the press, which has started the clock, so that two ticks reach the wrap.
    s.BeatTick = 190;
    // One short of the interval of 107: no tick may have happened yet.
    f.wait(106);
    EXPECT_EQ(s.BeatTick, 190);
    f.wait(1);
    EXPECT_EQ(s.BeatTick, 191);
    EXPECT_EQ(f.live().Text9.text, "191");
    // The beat has 192 values, 0 to 191, so the tick after 191 gives 0.
    f.wait(107);
    EXPECT_EQ(s.BeatTick, 0);
    EXPECT_EQ(f.live().Text9.text, "0");
    f.wait(107);
    EXPECT_EQ(s.BeatTick, 1);
}

TEST(LiveClock, ReleasesTheChordVoicesWhereTheBeatMeetsTheBarLength) {
    struct Case {
        int lastDrumStep, start, releaseAfterTicks;
    };
    // With a last step of 15, the tick from 14 to 15 releases nothing and the one from 15 to 16
    // does; with 11 it is the tick from 11 to 12. The third case shows that the tick leaving 0
    // releases too.
    for (const Case c : {Case{15, 14, 2}, Case{11, 10, 2}, Case{15, 0, 1}}) {
        LiveFixture f;
        f.form.s.lastDrumStep = c.lastDrumStep;
        f.press(kG);
        f.form.s.BeatTick = c.start;
        f.takeSent();
        for (int t = 1; t <= c.releaseAfterTicks; ++t) {
            f.wait(107);
            // 192 is one full sweep, 64 notes on three channels; the earlier ticks must release
            // nothing at all.
            EXPECT_EQ(chordReleases(f.takeSent()), t == c.releaseAfterTicks ? 192u : 0u)
                << c.lastDrumStep << " from " << c.start << " tick " << t;
        }
    }
}

TEST(LiveClock, ANewValueInTheTickDisplayRunsTheTickRoutineOnce) {
    LiveFixture f;
    auto& w = f.live().writer;
    f.live().Text9.setText("0");  // unchanged: nothing runs
    EXPECT_EQ(w.idleTicks, 0);
    f.live().Text9.setText("7");
    EXPECT_EQ(w.idleTicks, 1);
    // The count runs one ahead of the ticks, which is why a note held for one tick is written with
    // a 2.
    EXPECT_EQ(w.currentCount, 2);
}

TEST(LiveClock, KeypadPlusAndMinusDriveTheClockOrTheRhythm) {
    LiveFixture f;
    auto& s = f.form.s;
    auto& bzqd = f.form.rhythm.BzQd;
    // Without synchronisation the rhythm toggle follows the keys.
    f.press(vk::Add);
    EXPECT_EQ(bzqd.value, 1);
    EXPECT_FALSE(f.live().Timer1.enabled());
    f.press(vk::Subtract);
    EXPECT_EQ(bzqd.value, 0);
    // With it the live clock does, from fresh counters.
    f.form.rhythm.Check5.userClick();
    s.drumStep = 4;
    s.chordStep = 6;
    s.TickInEvent = 3;
    s.chordBar = 2;
    f.press(vk::Add);
    EXPECT_TRUE(f.live().Timer1.enabled());
    EXPECT_EQ(bzqd.value, 0);
    EXPECT_EQ(s.drumStep, 0);
    EXPECT_EQ(s.chordStep, 0);
    EXPECT_EQ(s.TickInEvent, 0);
    // The bar counter starts from 1, unlike the other counters, which go back to 0.
    EXPECT_EQ(s.chordBar, 1);
    s.drumStep = 4;
    f.press(vk::Subtract);
    EXPECT_FALSE(f.live().Timer1.enabled());
    EXPECT_EQ(s.drumStep, 0);
}

TEST(LiveClock, FirstNoteOfASynchronisedTakeStartsTheDrums) {
    LiveFixture f;
    auto& s = f.form.s;
    // Step 0 of the table, the one a fresh start plays first.
    DrumSlot& kick = s.drumStepTable.at(0, 0);
    kick.on = -1;
    kick.message = drumMessage(36, 100);
    f.form.rhythm.Check5.userClick();
    s.chordBar = 2;
    f.down(kG);
    const Msgs sent = f.takeSent();
    // The drums after the melody's note-ons, then the chord voices' first step.
    const auto drum = std::find(sent.begin(), sent.end(), msg(0x99, 36, 100));
    // Must stop the test here: the loops below step past `drum`, which is undefined at the end of
    // the vector.
    ASSERT_NE(drum, sent.end());
    for (auto m = sent.begin(); m != drum; ++m) EXPECT_LE(channelOf(*m), 2) << *m;
    // Makes sure that chord messages follow, as the loop below would pass on an empty range.
    ASSERT_NE(drum + 1, sent.end());
    for (auto m = drum + 1; m != sent.end(); ++m) EXPECT_GE(channelOf(*m), 3) << *m;
    // No time has passed: the note itself ran the first step, moving these counters from 0 to 1.
    EXPECT_EQ(s.BeatTick, 1);
    EXPECT_EQ(s.drumStep, 1);
    EXPECT_EQ(s.chordStep, 1);
    EXPECT_EQ(s.chordBar, 1);
    EXPECT_EQ(f.live().writer.idleTicks, 1);
    EXPECT_TRUE(f.live().Timer1.enabled());
    // While the clock runs, a note starts nothing more.
    s.drumStep = 0;
    f.down(kH);
    for (auto m : f.takeSent()) EXPECT_NE(m & 0xFF, 0x99u);
}

TEST(LiveClock, FocusEnablesTheKeysAndClickGivesTheFocusBack) {
    LiveFixture f;
    auto& s = f.form.s;
    auto& mouse = f.form.mouse;
    ASSERT_EQ(f.form.controls.focused(), &f.live().SFYXYZ);
    EXPECT_TRUE(mouse.Picture1[0].enabled);
    EXPECT_TRUE(mouse.Label1.visible);
    f.down(kG);  // held when the focus leaves
    f.form.controls.setFocus(&f.form.performance.Text3);
    EXPECT_FALSE(mouse.Picture1[0].enabled);
    EXPECT_FALSE(mouse.Picture1[64].enabled);
    EXPECT_FALSE(mouse.Label1.visible);

    // Values other than the starting ones, to show that the click resets the counters.
    s.drumStep = 3;
    s.chordStep = 5;
    s.TickInEvent = 2;
    s.chordBar = 2;
    f.live().SFYXYZ.enabled = false;
    f.live().SFYXYZ.userClick();
    EXPECT_TRUE(f.live().SFYXYZ.enabled);
    EXPECT_EQ(f.form.shell.FJWZ.caption, "现在允许演奏。。。");
    EXPECT_EQ(f.form.controls.focused(), &f.live().SFYXYZ);
    EXPECT_TRUE(mouse.Picture1[0].enabled);
    EXPECT_TRUE(mouse.Label1.visible);
    EXPECT_EQ(s.drumStep, 0);
    EXPECT_EQ(s.chordStep, 0);
    EXPECT_EQ(s.TickInEvent, 0);
    EXPECT_EQ(s.chordBar, 1);
    // Its key-up went elsewhere: regaining the focus forgets that the key was held.
    EXPECT_FALSE(f.live().keyIsDown[kG]);
    // KC sounds again without a key-up in between, which a key still marked as held would not do.
    f.takeSent();
    f.down(kG);
    EXPECT_FALSE(f.takeSent().empty());
}

}  // namespace
}  // namespace lumor::test
