/*
 * Plays whole rhythms through RhythmFixture on a clock that the tests move forward themselves, and
 * checks the MIDI messages and their times against sums of kTick and kStep. A typical test opens a
 * pattern, empties the message log with takeSent, starts the rhythm at t0, waits, and reads the
 * log back as drum hits or raw messages. One tick passes before row 0, so step n sounds at t0 +
 * kTick + n * kStep. Reading the log takes the messages out of it, so a later expectation sees
 * just what was sent since the last read.
 */
#include <gtest/gtest.h>

#include "core/instruments.h"
#include "support/rhythm_fixture.h"

namespace lumor::test {
namespace {

// 60000 / (70 * 8) is 107.1, kept as 107; the same sum for tempo 100 gives the 75 ms that the
// tempo test expects.
constexpr int kTick = 107;        // tempo 70
constexpr int kStep = 4 * kTick;  // a step is four ticks: 428 ms

// The ms of each drum hit of one note.
std::vector<long long> timesOf(const std::vector<Hit>& hits, int note) {
    std::vector<long long> out;
    for (const Hit& h : hits)
        if (h.note == note) out.push_back(h.ms);
    return out;
}

// The messages of one moment.
std::vector<std::uint32_t> sentAt(const std::vector<TimedMidi>& sent, long long ms) {
    std::vector<std::uint32_t> out;
    // t counts microseconds and the division drops the remainder, so a message at 107999 still
    // belongs to ms 107.
    for (const TimedMidi& m : sent)
        if (m.t / 1000 == ms) out.push_back(m.msg);
    return out;
}

// HX1K: note-offs for KeyBase + 0..63 on channels 3, 4, 5.
std::vector<std::uint32_t> chordRelease(int keyBase) {
    std::vector<std::uint32_t> out;
    // 64 notes on three channels make 192 messages, with the channel changing fastest. The tests
    // compare whole sequences, so this nesting has to match the order of sending.
    for (int n = 0; n < 64; ++n)
        for (int ch = 3; ch <= 5; ++ch) out.push_back(msg(0x80 + ch, keyBase + n, 0));
    return out;
}

bool endsWith(const std::vector<std::uint32_t>& all, const std::vector<std::uint32_t>& tail) {
    // The size test has to come first: with a tail longer than the log, all.end() minus its length
    // would point before the beginning.
    return all.size() >= tail.size() &&
           std::equal(tail.begin(), tail.end(), all.end() - long(tail.size()));
}

TEST(RhythmToggle, SoundsRowZeroOneTickAfterThePressAndRowOneFourTicksLater) {
    RhythmFixture f;
    auto& r = f.rhythm();
    f.open(patternOf(5, 0, 1, 3, 7, "*", "-*"));
    auto& s = f.form.s;
    // Leftover values in every counter, so that the zeros and the 1 expected below can only come
    // from the start itself.
    s.drumStep = 9;
    s.chordStep = 5;
    s.chordBar = 3;
    s.BeatTick = 17;
    s.TickInEvent = 4;
    f.form.live.SFYXYZ.enabled = false;
    // Drops what opening the pattern sent, so that the log begins with the start of the rhythm.
    f.takeSent();

    const long long t0 = f.startRhythm();
    EXPECT_EQ(r.BzQd.caption, "停止");
    EXPECT_TRUE(r.BZDS.enabled());
    EXPECT_EQ(r.BZDS.interval(), kTick);
    EXPECT_TRUE(f.form.live.SFYXYZ.enabled);
    EXPECT_EQ(s.drumStep, 0);
    EXPECT_EQ(s.chordStep, 0);
    EXPECT_EQ(s.chordBar, 1);
    EXPECT_EQ(s.BeatTick, 0);
    EXPECT_EQ(s.TickInEvent, 0);
    f.wait(kTick + kStep);
    // One tick and then one step: note 36 at t0 + 107 and note 38 at t0 + 535. Position 5 of the
    // volume list gives the velocity 100.
    EXPECT_EQ(f.drumHits(),
              (std::vector<Hit>{{t0 + kTick, 9, 36, 100}, {t0 + kTick + kStep, 9, 38, 100}}));

    // Released: the timer stops, the chords are let go, nothing more is heard.
    f.wait(kTick);
    // The click comes at t0 + 642, between the steps due at 535 and 963, so no step mixes its
    // messages with the releases expected below.
    r.BzQd.userClick();
    EXPECT_EQ(r.BzQd.caption, "启动");
    EXPECT_FALSE(r.BZDS.enabled());
    EXPECT_EQ(f.takeSent(), chordRelease(s.KeyBase));
    f.wait(20 * kStep);
    EXPECT_TRUE(f.takeSent().empty());
}

TEST(RhythmToggle, KeypadPlusAndMinusPressAndReleaseItWithoutSynchronisation) {
    RhythmFixture f;
    f.open(patternOf(5, 0, 1, 3, 7, "*"));
    f.takeSent();
    // now() is in microseconds. It is read before the key press because the first step is due one
    // tick after the press.
    const long long t0 = f.clock.now() / 1000;
    f.press(vk::Add);
    EXPECT_EQ(f.rhythm().BzQd.caption, "停止");
    f.wait(kTick);
    EXPECT_EQ(f.drumHits(), (std::vector<Hit>{{t0 + kTick, 9, 36, 100}}));
    // Plus again changes nothing: the rhythm runs on from where it is.
    f.press(vk::Add);
    f.wait(16 * kStep);
    // Row 0 comes round again after 16 steps. Had the second Plus restarted the rhythm, row 0
    // would have sounded at t0 + 214 instead.
    EXPECT_EQ(timesOf(f.drumHits(), 36), std::vector<long long>{t0 + kTick + 16 * kStep});
    f.press(vk::Subtract);
    EXPECT_EQ(f.rhythm().BzQd.caption, "启动");
    EXPECT_FALSE(f.rhythm().BZDS.enabled());
    EXPECT_TRUE(endsWith(f.takeSent(), chordRelease(f.form.s.KeyBase)));
}

TEST(RhythmTimer, ACycleLastsItsStepsTimesFourTicks) {
    // 16 steps at tempo 70: 6848 ms; 2/4 the same; 3/4 wraps after step 11.
    const std::pair<int, long long> cases[] = {{0, 6848}, {2, 6848}, {1, 5136}};
    for (auto [meter, cycle] : cases) {
        RhythmFixture f;
        SCOPED_TRACE(meter);
        f.open(patternOf(5, meter, 1, 3, 7, "*", "", "*******************"));
        f.takeSent();
        const long long t0 = f.startRhythm();
        // The wait ends one tick before row 0 would sound a fourth time, which leaves exactly
        // three hits.
        f.wait(int(3 * cycle));
        const auto hits = f.drumHits();
        EXPECT_EQ(timesOf(hits, 36),
                  (std::vector<long long>{t0 + kTick, t0 + kTick + cycle, t0 + kTick + 2 * cycle}));
        // Track C has every box ticked: it sounds on every step the meter plays.
        EXPECT_EQ(timesOf(hits, 42).size(), size_t(3 * cycle / kStep));
    }
}

TEST(RhythmTimer, SwitchingToThreeFourWrapsAfterElevenAndARowAlreadyPastItSoundsOnce) {
    RhythmFixture f;
    auto& r = f.rhythm();
    f.open(patternOf(5, 0, 1, 3, 7, "*", "------------**"));
    f.takeSent();
    const long long t0 = f.startRhythm();
    f.wait(kTick + 12 * kStep);  // rows 0..12 played, row 13 next
    const auto before = f.drumHits();
    EXPECT_EQ(timesOf(before, 38), std::vector<long long>{t0 + kTick + 12 * kStep});
    EXPECT_EQ(f.form.s.drumStep, 13);

    r.Option1[1].userClick();
    EXPECT_EQ(f.form.s.lastDrumStep, 11);
    for (int i = 12; i <= 15; ++i) EXPECT_FALSE(r.BZB[i].visible);
    // This covers steps 13 to 48: row 13 sounds once at step 13, then row 0 falls on 14, 26 and
    // 38. The next row 0, at step 50, is outside the wait.
    f.wait(3 * 12 * kStep);
    const auto after = f.drumHits();
    EXPECT_EQ(timesOf(after, 38), std::vector<long long>{t0 + kTick + 13 * kStep});
    const long long first = t0 + kTick + 14 * kStep;
    EXPECT_EQ(timesOf(after, 36),
              (std::vector<long long>{first, first + 12 * kStep, first + 24 * kStep}));

    // Back in 4/4 the boxes come back and rows 12..15 play again.
    r.Option1[0].userClick();
    EXPECT_EQ(f.form.s.lastDrumStep, 15);
    for (int i = 12; i <= 15; ++i) EXPECT_TRUE(r.BZB[i].visible);
    f.wait(2 * 16 * kStep);
    // The switch back comes with row 11 next, at step 49. Rows 12 and 13 then follow at steps 50
    // and 51 and again at 66 and 67, all within the 32 steps waited.
    EXPECT_EQ(timesOf(f.drumHits(), 38).size(), 4u);
}

TEST(RhythmTimer, ATempoChangeWhileRunningChangesTheStepLength) {
    RhythmFixture f;
    f.open(patternOf(5, 0, 1, 3, 7, "****************"));
    f.takeSent();
    f.startRhythm();
    f.wait(kTick + 3 * kStep);
    auto times = timesOf(f.drumHits(), 36);
    ASSERT_EQ(times.size(), 4u);
    EXPECT_EQ(times[3] - times[2], kStep);

    f.form.performance.SD.choose(12);  // tempo 100: 75 ms a tick
    ASSERT_EQ(f.form.s.TickMs, 75);
    f.wait(10 * 300);
    times = timesOf(f.drumHits(), 36);
    // The log was emptied before the tempo changed, so the gaps below lie between hits played
    // after the change. The minimum size keeps the loop from passing on an almost empty list.
    ASSERT_GE(times.size(), 5u);
    for (size_t i = 1; i < times.size(); ++i) EXPECT_EQ(times[i] - times[i - 1], 300) << i;
}

TEST(RhythmPanel, ChoosingADrumChangesRowsZeroToFifteenEvenInThreeFour) {
    RhythmFixture f;
    auto& r = f.rhythm();
    auto& t = f.form.s.drumStepTable;
    r.Option1[1].userClick();
    // The volume list rises in tens: position 2 is 70, 5 is 100 and 7 is 120.
    r.VsbVol.choose(2);  // "70"
    r.LblInst[1].choose(41);
    for (int row = 0; row < 16; ++row) {
        EXPECT_EQ(t.at(row, 1).note, 76) << row;
        EXPECT_EQ(t.at(row, 1).message, drumMessage(76, 70)) << row;
    }
    // Row 16 lies beyond the sixteen rows that choosing a drum fills.
    EXPECT_EQ(t.at(16, 1).message, 0);
    EXPECT_EQ(t.at(0, 0).message, 0);  // track A has no drum yet

    // The volume reaches the rows the meter plays.
    r.VsbVol.choose(7);  // "120"
    for (int row = 0; row < 12; ++row) {
        EXPECT_EQ(t.at(row, 1).velocity, 120) << row;
        EXPECT_EQ(t.at(row, 1).message, drumMessage(76, 120)) << row;
    }
    // In 3/4 the last row played is 11, so row 12 keeps the message built with the earlier
    // velocity 70.
    EXPECT_EQ(t.at(12, 1).message, drumMessage(76, 70));
}

TEST(RhythmPanel, ATypedVolumeIsReadAsANumberAndHeldToTheMidiRange) {
    // 95.5 is rounded to 96, values outside 0..127 are held to the nearer end, text that is no
    // number counts as 0, and blanks around a number are ignored.
    const std::pair<const char*, int> cases[] = {{"64", 64}, {"95.5", 96}, {"300", 127},
                                                 {"-20", 0}, {"abc", 0},   {" 80 ", 80}};
    RhythmFixture f;
    auto& r = f.rhythm();
    r.LblInst[0].choose(1);
    for (auto [text, velocity] : cases) {
        r.VsbVol.type(text);
        // No box of row 3 is ticked; the slot's velocity and message follow the volume all the
        // same.
        const DrumSlot& slot = f.form.s.drumStepTable.at(3, 0);
        EXPECT_EQ(slot.velocity, velocity) << text;
        EXPECT_EQ(slot.message, drumMessage(36, velocity)) << text;
    }
}

TEST(RhythmPanel, ABoxTickedWhileTheRhythmRunsIsHeardOnTheNextPass) {
    RhythmFixture f;
    auto& r = f.rhythm();
    f.open(patternOf(5, 0, 1, 3, 7, "*"));
    f.takeSent();
    const long long t0 = f.startRhythm();
    f.wait(kTick + 4 * kStep);  // rows 0..4 played
    f.takeSent();
    r.BZB[2].userClick();
    r.BZA[0].userClick();  // off from the next pass on
    // These are steps 5 to 36. Row 0 would have sounded at 16 and 32, and row 2 does at 18 and 34.
    f.wait(2 * 16 * kStep);
    const auto hits = f.drumHits();
    EXPECT_TRUE(timesOf(hits, 36).empty());
    EXPECT_EQ(timesOf(hits, 38),
              (std::vector<long long>{t0 + kTick + 18 * kStep, t0 + kTick + 34 * kStep}));
}

TEST(RhythmPanel, ABoxOfATrackWithoutADrumSendsNothing) {
    RhythmFixture f;
    auto& r = f.rhythm();
    r.BZA[0].userClick();
    // In the on field, -1 means ticked and 0 means not ticked. The tick is stored even though the
    // track has no drum to play.
    EXPECT_EQ(f.form.s.drumStepTable.at(0, 0).on, -1);
    f.startRhythm();
    f.wait(2 * kStep);
    EXPECT_TRUE(f.drumHits().empty());
    EXPECT_TRUE(f.dialogs.boxes.empty());
}

TEST(RhythmSteps, AFailedSendIsReportedOncePerStep) {
    RhythmFixture f;
    f.open(patternOf(5, 0, 1, 3, 7, "**", "**", "**"));
    // The chord voices silent, so that only the drums send.
    for (ListBox* voice : {&f.form.voices.Combo1, &f.form.voices.Combo2, &f.form.voices.Combo3})
        voice->choose(0);
    f.midiBackend.failSends = 7;
    f.startRhythm();
    f.wait(kTick + kStep);
    // Two rows of three drums give six failing sends but just two boxes, one for each step. It is
    // an ASSERT because the next line reads boxes[0].
    ASSERT_EQ(f.dialogs.boxes.size(), 2u);
    EXPECT_EQ(f.dialogs.boxes[0].text, f.midiBackend.errorText(7));
    f.wait(kStep);  // row 2 is silent: nothing to report
    EXPECT_EQ(f.dialogs.boxes.size(), 2u);
}

TEST(RhythmSteps, ABarOfChordStepsEndsWithTheChordsReleasedAndTheOrderWraps) {
    RhythmFixture f;
    auto& s = f.form.s;
    f.open(patternOf(5, 0, 1, 3, 7, "*"));
    f.takeSent();
    const long long t0 = f.startRhythm();
    const int bars = s.chordBarCount;
    ASSERT_GT(bars, 0);
    std::vector<int> barsSeen;
    for (int step = 1; step <= bars * s.stepsPerBar; ++step) {
        f.wait(step == 1 ? kTick : kStep);
        const auto sent = f.takeTimed();
        const long long now = t0 + kTick + (step - 1) * kStep;
        const bool barEnds = step % s.stepsPerBar == 0;
        // Comparing with barEnds checks both directions: the releases close the last step of a bar
        // and must not close any other step.
        EXPECT_EQ(endsWith(sentAt(sent, now), chordRelease(s.KeyBase)), barEnds) << step;
        if (barEnds) barsSeen.push_back(s.chordBar);
    }
    std::vector<int> expected;
    // chordBar has already moved on when it is read at the end of a bar, so an order of three bars
    // is seen as 2, 3, 1.
    for (int b = 2; b <= bars; ++b) expected.push_back(b);
    expected.push_back(1);
    EXPECT_EQ(barsSeen, expected);
    EXPECT_EQ(s.chordStep, 0);
}

TEST(RhythmSteps, AChordStepPastAShortenedOrderStartsItAgain) {
    RhythmFixture f;
    auto& s = f.form.s;
    f.startRhythm();
    f.wait(kTick);
    // Puts the position outside the order, as if the order had become shorter while it played. The
    // step that finds it there has to leave it at 0.
    s.chordStep = s.chordStepCount + 5;
    f.wait(kStep);
    EXPECT_EQ(s.chordStep, 0);
}

TEST(RhythmSync, StepsFallOnTheirClocksBeatTicks) {
    // The rhythm timer steps on 0, 4, 8 … of its 32-tick cycle.
    {
        RhythmFixture f;
        f.open(patternOf(5, 0, 1, 3, 7, "****************"));
        BeatLog log(f.form.s);
        f.ports.log = &log;
        f.startRhythm();
        f.wait(kTick + 11 * kStep);
        std::vector<int> expected;
        // This groups as (4 * i) % 32, so the ninth step, i = 8, is back at 0.
        for (int i = 0; i < 12; ++i) expected.push_back(4 * i % 32);
        EXPECT_EQ(log.beats, expected);
        // log is declared after f and is destroyed before it, so the fixture must not keep a
        // pointer to it beyond this block.
        f.ports.log = nullptr;
    }
    // The live clock, synchronised, on 1, 5, 9 … (it ends the take after 99 idle ticks).
    {
        RhythmFixture f;
        f.open(patternOf(5, 0, 1, 3, 7, "****************"));
        // Shift switches synchronisation on, which the next line confirms through Check5.
        f.press(vk::Shift, kShift);
        ASSERT_EQ(f.rhythm().Check5.value, 1);
        BeatLog log(f.form.s);
        f.ports.log = &log;
        f.press(vk::Add);
        f.wait(20 * kStep);
        std::vector<int> expected;
        // 20 steps run from tick 1 to tick 77 and so stay below the 99 idle ticks that would end
        // the take.
        for (int i = 0; i < 20; ++i) expected.push_back(1 + 4 * i);
        EXPECT_EQ(log.beats, expected);
        // With synchronisation on, the live clock drives the steps, so the rhythm's own timer has
        // to stay off.
        EXPECT_FALSE(f.rhythm().BZDS.enabled());
        f.ports.log = nullptr;
    }
}

}  // namespace
}  // namespace lumor::test
