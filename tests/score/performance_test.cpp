#include "score/performance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "support/rhythm_fixture.h"

namespace lumor::test {
namespace {

using Msgs = std::vector<std::uint32_t>;
using State = PerformanceState;
constexpr int kTick = 107;  // tempo 70
const char* const kPlayingInfo = "正在进行自动演奏,点击<保存>按钮可把音乐保存为txt格式的乐谱文件！";
const char* const kScoreError = "乐谱中出现错误，请修改！";

struct PerformanceFixture : RhythmFixture {
    PerformancePart& perf() { return form.performance; }
    long long now() const { return clock.now() / 1000; }
    // Puts the score into the box and presses the toggle. The messages before the press are
    // dropped; returns its time in ms.
    long long play(const std::string& score) {
        perf().Text3.setText(score);
        takeTimed();
        const long long t0 = now();
        perf().Check10.userClick();
        return t0;
    }
    void ticks(int n) { wait(n * kTick); }
};

// The melody's note-ons on channel 0 as (ms after t0, note).
std::vector<std::pair<long long, int>> melodyOnsets(const std::vector<TimedMidi>& sent,
                                                    long long t0) {
    std::vector<std::pair<long long, int>> out;
    for (const Hit& h : noteOns(sent, 0)) out.push_back({h.ms - t0, h.note});
    return out;
}

// Note-offs for KeyBase + 0..63 on the channels first..last, note by note.
Msgs sweep(int keyBase, int first, int last) {
    Msgs out;
    for (int n = 0; n < 64; ++n)
        for (int ch = first; ch <= last; ++ch) out.push_back(msg(0x80 + ch, keyBase + n, 0));
    return out;
}

Msgs sentAt(const std::vector<TimedMidi>& sent, long long ms) {
    Msgs out;
    for (const TimedMidi& m : sent)
        if (m.t / 1000 == ms) out.push_back(m.msg);
    return out;
}

bool contains(const Msgs& all, const Msgs& part) {
    return std::search(all.begin(), all.end(), part.begin(), part.end()) != all.end();
}

void expectScoreErrorBox(const ScriptedDialogs& d) {
    ASSERT_EQ(d.boxes.size(), 1u);
    EXPECT_EQ(d.boxes[0].caption, "提示");
    EXPECT_EQ(d.boxes[0].text, kScoreError);
    EXPECT_EQ(d.boxes[0].icon, BoxIcon::Information);
    EXPECT_EQ(d.boxes[0].timeoutMs, 5000);
}

TEST(Performance, PlaysEachScoreAsItsTokensAndCountsSay) {
    struct Case {
        const char* score;
        std::vector<std::pair<int, int>> onsets;  // (tick, MIDI note) on channel 0
        State end;                                // after 120 ticks
        int readPos;
    };
    const Case cases[] = {
        // A count stays in the register for the notes without one.
        {"KC8KDKEKF4KGKAKB",
         {{1, 60}, {9, 62}, {17, 64}, {25, 65}, {29, 67}, {33, 69}, {37, 71}},
         State::Idle,
         1},
        // The tempo's number is a count too.
        {"VS7KCKD", {{1, 60}, {8, 62}}, State::Idle, 1},
        // After "JP" the register is 0: a note without a count never ends.
        {"JP1KCKD", {{1, 60}}, State::Playing, 6},
        {"JP1KC4KD", {{1, 60}, {5, 62}}, State::Idle, 1},
        {"KC0KD", {{1, 60}}, State::Playing, 4},
        // A third digit is left over and is no token.
        {"KC100KD", {{1, 60}}, State::Ended, 5},
        // Numbers a directive does not take are ignored, and still counts.
        {"YD12KC8", {{1, 60}}, State::Idle, 1},
        {"VS20KC", {{1, 60}}, State::Idle, 1},
        {"YQ0KC8YQ14KD", {{1, 60}, {9, 62}}, State::Idle, 1},
        // The score box is upper-cased before it is read.
        {"kc8kd8", {{1, 60}, {9, 62}}, State::Idle, 1},
        {"KC8TZKD8", {{1, 60}}, State::Idle, 1},
        {"KC8KD4TZ", {{1, 60}, {9, 62}}, State::Idle, 1},
        {"YD3KC8TZ", {{1, 62}}, State::Idle, 1},
        {"KC8XZ8KD8", {{1, 60}, {17, 62}}, State::Idle, 1},
        {"LC8HC8MG8", {{1, 36}, {9, 72}, {17, 91}}, State::Idle, 1},
        // A score without "TZ" ends after its last event, with or without a count.
        {"KC8KD", {{1, 60}, {9, 62}}, State::Idle, 1},
        {"KC8KD4", {{1, 60}, {9, 62}}, State::Idle, 1},
        {"KC8YD3", {{1, 60}}, State::Idle, 1},
        {"VS7", {}, State::Idle, 1},
        // A "JP" without a rhythm number is a score error at once.
        {"JPKC8", {}, State::Ended, 1},
        {"JP0KC8", {}, State::Ended, 1},
        {"KC8JP", {{1, 60}}, State::Ended, 4},
        // Text that is no token: the error where it stands.
        {"", {}, State::Ended, 1},
        {"KC8K", {{1, 60}}, State::Ended, 4},
        {"KC8\r\nKD8", {{1, 60}}, State::Ended, 4},
        {"KC8MA8", {{1, 60}}, State::Ended, 4},
        {"KC8 KD8", {{1, 60}}, State::Ended, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("score \"") + c.score + "\"");
        PerformanceFixture f;
        const long long t0 = f.play(c.score);
        f.ticks(120);
        std::vector<std::pair<long long, int>> expected;
        for (auto [tick, note] : c.onsets) expected.push_back({tick * kTick, note});
        EXPECT_EQ(melodyOnsets(f.takeTimed(), t0), expected);
        EXPECT_EQ(f.perf().state(), c.end);
        EXPECT_EQ(f.perf().ReadPos, c.readPos);
        EXPECT_EQ(f.perf().Check10.caption, c.end == State::Playing ? "停止" : "试听");
        if (c.end == State::Ended) {
            expectScoreErrorBox(f.dialogs);
        } else {
            EXPECT_TRUE(f.dialogs.boxes.empty());
        }
    }
}

TEST(Performance, StartsOnTheToggleAndEndsOnStopWithEveryVoiceReleased) {
    PerformanceFixture f;
    auto& p = f.perf();
    auto& s = f.form.s;
    s.BeatTick = 40;
    s.drumStep = 3;
    s.chordStep = 9;
    s.chordBar = 2;
    const long long t0 = f.play("KC8KD4TZ");
    EXPECT_EQ(p.state(), State::Playing);
    EXPECT_EQ(p.Check10.caption, "停止");
    EXPECT_EQ(f.form.shell.XSWB.caption, kPlayingInfo);
    EXPECT_EQ(p.Timer3.interval(), kTick);
    EXPECT_EQ(s.BeatTick, 0);
    EXPECT_EQ(s.drumStep, 0);
    EXPECT_EQ(s.chordStep, 0);
    EXPECT_EQ(s.chordBar, 1);
    EXPECT_EQ(p.ScoreText, "KC8KD4TZ");
    // The score box shows where the reader stands: the second letter of the token.
    EXPECT_EQ(f.form.controls.focused(), &p.Text3);
    EXPECT_EQ(p.Text3.selStart, 1);
    EXPECT_EQ(p.Text3.selLength, 1);

    f.ticks(8);
    EXPECT_EQ(p.Text3.selStart, 4);
    EXPECT_EQ(p.Text10.text, "8");
    f.ticks(4);
    const auto sent = f.takeTimed();
    // KC on tick 1 for 8 ticks (856 ms), KD on tick 9; on tick 12 "TZ" stops everything.
    EXPECT_EQ(noteOns(sent), (std::vector<Hit>{{t0 + 107, 0, 60, 100},
                                               {t0 + 107, 1, 60, 100},
                                               {t0 + 107, 2, 60, 70},
                                               {t0 + 963, 0, 62, 100},
                                               {t0 + 963, 1, 62, 100},
                                               {t0 + 963, 2, 62, 70}}));
    const Msgs at9 = sentAt(sent, t0 + 963);
    ASSERT_GE(at9.size(), 3u);
    EXPECT_EQ(Msgs(at9.begin(), at9.begin() + 3),
              (Msgs{msg(0x80, 60, 0), msg(0x81, 60, 0), msg(0x82, 60, 0)}));
    const Msgs last = sentAt(sent, t0 + 12 * kTick);
    EXPECT_TRUE(contains(last, sweep(36, 0, 5)));
    EXPECT_EQ(p.state(), State::Idle);
    EXPECT_EQ(p.Check10.value, 0);
    EXPECT_EQ(p.Check10.caption, "试听");
    EXPECT_FALSE(p.Timer3.enabled());
    EXPECT_EQ(p.ReadPos, 1);
    EXPECT_EQ(s.BeatTick, 0);
    EXPECT_EQ(p.Text10.text, "0");
    EXPECT_EQ(f.form.live.Text9.text, "0");
    EXPECT_EQ(f.rhythm().BzQd.value, 0);
    EXPECT_TRUE(f.form.live.SFYXYZ.enabled);
    f.ticks(20);
    EXPECT_TRUE(f.takeTimed().empty());

    // Pressed again, it starts from the first token.
    const long long t1 = f.play(p.Text3.text);
    f.ticks(1);
    EXPECT_EQ(melodyOnsets(f.takeTimed(), t1), (std::vector<std::pair<long long, int>>{{107, 60}}));
}

TEST(Performance, ReleasingTheToggleStopsTheScoreAndTheRhythm) {
    PerformanceFixture f;
    auto& p = f.perf();
    f.play("KC8KD8KE8");
    f.ticks(3);
    f.rhythm().BzQd.value = 1;
    f.rhythm().BZDS.start();
    f.form.live.SFYXYZ.enabled = false;
    f.takeSent();
    p.Check10.userClick();
    const Msgs sent = f.takeSent();
    EXPECT_TRUE(contains(sent, sweep(36, 0, 2)));
    EXPECT_TRUE(contains(sent, sweep(36, 3, 5)));
    EXPECT_EQ(p.state(), State::Idle);
    EXPECT_EQ(p.Check10.caption, "试听");
    EXPECT_FALSE(p.Timer3.enabled());
    EXPECT_EQ(f.rhythm().BzQd.value, 0);
    EXPECT_FALSE(f.rhythm().BZDS.enabled());
    EXPECT_TRUE(f.form.live.SFYXYZ.enabled);
    f.ticks(20);
    EXPECT_TRUE(noteOns(f.takeTimed(), 0).empty());
}

TEST(Performance, SpaceOnTheKeyboardStopsThePerformance) {
    PerformanceFixture f;
    f.play("KC8KD8KE8");
    f.ticks(3);
    f.form.live.keyDown(vk::Space, 0);
    EXPECT_EQ(f.perf().state(), State::Idle);
    EXPECT_FALSE(f.perf().Timer3.enabled());
    f.takeTimed();
    f.ticks(20);
    EXPECT_TRUE(noteOns(f.takeTimed(), 0).empty());
}

TEST(Performance, AScoreErrorStopsWhereItStandsUntilTheToggleIsReleased) {
    PerformanceFixture f;
    auto& p = f.perf();
    f.play("KC8ZZKD8");
    f.ticks(7);
    f.takeSent();
    EXPECT_TRUE(f.dialogs.boxes.empty());
    f.ticks(1);
    expectScoreErrorBox(f.dialogs);
    Msgs expected{msg(0x80, 60, 0), msg(0x81, 60, 0), msg(0x82, 60, 0)};
    const Msgs chords = sweep(36, 3, 5);
    expected.insert(expected.end(), chords.begin(), chords.end());
    EXPECT_EQ(f.takeSent(), expected);
    EXPECT_EQ(p.state(), State::Ended);
    EXPECT_EQ(p.Check10.value, 1);
    EXPECT_EQ(p.Check10.caption, "试听");
    EXPECT_EQ(p.Timer3.interval(), 0);
    EXPECT_FALSE(p.Timer3.enabled());
    EXPECT_EQ(p.ReadPos, 4);
    EXPECT_EQ(f.form.s.TickInEvent, 0);
    f.ticks(50);
    EXPECT_TRUE(f.takeSent().empty());
    EXPECT_EQ(f.dialogs.boxes.size(), 1u);

    // Released, it is idle; pressed again, the score plays from its start to the error again.
    p.Check10.userClick();
    EXPECT_EQ(p.state(), State::Idle);
    p.Check10.userClick();
    EXPECT_EQ(p.state(), State::Playing);
    f.ticks(8);
    EXPECT_EQ(f.dialogs.boxes.size(), 2u);
}

TEST(Performance, AnEmptyScoreBoxIsAScoreError) {
    PerformanceFixture f;
    f.play("");
    expectScoreErrorBox(f.dialogs);
    EXPECT_EQ(f.perf().state(), State::Ended);
}

TEST(Performance, AKeyDirectiveSetsTheKeyBaseAndSaysSo) {
    PerformanceFixture f;
    const long long t0 = f.play("YD3KC8TZ");
    EXPECT_EQ(f.form.voices.YD.position, 2);
    EXPECT_EQ(f.form.s.KeyBase, 38);
    EXPECT_EQ(f.form.shell.XSWB.caption, "D调");
    f.ticks(1);
    EXPECT_EQ(melodyOnsets(f.takeTimed(), t0), (std::vector<std::pair<long long, int>>{{107, 62}}));
}

TEST(Performance, ANoteSoundingAcrossAKeyChangeEndsWhereItWasPlayed) {
    PerformanceFixture f;
    const long long t0 = f.play("KC8YD3KD8TZ");
    f.ticks(9);
    const Msgs at9 = sentAt(f.takeTimed(), t0 + 9 * kTick);
    // The new key's note-off, then the one of the note as it was played, before KD in D.
    ASSERT_GE(at9.size(), 2u);
    EXPECT_EQ(Msgs(at9.begin(), at9.begin() + 2), (Msgs{msg(0x80, 62, 0), msg(0x80, 60, 0)}));
    EXPECT_TRUE(contains(at9, {msg(0x90, 64, 100)}));
}

TEST(Performance, ATempoChosenWhilePlayingTakesEffectAtTheNextEvent) {
    // Chosen from the list between two events, and by the score's own "VS".
    for (const char* score : {"KC8KD8KE8", "KC8VS17KD8KE8"}) {
        SCOPED_TRACE(score);
        PerformanceFixture f;
        const long long t0 = f.play(score);
        f.ticks(3);
        if (std::string(score) == "KC8KD8KE8") f.perf().SD.choose(16);  // 120: 62 ms
        f.wait(2000);
        const auto onsets = melodyOnsets(f.takeTimed(), t0);
        ASSERT_EQ(onsets.size(), 3u);
        // KC keeps its 107 ms ticks; KD and KE have 62 ms ones.
        EXPECT_EQ(onsets[1].first, 8 * 107 + 62);
        EXPECT_EQ(onsets[2].first, 8 * 107 + 62 + 8 * 62);
        EXPECT_EQ(f.form.s.TickMs, 62);
    }
}

TEST(Performance, ATempoTypedOutOfRangeGivesWayAndTheTickInForceStays) {
    PerformanceFixture f;
    auto& sd = f.perf().SD;
    sd.choose(0);  // 40: 188 ms
    const long long t0 = f.play("KC2KD2KE2");
    f.wait(188);
    f.form.controls.setFocus(&sd);
    sd.type("200");
    f.form.controls.setFocus(&f.perf().Text3);
    EXPECT_EQ(sd.text, "39");
    f.wait(5 * 188);
    EXPECT_EQ(melodyOnsets(f.takeTimed(), t0),
              (std::vector<std::pair<long long, int>>{{188, 60}, {3 * 188, 62}, {5 * 188, 64}}));
}

TEST(Performance, OctaveDownVoicesPlayLowerAndSilentVoicesNotAtAll) {
    PerformanceFixture f;
    f.form.voices.Check8[1].userClick();
    f.form.voices.ComSounds[2].choose(0);
    const long long t0 = f.play("KC8KD8TZ");
    f.ticks(9);
    const auto sent = f.takeTimed();
    EXPECT_EQ(noteOns(sent), (std::vector<Hit>{{t0 + 107, 0, 60, 100},
                                               {t0 + 107, 1, 48, 100},
                                               {t0 + 963, 0, 62, 100},
                                               {t0 + 963, 1, 50, 100}}));
    // The silent voice still gets its note-off.
    EXPECT_TRUE(
        contains(sentAt(sent, t0 + 963), {msg(0x80, 60, 0), msg(0x81, 48, 0), msg(0x82, 60, 0)}));
}

TEST(Performance, ANoteAnOctaveBelowTheKeyBaseEndsWithTheScore) {
    // LC on the octave-down voice is note 24, below the sweep from KeyBase 36.
    for (bool byToggle : {false, true}) {
        SCOPED_TRACE(byToggle ? "the toggle released" : "TZ");
        PerformanceFixture f;
        f.form.voices.Check8[1].userClick();
        f.play(byToggle ? "LC8KC8" : "LC4TZ");
        f.ticks(3);
        f.takeSent();
        if (byToggle)
            f.perf().Check10.userClick();
        else
            f.ticks(1);
        const Msgs sent = f.takeSent();
        ASSERT_EQ(f.perf().state(), State::Idle);
        EXPECT_TRUE(contains(sent, {msg(0x81, 24, 0)}));
        EXPECT_FALSE(contains(sent, {msg(0x80, 24, 0)}));
    }
}

TEST(Performance, APresetDirectiveGivesTheVoicesItsInstrumentsWithoutACaption) {
    PerformanceFixture f;
    f.form.shortcuts.instrumentPresets[5] = {0, 20, 30, 40};
    f.play("YQ5KC8TZ");
    std::vector<int> programs[3];
    for (std::uint32_t m : ofKind(f.takeSent(), 0xC0))
        if (channelOf(m) < 3) programs[channelOf(m)].push_back(data1Of(m));
    for (int v = 0; v < 3; ++v) {
        ASSERT_FALSE(programs[v].empty()) << v;
        EXPECT_EQ(programs[v].back(), 19 + 10 * v);
        EXPECT_EQ(f.form.voices.ComSounds[v].position, 20 + 10 * v);
    }
    EXPECT_EQ(f.form.shell.XSWB.caption, kPlayingInfo);

    for (const char* ignored : {"YQ0KC8TZ", "YQ14KC8TZ"}) {
        PerformanceFixture g;
        g.play(ignored);
        EXPECT_TRUE(ofKind(g.takeSent(), 0xC0).empty()) << ignored;
    }
}

TEST(Performance, WithSynchronisationTheAccompanimentStepsOnBeatTicksOneFiveNine) {
    PerformanceFixture f;
    f.open(patternOf(5, 0, 1, 3, 7, "****************"));
    f.rhythm().Check5.userClick();
    BeatLog log(f.form.s);
    f.ports.log = &log;
    f.play("KC99KD99");
    f.ticks(1 + 4 * 19);
    std::vector<int> expected;
    for (int i = 0; i < 20; ++i) expected.push_back(1 + 4 * i);
    EXPECT_EQ(log.beats, expected);
    f.ports.log = nullptr;
}

TEST(Performance, ARhythmDirectiveLoadsItsFileAndStartsTheAccompanimentWithTheNextEvent) {
    PerformanceFixture f;
    const RhythmPattern a = patternOf(5, 0, 1, 3, 7, "*");
    const RhythmPattern b = patternOf(4, 0, 2, 4, 8, "****************");
    f.putFile("a.bin", *formatRhythmLine(a) + "\r\n");
    f.putFile("b.bin", *formatRhythmLine(b) + "\r\n");
    f.rhythm().File1.refresh();
    auto& s = f.form.s;

    const long long t0 = f.play("KC4JP2KD8XZ8JP99KE8TZ");
    f.ticks(3);
    s.drumStep = 7;
    s.chordStep = 5;
    s.chordBar = 2;
    f.ticks(1);
    // Read with KD on tick 4: the counters start again and KD starts them on tick 5.
    EXPECT_EQ(f.rhythm().Text2.text, "2★b.bin");
    EXPECT_EQ(f.rhythm().panelPattern(), b);
    EXPECT_EQ(f.rhythm().Check5.value, 1);
    EXPECT_EQ(s.BeatTick, 0);
    EXPECT_EQ(s.drumStep, 0);
    EXPECT_EQ(s.chordStep, 0);
    EXPECT_EQ(s.chordBar, 1);
    EXPECT_EQ(f.perf().Text10.text, "0");
    f.ticks(16);
    const auto sent = f.takeTimed();
    const auto drums = noteOns(sent, kDrumChannel);
    ASSERT_EQ(drums.size(), 4u);
    for (size_t i = 0; i < drums.size(); ++i)
        EXPECT_EQ(drums[i].ms, t0 + (5 + 4 * long(i)) * kTick) << i;
    EXPECT_EQ(melodyOnsets(sent, t0)[1], (std::pair<long long, int>{5 * kTick, 62}));
    // "JP99" on tick 20: the accompaniment stops.
    f.ticks(1);
    EXPECT_EQ(f.rhythm().Check5.value, 0);
    EXPECT_FALSE(f.form.s.syncOn);
    f.ticks(8);
    EXPECT_TRUE(noteOns(f.takeTimed(), kDrumChannel).empty());

    // A rhythm number past the list's end loads nothing and restarts only the counters.
    PerformanceFixture g;
    g.rhythm().Text2.setText("before");
    g.play("JP5KC8TZ");
    EXPECT_EQ(g.rhythm().Text2.text, "before");
    EXPECT_EQ(g.rhythm().Check5.value, 0);
    EXPECT_TRUE(g.dialogs.boxes.empty());
}

// Notes whether the performance clock runs when a message box goes up.
class BoxWatch : public EventLog {
  public:
    explicit BoxWatch(const Timer& clock) : clock_(clock) {}
    void midi(std::uint32_t) override {}
    void box(const std::string& caption, const std::string&, int) override {
        boxes.push_back({caption, clock_.enabled()});
    }
    void effect(const std::optional<std::string>&) override {}
    void exit(int) override {}
    void mci(const std::string&) override {}
    void raw(const std::string&) override {}
    std::vector<std::pair<std::string, bool>> boxes;  // caption, clock running

  private:
    const Timer& clock_;
};

TEST(Performance, NoMessageBoxIsShownWhileThePerformanceClockRuns) {
    // A box waits for the user while the window's events go on: the clock must not tick into
    // the step behind it. A rhythm file that will not load, then a score error.
    PerformanceFixture f;
    f.putFile("a.bin", "not a rhythm\r\n");
    f.rhythm().File1.refresh();
    BoxWatch watch(f.perf().Timer3);
    f.ports.log = &watch;
    f.play("KC4JP1KD4ZZ");
    f.ticks(20);
    f.ports.log = nullptr;
    EXPECT_EQ(watch.boxes, (std::vector<std::pair<std::string, bool>>{
                               {kRhythmOpenErrorCaption, false}, {"提示", false}}));
    EXPECT_EQ(f.dialogs.boxes.size(), 2u);
    EXPECT_EQ(f.dialogs.boxes[1].text, kScoreError);
}

TEST(Performance, OpeningAScoreStartsItWhetherOrNotTheToggleWasPressed) {
    PerformanceFixture f;
    auto& p = f.perf();
    p.Text3.setText("KC8TZ");
    f.takeTimed();
    const long long t0 = f.now();
    p.startPerformance();
    EXPECT_EQ(p.Check10.value, 1);
    EXPECT_EQ(p.Check10.caption, "停止");
    EXPECT_EQ(p.state(), State::Playing);
    f.ticks(3);
    // Pressed already: it starts over from the first token.
    p.Text3.setText("KD8TZ");
    const long long t1 = f.now();
    p.startPerformance();
    f.ticks(1);
    const auto onsets = melodyOnsets(f.takeTimed(), 0);
    EXPECT_EQ(onsets, (std::vector<std::pair<long long, int>>{{t0 + 107, 60}, {t1 + 107, 62}}));
}

TEST(Performance, HaltingForAScoreFileStopsTheClockAndTakesTheScoreBox) {
    PerformanceFixture f;
    auto& p = f.perf();
    f.play("KC8KD8");
    f.ticks(2);
    p.Text3.setText("KE8");
    f.takeSent();
    p.haltForScoreFile();
    Msgs expected{msg(0x80, 60, 0), msg(0x81, 60, 0), msg(0x82, 60, 0)};
    const Msgs chords = sweep(36, 3, 5);
    expected.insert(expected.end(), chords.begin(), chords.end());
    EXPECT_EQ(f.takeSent(), expected);
    EXPECT_EQ(p.Timer3.interval(), 0);
    EXPECT_FALSE(p.Timer3.enabled());
    EXPECT_EQ(p.ScoreText, "KE8");
    EXPECT_EQ(p.state(), State::Ended);
    f.ticks(20);
    EXPECT_TRUE(f.takeSent().empty());
}

}  // namespace
}  // namespace lumor::test
