#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accomp/chord_players.h"
#include "support/chord_fixture.h"

namespace lumor::test {
namespace {

using Msgs = std::vector<std::uint32_t>;
constexpr long long kTick = 107;  // TickMs at the start-up tempo
constexpr int kPan3 = 43;         // channel 3's pan

Msgs noteOffs(int channel, int from, int to) {
    Msgs out;
    for (int n = from; n <= to; ++n) out.push_back(msg(0x80 + channel, n, 0));
    return out;
}
Msgs operator+(Msgs a, const Msgs& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Msgs words(const std::vector<TimedMidi>& sent) {
    Msgs out;
    for (const TimedMidi& m : sent) out.push_back(m.msg);
    return out;
}
// The time of tick n (0-based) of a timer started at `t0`.
long long tickTime(long long t0, int n) { return t0 + kTick * (n + 1); }

TEST(ChordVoices, AStepActsOnItsCode) {
    struct Case {
        const char* voice1;
        Msgs second;  // what voice 1's second step sends, in key C at chord volume 70
    };
    const Msgs note60 = {msg(0xB3, 10, kPan3), msg(0x93, 60, 70)};
    for (const Case& c : {
             // A note ends the previous note, then sounds after the pan controller.
             Case{"KCKE", {msg(0x83, 60, 0), msg(0xB3, 10, kPan3), msg(0x93, 64, 70)}},
             Case{"LCLC", {msg(0x83, 36, 0), msg(0xB3, 10, kPan3), msg(0x93, 36, 70)}},
             // After a chord a note ends all of the voice first.
             Case{"CCKC", Msgs{msg(0x83, 108, 0)} + noteOffs(3, 36, 99) + note60},
             // A chord sounds its triad over what sounds, without a pan controller.
             Case{"WCCC", {msg(0x93, 48, 70), msg(0x93, 52, 70), msg(0x93, 55, 70)}},
             Case{"CLCM", {msg(0x93, 52, 70), msg(0x93, 55, 70), msg(0x93, 60, 70)}},
             // XZ and nothing new leave the voice alone.
             Case{"KCXZ", {}},
             Case{"KC--", {}},
         }) {
        ChordFixture f;
        f.use(c.voice1, "", "", "1");
        f.s().chordStep = 0;
        f.chords().BZHX();
        f.takeSent();
        f.s().chordStep = 1;
        f.chords().BZHX();
        EXPECT_EQ(f.takeSent(), c.second) << c.voice1;
    }
}

TEST(ChordVoices, EachVoiceHasItsChannelAndTheChordVolume) {
    ChordFixture f;
    f.use("KC--------------", "CC--------------", "CL--------------", "1");
    f.form.voices.HxYL.choose(5);  // "100"
    EXPECT_EQ(f.s().voiceVelocity[3], 100);
    f.s().chordStep = 0;
    f.chords().stepVoices();  // bar 1 of 1 is the last bar: all three voices
    const long long t = f.clock.now() / 1000;
    EXPECT_EQ(noteOns(f.takeTimed()), (std::vector<Hit>{{t, 3, 60, 100},
                                                        {t, 4, 48, 100},
                                                        {t, 4, 52, 100},
                                                        {t, 4, 55, 100},
                                                        {t, 5, 43, 100},
                                                        {t, 5, 48, 100},
                                                        {t, 5, 52, 100}}));
    for (int ch : kChordChannels) EXPECT_EQ(f.s().voiceVolume[size_t(ch)], 100);
    // A voice without an instrument is not stepped.
    f.form.voices.Combo2.choose(0);
    f.chords().stepVoices();
    EXPECT_TRUE(noteOns(f.takeTimed(), 4).empty());
    // A volume typed above 127 plays at full volume.
    f.form.voices.HxYL.type("300");
    f.chords().BZHX();
    EXPECT_EQ(noteOns(f.takeTimed(), 3).back().velocity, 127);
}

TEST(ChordVoices, TheCentralSeventhChordSoundsBDAndG) {
    ChordFixture f;
    // Chord code BC straight from the player, and from a template under chord 7, before
    // the chord tab has ever been shown.
    f.s().voiceVolume[3] = 90;
    PlayChordTriad(f.s(), f.form.midi, 78, 3);
    EXPECT_EQ(f.takeSent(), (Msgs{msg(0x93, 59, 90), msg(0x93, 62, 90), msg(0x93, 67, 90)}));
    f.use("CC--------------", "XZ--------------", "XZ--------------", "17");
    f.s().chordStep = 8;
    f.chords().BZHX();
    EXPECT_EQ(f.takeSent(), (Msgs{msg(0x93, 59, 70), msg(0x93, 62, 70), msg(0x93, 67, 70)}));
    // Anything but a chord code sounds nothing.
    for (int code : {0, 64, 86, 254, 255}) PlayChordTriad(f.s(), f.form.midi, code, 3);
    EXPECT_TRUE(f.takeSent().empty());
}

TEST(ChordVoices, TheLastBarVoiceSoundsOnlyInTheLastBar) {
    ChordFixture f;
    f.use("XZ--------------", "XZ--------------", "CL--------------", "145");
    const long long t0 = f.startAudition();
    f.wait(11000);
    // GL, chord 5 low, at the first step of bar 3 (step 16, tick 64).
    const long long at = tickTime(t0, 64);
    EXPECT_EQ(noteOns(f.takeTimed(), 5),
              (std::vector<Hit>{{at, 5, 50, 70}, {at, 5, 55, 70}, {at, 5, 59, 70}}));
}

TEST(ChordVoices, ANoteUnderAChordSoundsUntilTheBarEnds) {
    ChordFixture f;
    f.use("WC--CC----------", "XZ--------------", "XZ--------------", "11");
    const long long t0 = f.startAudition();
    f.wait(int(tickTime(0, 32)));
    const std::vector<TimedMidi> sent = onChannel(f.takeTimed(), 3);
    const long long barEnd = tickTime(t0, 32);
    // WC at step 0, then the chord over it; nothing on the channel ends before the bar does.
    EXPECT_EQ(noteOns(sent), (std::vector<Hit>{{tickTime(t0, 0), 3, 48, 70},
                                               {tickTime(t0, 8), 3, 48, 70},
                                               {tickTime(t0, 8), 3, 52, 70},
                                               {tickTime(t0, 8), 3, 55, 70},
                                               {barEnd, 3, 48, 70}}));
    // The audition's first tick begins with a release too; after it, only the bar's end.
    std::vector<TimedMidi> releases;
    for (const TimedMidi& m : sent)
        if (isNoteOff(m.msg) && m.t / 1000 > tickTime(t0, 0)) releases.push_back(m);
    ASSERT_FALSE(releases.empty());
    for (const TimedMidi& m : releases) EXPECT_EQ(m.t / 1000, barEnd);
    // The bar's release ends the held note; the next bar's first note ends the chord.
    EXPECT_EQ(words(releases), noteOffs(3, 36, 99) + Msgs{msg(0x83, 108, 0)} + noteOffs(3, 36, 99));
}

TEST(ChordAudition, PlaysTheOrderOnceAndReleasesItsToggle) {
    ChordFixture f;
    f.use("CC--------------", "XZ--------------", "XZ--------------", "15");
    SharedState& s = f.s();
    s.drumStep = 5;
    s.chordBar = 2;
    s.BeatTick = 17;
    s.TickInEvent = 3;
    ChordPart& c = f.chords();
    const long long t0 = f.startAudition();
    EXPECT_EQ(c.Check6.caption, "停止");
    EXPECT_TRUE(c.HXYS.enabled());
    EXPECT_EQ(c.HXYS.interval(), 107);
    EXPECT_EQ(s.drumStep, 0);
    EXPECT_EQ(s.chordStep, 0);
    EXPECT_EQ(s.chordBar, 1);
    EXPECT_EQ(s.BeatTick, 0);
    EXPECT_EQ(s.TickInEvent, 0);

    f.wait(int(tickTime(0, 59)));
    EXPECT_EQ(c.Check6.value, 1);
    f.wait(int(kTick));  // tick 60: step 16 ends the order
    EXPECT_EQ(c.Check6.value, 0);
    EXPECT_EQ(c.Check6.caption, "启动");
    EXPECT_FALSE(c.HXYS.enabled());
    EXPECT_EQ(s.chordStep, 0);
    const std::vector<TimedMidi> sent = f.takeTimed();
    // CC in bar 1, GC in bar 2, and no drum.
    EXPECT_EQ(noteOns(sent), (std::vector<Hit>{{tickTime(t0, 0), 3, 48, 70},
                                               {tickTime(t0, 0), 3, 52, 70},
                                               {tickTime(t0, 0), 3, 55, 70},
                                               {tickTime(t0, 32), 3, 55, 70},
                                               {tickTime(t0, 32), 3, 59, 70},
                                               {tickTime(t0, 32), 3, 62, 70}}));
    // Every bar begins with the release of the chord voices; the end releases them too.
    ASSERT_GE(sent.size(), 192u);
    EXPECT_EQ(sent.front().t / 1000, tickTime(t0, 0));
    EXPECT_EQ(sent.back().t / 1000, tickTime(t0, 60));
    EXPECT_EQ(sent.back().msg, msg(0x85, 36 + 63, 0));
    f.wait(5000);
    EXPECT_TRUE(f.takeSent().empty());
}

TEST(ChordAudition, ReleasingItStopsAndSilencesTheVoices) {
    ChordFixture f;
    f.use("CC--------------", "XZ--------------", "XZ--------------", "145");
    f.startAudition();
    f.wait(int(kTick) * 10);
    f.takeSent();
    f.chords().Check6.userClick();
    EXPECT_EQ(f.chords().Check6.caption, "启动");
    EXPECT_FALSE(f.chords().HXYS.enabled());
    Msgs release;
    for (int n = 0; n < 64; ++n)
        for (int ch = 3; ch <= 5; ++ch) release.push_back(msg(0x80 + ch, 36 + n, 0));
    EXPECT_EQ(f.takeSent(), release);
    f.wait(3000);
    EXPECT_TRUE(f.takeSent().empty());
}

}  // namespace
}  // namespace lumor::test
