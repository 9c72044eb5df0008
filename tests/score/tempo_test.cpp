/*
 * Sets the tempo by choosing entries and by typing, then checks the tick period in the shared
 * state and both timers. Expected periods are 7500 / tempo in whole milliseconds, halves going to
 * the even number: 120 gives 62.5, so 62, and 40 gives 187.5, so 188. Each test starts its own
 * form, where 70 is in force until changed.
 */
#include <gtest/gtest.h>

#include "support/form_fixture.h"

namespace lumor::test {
namespace {

struct TempoFixture : FormFixture {
    TempoFixture() { start(); }
    ListBox& sd() { return form.performance.SD; }
    void typeAndLeave(const std::string& text) {
        form.controls.setFocus(&sd());
        sd().type(text);
        form.controls.setFocus(&form.live.SFYXYZ);
    }
    void expectTick(int ms) {
        EXPECT_EQ(form.s.TickMs, ms);
        EXPECT_EQ(form.live.Timer1.interval(), ms);
        EXPECT_EQ(form.rhythm.BZDS.interval(), ms);
    }
};

TEST(Tempo, ChosenTempoSetsTheTickOfEveryClockThatFollowsIt) {
    const std::pair<int, int> cases[] = {{6, 107}, {16, 62}, {0, 188}, {18, 58}, {12, 75}};
    TempoFixture f;
    f.expectTick(107);
    for (auto [position, ms] : cases) {
        // Cleared on each pass, so the check below proves that this choice enabled it again.
        f.form.live.SFYXYZ.enabled = false;
        f.sd().choose(position);
        SCOPED_TRACE(f.sd().text);
        f.expectTick(ms);
        EXPECT_TRUE(f.form.live.SFYXYZ.enabled);
    }
}

TEST(Tempo, TypedTempoTakesEffectOnLeavingTheSelector) {
    // 84.6 expects 88, which fits rounding to 85 first (88.2); 7500 / 84.6 is 88.65 and would
    // round to 89.
    const std::pair<const char*, int> inRange[] = {
        {"140", 54}, {"100", 75}, {"40", 188}, {"84.6", 88}};
    TempoFixture f;
    for (auto [text, ms] : inRange) {
        f.typeAndLeave(text);
        SCOPED_TRACE(text);
        f.expectTick(ms);
        EXPECT_EQ(f.sd().text, text);
    }
}

TEST(Tempo, TypedTempoOutOfRangeGivesWayToTheTempoInForce) {
    const char* outOfRange[] = {"200", "39", "141", "abc", ""};
    TempoFixture f;
    for (const char* text : outOfRange) {
        f.typeAndLeave(text);
        SCOPED_TRACE(text);
        EXPECT_EQ(f.sd().text, "70");
        f.expectTick(107);
    }
    // The restored text is the tempo of the tick, truncated: 7500 / 188 is 39.9.
    f.sd().choose(0);
    f.typeAndLeave("200");
    EXPECT_EQ(f.sd().text, "39");
    f.expectTick(188);
}

TEST(Tempo, RunningClockTakesTheNewTickAtOnce) {
    TempoFixture f;
    f.form.live.SFYXYZ.onKeyDown(71, 0);
    f.wait(50);
    f.sd().choose(16);  // 120: the period restarts at 62 ms
    // On the old 107 ms period the tick would come 57 ms after the change, so 61 quiet ms prove
    // the restart.
    f.wait(61);
    EXPECT_EQ(f.form.s.BeatTick, 0);
    f.wait(1);
    EXPECT_EQ(f.form.s.BeatTick, 1);
}

}  // namespace
}  // namespace lumor::test
