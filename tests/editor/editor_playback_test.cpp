// Editor playback: the bar audition and the whole piece, cell by cell on virtual time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/editor_fixture.h"

namespace lumor::test {
namespace {

constexpr int kSpeed70Ms = 214;  // 15000 / 70, the speed box's start
// Counted from 0; General MIDI's percussion channel.
constexpr int kPercussion = 9;

struct PlaybackFixture : EditorFixture {
    // Melodic row `row` (1..7) or percussion row (8..12, "O" strikes) of bar `bar` as typed.
    void row(int bar, int rowNumber, const std::string& text) {
        // Row numbers count from 1 as on the window, slots from 0. A failed ASSERT in this helper
        // leaves only the helper, and the calling test goes on.
        const int slot = rowNumber - 1;
        if (isMelodicSlot(slot)) {
            ASSERT_TRUE(enterRow(store, bar, slot, text, editor.barLastCell));
            return;
        }
        // Writes one position per character, and anything but 'O' clears the mark; positions
        // behind the text keep what they had.
        for (int p = 0; p < int(text.size()); ++p)
            ASSERT_TRUE(
                markPercussion(store, bar, slot, p, text[size_t(p)] == 'O', editor.barLastCell));
    }
    // Bars 0..last make the piece.
    void piece(int last) { store.lastBar = last; }
    void chooseSpeed(const std::string& text) {
        ListBox& box = editor.DQSUDU;
        const auto it = std::find(box.items.begin(), box.items.end(), text);
        ASSERT_NE(it, box.items.end()) << text;
        box.choose(int(it - box.items.begin()));
    }
    // Ticks ST2 and lets the piece play to its end; what it sent, with the times.
    std::vector<TimedMidi> playPiece() {
        editor.ST2.userClick();
        runOut();
        return takeTimed();
    }
    // Types the bar into the bar number box, sets ST1 and lets the audition end.
    std::vector<TimedMidi> audition(const std::string& bar) {
        // The bar number must be in the box before the click, since the audition starts from what
        // stands there.
        editor.XJZS.setText(bar);
        editor.ST1.userClick();
        runOut();
        return takeTimed();
    }
    // Asks for the interval again at each step, so a speed change during playback is followed. The
    // guard ends the loop if playback never stops: the full store needs kEditorCells ticks and one
    // more to find the end.
    void runOut() {
        for (int guard = 0; editor.YYDS.enabled() && guard < kEditorCells + 2; ++guard)
            wait(editor.YYDS.interval());
    }
    // Divided by 1000 just as the message times are below, so both sides of a comparison have the
    // same unit.
    long long now() const { return clock.now() / 1000; }
};

// The cells sounded: every cell step starts with the vibrato controller on channel 0.
std::vector<long long> cellTimes(const std::vector<TimedMidi>& sent) {
    // Clicking a vibrato box sends this same controller, so such messages must be taken out of the
    // log before cells are counted.
    std::vector<long long> out;
    for (const TimedMidi& m : sent)
        if (kindOf(m.msg) == 0xB0 && channelOf(m.msg) == 0 && data1Of(m.msg) == 1)
            out.push_back(m.t / 1000);
    return out;
}

// The values of one controller on one channel, in order.
std::vector<int> controller(const std::vector<TimedMidi>& sent, int channel, int number) {
    std::vector<int> out;
    for (const TimedMidi& m : sent)
        if (kindOf(m.msg) == 0xB0 && channelOf(m.msg) == channel && data1Of(m.msg) == number)
            out.push_back(data2Of(m.msg));
    return out;
}

std::vector<TimedMidi> onChannel(const std::vector<TimedMidi>& sent, int channel, int kind) {
    std::vector<TimedMidi> out;
    for (const TimedMidi& m : sent)
        if (channelOf(m.msg) == channel && kindOf(m.msg) == kind) out.push_back(m);
    return out;
}

std::vector<TimedMidi> sentAt(const std::vector<TimedMidi>& sent, long long ms) {
    std::vector<TimedMidi> out;
    for (const TimedMidi& m : sent)
        if (m.t / 1000 == ms) out.push_back(m);
    return out;
}

// The note-offs that silence channels 0..6 (KeyBase .. KeyBase + 64 each), in order.
std::vector<std::uint32_t> silence(int keyBase) {
    // 7 channels of 65 notes give 455 messages, one channel after the other; tests compare this
    // order exactly.
    std::vector<std::uint32_t> out;
    for (int ch = 0; ch < 7; ++ch)
        for (int n = 0; n < 65; ++n) out.push_back(msg(0x80 + ch, keyBase + n, 0));
    return out;
}

std::vector<std::uint32_t> words(const std::vector<TimedMidi>& sent) {
    std::vector<std::uint32_t> out;
    for (const TimedMidi& m : sent) out.push_back(m.msg);
    return out;
}

bool endsWith(const std::vector<std::uint32_t>& all, const std::vector<std::uint32_t>& tail) {
    // The size is tested first, because stepping back further than the vector's start would be
    // undefined.
    return all.size() >= tail.size() &&
           std::equal(tail.begin(), tail.end(), all.end() - std::ptrdiff_t(tail.size()));
}

std::vector<long long> evenly(long long start, int count, int stepMs) {
    std::vector<long long> out;
    for (int i = 0; i < count; ++i) out.push_back(start + i * stepMs);
    return out;
}

TEST(EditorPlayback, OneCellATickOfFifteenThousandOverTheSpeedInEveryTimeSignature) {
    struct Case {
        const char* speed;
        int signature;
        int tickMs;
    };
    for (const Case c :
         {Case{"120", 0, 125}, Case{"70", 0, 214}, Case{"120", 2, 125}, Case{"70", 1, 214}}) {
        PlaybackFixture f;
        f.editor.JPFL[c.signature].userClick();
        f.chooseSpeed(c.speed);
        f.piece(1);
        // Clears what the clicks and the speed choice sent, so only playback is timed.
        f.takeSent();
        const long long t0 = f.now();
        const auto sent = f.playPiece();
        // Two bars: 32 cells in 2/4, 48 in 3/4 and 64 in 4/4, while the tick length depends on the
        // speed alone.
        const int cells = 2 * (f.editor.barLastCell + 1);
        // One more tick finds the end.
        EXPECT_EQ(cellTimes(sent), evenly(t0, cells + 1, c.tickMs))
            << c.speed << " " << c.signature;
    }
}

TEST(EditorPlayback, TheFirstIntervalFollowsTheSpeedBoxAtTheStart) {
    PlaybackFixture f;
    ASSERT_EQ(f.editor.DQSUDU.text, "70");
    f.piece(0);
    const long long t0 = f.now();
    // 16 cells and the tick that finds the end. The first cell sounds at the click itself, not one
    // interval later.
    EXPECT_EQ(cellTimes(f.playPiece()), evenly(t0, 17, kSpeed70Ms));
}

TEST(EditorPlayback, AuditioningBarTwoPlaysItsSixteenCellsAndStopsSilenced) {
    PlaybackFixture f;
    const std::string bar2 = "LCLDLELFLGLALBWCWDWEWFWGWAWBKCKD";
    // The bars before and after hold other notes, so playing one cell too early or too late would
    // show in the hits.
    f.row(1, 1, "MCMCMCMCMCMCMCMCMCMCMCMCMCMCMCMC");
    f.row(2, 1, bar2);
    f.row(3, 1, "MDMDMDMDMDMDMDMDMDMDMDMDMDMDMDMD");
    f.piece(3);
    const int kb = f.form.s.KeyBase;
    const long long t0 = f.now();
    const auto sent = f.audition("2");

    std::vector<Hit> expected;
    for (int p = 0; p < 16; ++p)
        expected.push_back(
            {t0 + p * kSpeed70Ms, 0, kb + SYYPSB(bar2.substr(size_t(2 * p), 2)), 80});
    EXPECT_EQ(noteOns(sent, 0), expected);
    // Bar 2 covers cells 32 to 47, and the position stops on the first cell behind it.
    EXPECT_EQ(f.context.s.drumStep, 48);
    // The end: the channels silenced, every control back to idle, help usable again.
    const long long end = t0 + 16 * kSpeed70Ms;
    // The end comes one tick after the last cell and has a fixed order: the vibrato controller,
    // the note-offs of channels 0 to 6, then expression put back to 120 on channel 0.
    std::vector<std::uint32_t> ending{msg(0xB0, 1, 0)};
    for (std::uint32_t m : silence(kb)) ending.push_back(m);
    ending.push_back(msg(0xB0, 11, 120));
    EXPECT_EQ(words(sentAt(sent, end)), ending);
    EXPECT_FALSE(f.editor.YYDS.enabled());
    EXPECT_FALSE(f.editor.ST1.value);
    EXPECT_TRUE(f.editor.ST2.enabled);
    EXPECT_TRUE(f.editor.BZWJ.enabled);
    EXPECT_EQ(f.editor.XJZS.text, "2");
}

TEST(EditorPlayback, AnAuditionWhoseEndMovedStillEndsAfterItsBarSilenced) {
    PlaybackFixture f;
    f.row(0, 1, "KC");
    f.piece(3);
    f.editor.XJZS.setText("0");
    f.editor.ST1.userClick();
    // Cells 0 to 3 have sounded by now: one at the click and three on the ticks.
    f.wait(3 * kSpeed70Ms);
    // "设置" while it plays moves the end cell far behind the bar.
    f.dialogs.queueAnswer("10");
    f.editor.ZDXJZS.userClick();
    ASSERT_GT(f.editor.endCell, 15);
    // Drops the first four cells, so the times below begin with cell 4.
    f.takeSent();
    const long long t0 = f.now();
    f.runOut();
    const auto sent = f.takeTimed();
    // Its ticks are counted: cells 4 .. 16 sound (the first tick past the bar still finds
    // cells before the end), then the count runs out and the audition ends.
    EXPECT_EQ(cellTimes(sent), evenly(t0 + kSpeed70Ms, 13, kSpeed70Ms));
    EXPECT_TRUE(endsWith(words(sent), silence(f.form.s.KeyBase)));
    EXPECT_TRUE(f.editor.BZWJ.enabled);
    EXPECT_TRUE(f.editor.ST2.enabled);
}

TEST(EditorPlayback, TheAuditionTakesTheRoundedNumberTypedAndRefusesABarBeyondTheStore) {
    PlaybackFixture f;
    f.row(4, 1, "KE");
    f.piece(4);
    // 3.6 is rounded to bar 4, the only bar with a note, and the box then shows the number really
    // used.
    const auto sent = f.audition("3.6");
    EXPECT_EQ(f.editor.XJZS.text, "4");
    ASSERT_FALSE(noteOns(sent, 0).empty());
    EXPECT_EQ(noteOns(sent, 0)[0].note, f.form.s.KeyBase + SYYPSB("KE"));

    f.dialogs.boxes.clear();
    f.audition("625");  // 2/4 holds bars 0..624
    EXPECT_FALSE(f.editor.YYDS.enabled());
    EXPECT_FALSE(f.editor.ST1.value);
    EXPECT_TRUE(f.editor.ST2.enabled);
    ASSERT_EQ(f.dialogs.boxes.size(), 1u);
    EXPECT_EQ(f.dialogs.boxes[0].timeoutMs, 5000);
}

TEST(EditorPlayback, APieceOfTwoBarsInTwoFourSoundsCellsZeroToThirtyOne) {
    PlaybackFixture f;
    std::string row;
    for (int p = 0; p < 16; ++p) row += "KC";
    f.row(0, 1, row);
    f.row(1, 1, row);
    f.row(2, 1, row);  // behind the piece's end
    f.piece(1);
    const long long t0 = f.now();
    const auto sent = f.playPiece();
    const auto hits = noteOns(sent, 0);
    // KC in every cell is struck 32 times: a repeated code is a new note, and only "--" holds the
    // old one. Bar 2 stays unheard, since the piece ends with bar 1.
    ASSERT_EQ(hits.size(), 32u);
    EXPECT_EQ(hits.back().ms, t0 + 31 * kSpeed70Ms);
    EXPECT_EQ(f.context.s.drumStep, 32);
    EXPECT_EQ(f.editor.ST2.caption, "从开始处启动");
    EXPECT_EQ(f.editor.ST2.value, 0);
}

TEST(EditorPlayback, HoldingKeepsTheNoteAndARestEndsIt) {
    PlaybackFixture f;
    // Cell 0 starts KC, cells 1 to 3 hold it and cell 4 is the rest.
    f.row(0, 1, "KC------XZ");
    f.piece(0);
    const int kb = f.form.s.KeyBase;
    const int kc = kb + SYYPSB("KC");
    const long long t0 = f.now();
    const auto sent = f.playPiece();
    EXPECT_EQ(noteOns(sent, 0), (std::vector<Hit>{{t0, 0, kc, 80}}));
    std::vector<long long> offsOfKc;
    for (const TimedMidi& m : onChannel(sent, 0, 0x80))
        if (data1Of(m.msg) == kc) offsOfKc.push_back(m.t / 1000);
    // Cell 4's rest, then the end's silence.
    EXPECT_EQ(offsOfKc, (std::vector<long long>{t0 + 4 * kSpeed70Ms, t0 + 16 * kSpeed70Ms}));
}

TEST(EditorPlayback, ANoteAfterAChordFirstSilencesTheWholeChannelRange) {
    PlaybackFixture f;
    // Row 2 plays on channel 1: a chord in cell 0, a hold in cell 1 and a single note in cell 2.
    f.row(0, 2, "CL--KC");
    f.piece(0);
    const int kb = f.form.s.KeyBase;
    const long long t0 = f.now();
    const auto sent = f.playPiece();
    const auto chord = noteOns(sentAt(sent, t0), 1);
    ASSERT_EQ(chord.size(), 3u);
    std::vector<std::uint32_t> expected;
    // A chord left several notes sounding, so all 65 note-offs come before the new note; sent
    // after it, they would cut it off at once.
    for (int n = 0; n < 65; ++n) expected.push_back(msg(0x81, kb + n, 0));
    expected.push_back(msg(0xB1, 10, f.form.midi.channelPan[1]));
    expected.push_back(msg(0x91, kb + SYYPSB("KC"), 80));
    std::vector<std::uint32_t> channel1;
    // Leaves out the expression value, which playback sends as the cells pass and which is not
    // part of this order.
    for (const TimedMidi& m : sentAt(sent, t0 + 2 * kSpeed70Ms))
        if (channelOf(m.msg) == 1 && !(kindOf(m.msg) == 0xB0 && data1Of(m.msg) == 11))
            channel1.push_back(m.msg);
    EXPECT_EQ(channel1, expected);
}

TEST(EditorPlayback, ASilentRowSendsOnlyNoteOffs) {
    PlaybackFixture f;
    f.editor.SYYQ[2].choose(0);  // "0.无声"
    f.row(0, 3, "KCKDKE");
    f.piece(0);
    f.takeSent();
    const int kb = f.form.s.KeyBase;
    const auto sent = f.playPiece();
    EXPECT_TRUE(onChannel(sent, 2, 0x90).empty());
    EXPECT_TRUE(controller(sent, 2, 10).empty());
    std::vector<int> offs;
    for (const TimedMidi& m : onChannel(sent, 2, 0x80)) offs.push_back(data1Of(m.msg));
    // Needed before offs[1] and offs[2] are read. They name KC and KD, the notes before KD and KE,
    // so the silent row is still followed although nothing is struck.
    ASSERT_GE(offs.size(), 3u);
    EXPECT_EQ(offs[1], kb + SYYPSB("KC"));
    EXPECT_EQ(offs[2], kb + SYYPSB("KD"));
}

TEST(EditorPlayback, ACrescendoFromTheStartRisesByItsDepthAndHoldsAtTheTop) {
    PlaybackFixture f;
    f.editor.Check1[1].userClick();
    f.editor.HScroll3.setValue(10);
    EXPECT_EQ(f.editor.ShenDu.caption, "深度(10)");
    f.piece(1);
    const auto sent = f.playPiece();
    std::vector<int> expected;
    // The level starts at 0 and rises by the depth per cell: 10 in the first, 120 in the twelfth,
    // then it stays there over the bar line for the rest of the 32 cells.
    for (int i = 1; i <= 32; ++i) expected.push_back(std::min(10 * i, 120));
    for (int ch = 0; ch < 5; ++ch) {
        auto got = controller(sent, ch, 11);
        // The last value is the end's reset (0 for a crescendo), on channel 0 only.
        if (ch == 0) {
            ASSERT_FALSE(got.empty());
            EXPECT_EQ(got.back(), 0);
            got.pop_back();
        }
        EXPECT_EQ(got, expected) << ch;
    }
}

// Expression of channels 0..4 and the accompaniment channels 5, 6 and 9 by position, with a
// decrescendo of -3: the second half of each bar falls, and in 4/4 only the accompaniment
// follows it; elsewhere it keeps the beat accents.
TEST(EditorPlayback, ADecrescendoFallsOverTheSecondHalfOfEachBar) {
    for (int signature : {0, 1, 2}) {
        PlaybackFixture f;
        f.editor.JPFL[signature].userClick();
        f.editor.Check1[1].userClick();
        f.editor.HScroll3.setValue(-3);
        f.piece(1);
        const auto sent = f.playPiece();
        const int cells = f.editor.barLastCell + 1;
        std::vector<int> expression, accents;
        for (int bar = 0; bar < 2; ++bar) {
            for (int p = 0; p < cells; ++p) {
                const int half = f.editor.barLastCell / 2;
                // In 2/4 half is 7: cells 0 to 7 stay at 120, cell 8 has 117 and cell 15 has 120 -
                // 3 * 8 = 96. The next bar starts at 120 again.
                const int e = p <= half ? 120 : 120 - 3 * (p - half);
                // Cells on a beat are soft except at the start of each half bar: in 2/4 cells 4
                // and 12 get 80, while cells 0 and 8 keep 120.
                const bool soft = p % 4 == 0 && p % (cells / 2) != 0;
                expression.push_back(e);
                // In 4/4 a falling level replaces the accent: cell 20 gets 120 - 3 * 5 = 105 and
                // not 80.
                accents.push_back(cells == 32 && e < 120 ? e : soft ? 80 : 120);
            }
        }
        auto ch0 = controller(sent, 0, 11);
        ASSERT_FALSE(ch0.empty());
        EXPECT_EQ(ch0.back(), 120);  // the end's reset
        ch0.pop_back();
        EXPECT_EQ(ch0, expression) << signature;
        EXPECT_EQ(controller(sent, 4, 11), expression) << signature;
        for (int ch : {5, 6, kPercussion}) EXPECT_EQ(controller(sent, ch, 11), accents) << ch;
    }
}

TEST(EditorPlayback, AStopCellEndsThePlaybackBeforeItsPercussion) {
    PlaybackFixture f;
    f.row(0, 8, "OOOO");
    f.row(0, 1, "KCKDKE");
    // The stop is in cell 2 of row 3. Cells are worked through from the upper rows down, so row 1
    // still sounds its KE there, while row 8's strike comes too late.
    f.row(0, 3, "----TZ");
    f.piece(1);
    const int kb = f.form.s.KeyBase;
    const long long t0 = f.now();
    const auto sent = f.playPiece();
    std::vector<long long> drums;
    for (const Hit& h : noteOns(sent, kPercussion)) drums.push_back(h.ms);
    EXPECT_EQ(drums, (std::vector<long long>{t0, t0 + kSpeed70Ms}));
    // Rows above the stop sound, then the channels fall silent and nothing follows.
    const long long stop = t0 + 2 * kSpeed70Ms;
    EXPECT_EQ(noteOns(sent, 0).back(), (Hit{stop, 0, kb + SYYPSB("KE"), 80}));
    EXPECT_TRUE(endsWith(words(sent), silence(kb)));
    EXPECT_EQ(sent.back().t / 1000, stop);
    EXPECT_FALSE(f.editor.YYDS.enabled());
    EXPECT_EQ(f.editor.ST2.value, 0);
    EXPECT_EQ(f.editor.ST2.caption, "从开始处启动");
    EXPECT_TRUE(f.editor.ST1.enabled);
    // A normal end leaves the position behind the last cell; a stop leaves it on the stop cell.
    EXPECT_EQ(f.context.s.drumStep, 2);  // not advanced past the stop
}

TEST(EditorPlayback, PercussionStrikesWithTheSelectorsOfTheMoment) {
    PlaybackFixture f;
    f.row(0, 8, "O---O");
    f.row(0, 12, "O");
    f.piece(0);
    const long long t0 = f.now();
    f.editor.ST2.userClick();
    f.wait(kSpeed70Ms);
    // Row 8's instrument changes while it plays: its next strike has the new drum.
    f.editor.SYYQ[7].choose(3);
    f.runOut();
    const auto hits = noteOns(f.takeTimed(), kPercussion);
    const auto& defaults = editorRowDefaults();
    // Strikes of one cell go out in row order, row 8 before row 12. The third hit has the new
    // drum, 35 + 3 = 38, with the volume unchanged.
    EXPECT_EQ(hits, (std::vector<Hit>{{t0, 9, 35 + defaults[7].position, defaults[7].volume},
                                      {t0, 9, 35 + defaults[11].position, defaults[11].volume},
                                      {t0 + 4 * kSpeed70Ms, 9, 38, defaults[7].volume}}));
}

TEST(EditorPlayback, TheUserStopsThePieceWithTheChannelsSilenced) {
    PlaybackFixture f;
    f.row(0, 1, "KC");
    f.piece(3);
    f.editor.ST2.userClick();
    EXPECT_EQ(f.editor.ST2.caption, "停止当前演奏");
    EXPECT_FALSE(f.editor.ST1.enabled);
    EXPECT_FALSE(f.editor.BZWJ.enabled);
    EXPECT_EQ(f.editor.XJZS.text, "0");
    f.wait(5 * kSpeed70Ms);
    // Takes away what five ticks sent, so the next comparison sees only the messages of the
    // stopping click.
    f.takeSent();
    f.editor.ST2.userClick();
    EXPECT_EQ(f.takeSent(), silence(f.form.s.KeyBase));
    EXPECT_FALSE(f.editor.YYDS.enabled());
    EXPECT_EQ(f.editor.ST2.caption, "从开始处启动");
    EXPECT_TRUE(f.editor.ST1.enabled);
    EXPECT_TRUE(f.editor.BZWJ.enabled);
    // Lets five more intervals pass to prove that the timer is really off and nothing follows the
    // silence.
    f.wait(5 * kSpeed70Ms);
    EXPECT_TRUE(f.takeSent().empty());
}

TEST(EditorPlayback, TheBarDisplayFollowsThePlayingPosition) {
    PlaybackFixture f;
    f.row(0, 1, "KC");
    f.row(1, 1, "KD");
    f.piece(1);
    f.editor.ST2.userClick();
    // 15 ticks reach cell 15, the last of bar 0; the next tick plays cell 16 and must show bar 1.
    f.wait(15 * kSpeed70Ms);
    EXPECT_EQ(f.editor.HScroll1.value, 0);
    f.wait(kSpeed70Ms);
    EXPECT_EQ(f.editor.currentBar, 1);
    EXPECT_EQ(f.editor.HScroll1.value, 1);
    EXPECT_EQ(f.editor.XJZS.text, "1");
    EXPECT_EQ(f.editor.YF1[0].text, f.store.BarRows[1][0]);
}

TEST(EditorPlayback, ASpeedRestoredFromABarHoldsFromTheNextTick) {
    PlaybackFixture f;
    f.piece(2);
    // The scroll bar shows the bar first, since saving files the selectors under the bar shown.
    // Bar 0 gets no settings, so the 70 chosen later stays in force there.
    f.editor.HScroll1.setValue(1);
    f.chooseSpeed("120");
    f.editor.BCBXJ.userClick();  // bar 1 keeps speed 120
    f.editor.HScroll1.setValue(0);
    f.chooseSpeed("70");
    ASSERT_TRUE(f.editor.hasSavedSettings(1));
    f.takeSent();
    const long long t0 = f.now();
    const auto times = cellTimes(f.playPiece());
    // Cell 16 shows bar 1 and restores its speed, but that tick was already due after 214 ms; the
    // shorter interval counts from there on.
    std::vector<long long> expected = evenly(t0, 17, kSpeed70Ms);
    // Cells 17 to 47 and the end tick make 32 more times. The start is worked out once, before the
    // loop adds to the same list.
    for (long long t : evenly(expected.back() + 125, 32, 125)) expected.push_back(t);
    EXPECT_EQ(times, expected);
}

TEST(EditorPlayback, AClearedBarIsSilentInPlayback) {
    PlaybackFixture f;
    f.row(0, 1, "KCKDKEKF");
    f.row(0, 8, "OO");
    f.piece(0);
    // Four notes and two strikes, proving that the bar sounded before it was cleared.
    ASSERT_EQ(noteOns(f.playPiece()).size(), 6u);
    f.editor.QinKong.userClick();
    EXPECT_TRUE(noteOns(f.playPiece()).empty());
}

TEST(EditorPlayback, APieceLongerThanTheStoreStopsAtItsLastCell) {
    PlaybackFixture f;
    f.editor.JPFL[2].userClick();  // 4/4: bars 0..311 fit
    f.piece(400);
    f.row(311, 1, "KC");
    const auto sent = f.playPiece();
    ASSERT_EQ(noteOns(sent, 0).size(), 1u);
    // The piece claims 401 bars, but 312 * 32 = 9984 cells is what fits in 4/4; the extra tick
    // finds the end.
    EXPECT_EQ(cellTimes(sent).size(), 312u * 32 + 1);
    EXPECT_EQ(f.context.s.drumStep, 312 * 32);
    EXPECT_FALSE(f.editor.YYDS.enabled());
}

TEST(EditorPlayback, AnEndMovedPastTheStoresWhilePlayingStopsAtTheirEndSilenced) {
    PlaybackFixture f;
    f.piece(kEditorCells / 16 - 1);
    f.row(kEditorCells / 16 - 1, 1, "KC");
    f.editor.ST2.userClick();
    // Set after the start, while the piece plays, so a check made only at the start would not
    // notice it. Playback has to compare its position with the store's size as well as with the
    // end cell.
    f.editor.endCell = kEditorCells + 100;
    f.runOut();
    const auto sent = f.takeTimed();
    EXPECT_EQ(f.context.s.drumStep, kEditorCells);
    EXPECT_FALSE(f.editor.YYDS.enabled());
    EXPECT_EQ(f.editor.ST2.value, 0);
    EXPECT_TRUE(f.editor.BZWJ.enabled);
    EXPECT_TRUE(endsWith(words(sent), silence(f.form.s.KeyBase)));
}

TEST(EditorPlayback, TheVibratoBoxesSendModulationAtOnce) {
    PlaybackFixture f;
    f.editor.Check1[0].userClick();
    EXPECT_EQ(f.takeSent(), (std::vector<std::uint32_t>{msg(0xB0, 1, 120)}));
    f.editor.Check1[1].userClick();
    // The second box repeats the vibrato value as it stands: still 120, because the first box is
    // on.
    EXPECT_EQ(f.takeSent(), (std::vector<std::uint32_t>{msg(0xB0, 1, 120)}));
    f.editor.Check1[0].userClick();
    EXPECT_EQ(f.takeSent(), (std::vector<std::uint32_t>{msg(0xB0, 1, 0)}));
}

TEST(EditorPlayback, TheDepthSetsTheStartingExpression) {
    PlaybackFixture f;
    f.editor.HScroll3.setValue(-20);
    EXPECT_EQ(f.editor.crescendoDepth, -20);
    // The sign of the depth picks the starting level: a falling one starts from 120, a rising one
    // from 0.
    EXPECT_EQ(f.editor.expressionLevel, 120);
    EXPECT_EQ(f.editor.ShenDu.caption, "深度(-20)");
    f.editor.HScroll3.setValue(5);
    EXPECT_EQ(f.editor.expressionLevel, 0);
    // The limits match the settings record, which writes depth + 20 and accepts 00 to 40.
    EXPECT_EQ(f.editor.HScroll3.min, -20);
    EXPECT_EQ(f.editor.HScroll3.max, 20);
}

}  // namespace
}  // namespace lumor::test
