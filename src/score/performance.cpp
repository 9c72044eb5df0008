#include "score/performance.h"

#include "core/app_ports.h"
#include "core/note_codes.h"
#include "core/voices.h"

namespace lumor {

namespace {
constexpr int kSlowestTempo = 40;
constexpr int kFastestTempo = 140;
constexpr int kTickMsTimesTempo = 7500;  // a tick is an eighth of a beat: 60000 / 8
constexpr int kNotesSwept = 64;
constexpr int kLastBeatTick = 191;
// CurrentNote beyond the semitones: a rest was read, or the end.
constexpr int kHighestNote = 63;
constexpr int kRestNote = 254;
constexpr int kStopNote = 255;
constexpr int kScoreErrorMs = 5000;
const char* const kPlayingInfo = "正在进行自动演奏,点击<保存>按钮可把音乐保存为txt格式的乐谱文件！";
const char* const kScoreErrorText = "乐谱中出现错误，请修改！";

constexpr bool inRange(int n, int first, int last) { return n >= first && n <= last; }
}  // namespace

PerformancePart::PerformancePart(PartContext& context, VoicesPart& voices, ChordPart& chords,
                                 RhythmPart& rhythm)
    : Timer3(context.ports.timers), c_(context), voices_(voices), chords_(chords), rhythm_(rhythm) {
    Text3.multiline = true;
    SD.text = "70";
    SD.tooltip = "选取或直接输入需要的演奏速度（请输入40-140之间的整数）！";
    SD.onClick = [this] { SDClick(); };
    SD.onLostFocus = [this] { SDLostFocus(); };
    Check10.onClick = [this] {
        if (Check10.value == 1)
            start();
        else
            stop();
    };
    Timer3.onTimer = [this] { onTimer3(); };
}

void PerformancePart::registerControls(ControlRegistry& reg) {
    reg.addTimer("Timer3", Timer3);
    reg.add(Text3);
    reg.add(Text10);
    reg.add(Check10);
    reg.add(SD);
}

PerformanceState PerformancePart::state() const {
    if (Check10.value == 0) return PerformanceState::Idle;
    return Timer3.enabled() ? PerformanceState::Playing : PerformanceState::Ended;
}

void PerformancePart::startPerformance() {
    // Pressed without its click: the performance starts here once, not twice.
    Check10.value = 1;
    start();
}

void PerformancePart::haltForScoreFile() {
    Timer3.setInterval(0);
    Timer3.stop();
    releaseSounding();
    chords_.HX1K();
    ScoreText = Text3.text;
}

void PerformancePart::restartCounters() {
    c_.s.restartAccompaniment(true);
    c_.s.EventTicks = 0;
    Text10.setText("0");
    link.zeroLiveTick();
}

void PerformancePart::releaseRange(int first, int last) {
    const int base = c_.s.KeyBase;
    for (int i = 0; i < kNotesSwept; ++i)
        for (int ch = first; ch <= last; ++ch) c_.midi.NoteOff(ch, base + i);
}

void PerformancePart::releaseSounding() {
    const SharedState& s = c_.s;
    for (int v = 0; v < 3; ++v) {
        const int note = melodyNote(s.KeyBase, s.SoundingNote, s.octaveDown[size_t(v)]);
        c_.midi.NoteOff(v, note);
        // Sounded before a change of key or octave: it ends where it was played.
        const int played = soundingMidi_[size_t(v)];
        if (played >= 0 && played != note) c_.midi.NoteOff(v, played);
    }
}

void PerformancePart::releaseUnswept() {
    const int base = c_.s.KeyBase;
    for (int v = 0; v < 3; ++v) {
        const int played = soundingMidi_[size_t(v)];
        if (played >= 0 && (played < base || played >= base + kNotesSwept))
            c_.midi.NoteOff(v, played);
    }
}

void PerformancePart::start() {
    SharedState& s = c_.s;
    ReadPos = 1;
    restartCounters();
    Timer3.stop();
    link.showKey(s.SoundingNote, false);
    // Upper-cased once here; the steps read the copy in place.
    ScoreText = scoreUpperCase(Text3.text);
    Check10.caption = "停止";
    c_.showInfo(kPlayingInfo);
    YSCX();
}

void PerformancePart::stop() {
    releaseRange(0, 2);
    releaseUnswept();
    chords_.HX1K();
    Timer3.stop();
    rhythm_.BzQd.setValue(0);
    Check10.caption = "试听";
    c_.YXYZ();
}

void PerformancePart::YSCX() {
    SharedState& s = c_.s;
    // The clock is started again with the next event's tick length. Stopped meanwhile, it
    // cannot tick into a step that waits on a message box (a rhythm file that will not load).
    Timer3.stop();
    // Directives take no time: they are read in a loop, not by calling the step again, so
    // a score of many directives in a row cannot exhaust the stack.
    for (;;) {
        tickLengthFromSelector();
        link.focusScoreBox();
        Text3.selStart = ReadPos;
        Text3.selLength = 1;
        const int length = int(ScoreText.size());
        if (ReadPos >= length - 1) c_.YXYZ();
        if (length == 0) {
            scoreError();
            return;
        }
        // Past the last token: the score ends as "TZ" would end it.
        if (ReadPos > length) {
            endOfScore();
            return;
        }
        const ScoreToken token = readToken(ScoreText, ReadPos);
        if (token.count >= 0) s.EventTicks = token.count;
        if (token.kind == TokenKind::Invalid) {
            scoreError();
            return;
        }
        if (isDirective(token.kind)) {
            if (!applyDirective(token)) {
                scoreError();
                return;
            }
            ReadPos = token.last + 1;
            continue;
        }
        if (token.kind == TokenKind::Stop) {
            endOfScore();
            return;
        }
        Timer3.setInterval(s.TickMs);
        if (token.kind == TokenKind::Rest) {
            s.CurrentNote = kRestNote;
            releaseRange(0, 2);
        } else {
            s.CurrentNote = token.semitone;
        }
        s.TickInEvent = 0;
        ReadPos = token.last + 1;
        Timer3.start();
        return;
    }
}

bool PerformancePart::applyDirective(const ScoreToken& token) {
    const int n = token.count;
    switch (token.kind) {
        case TokenKind::Key:
            if (inRange(n, 1, kLastKeyNumber)) {
                voices_.YD.choose(n - 1);
                c_.showInfo(std::string(keyNames()[size_t(n - 1)]) + "调");
            }
            return true;
        case TokenKind::Tempo:
            if (inRange(n, 1, kLastTempoNumber)) SD.choose(n - 1);
            return true;
        case TokenKind::Preset:
            if (inRange(n, 1, kLastPresetNumber)) link.applyPreset(n);
            return true;
        case TokenKind::Rhythm:
            if (!inRange(n, 1, kRhythmOffNumber)) return false;
            if (n == kRhythmOffNumber)
                rhythm_.Check5.setValue(0);
            else if (rhythm_.loadRhythm(n - 1))
                rhythm_.Check5.setValue(1);
            // Rhythm and chords start in step with the next event, which needs its own count.
            restartCounters();
            return true;
        default:
            return false;
    }
}

void PerformancePart::endOfScore() {
    SharedState& s = c_.s;
    s.CurrentNote = kStopNote;
    Timer3.stop();
    releaseRange(0, 5);
    releaseUnswept();
    if (rhythm_.Check5.value == 1) rhythm_.BZDS.stop();
    rhythm_.BzQd.setValue(0);
    Check10.setValue(0);
    Check10.caption = "试听";
    ReadPos = 1;
    restartCounters();
    link.showKey(s.SoundingNote, false);
}

void PerformancePart::scoreError() {
    releaseSounding();
    chords_.HX1K();
    // The clock stops before the box: a box that waits for the user must not let the
    // performance tick on behind it.
    Timer3.setInterval(0);
    Timer3.stop();
    // Ended: pressed without its click, which would start the faulty score again.
    Check10.value = 1;
    Check10.caption = "试听";
    c_.s.TickInEvent = 0;
    c_.ports.messageBox("提示", kScoreErrorText, BoxIcon::Information, kScoreErrorMs);
}

void PerformancePart::onTimer3() {
    int& beat = c_.s.BeatTick;
    beat = beat >= kLastBeatTick ? 0 : beat + 1;
    Text10.setText(std::to_string(beat));
    ZdYzJs();
}

void PerformancePart::ZdYzJs() {
    SharedState& s = c_.s;
    if (s.TickInEvent == 0 && s.CurrentNote <= kHighestNote) {
        releaseSounding();
        for (int v = 0; v < 3; ++v) {
            const int note = melodyNote(s.KeyBase, s.CurrentNote, s.octaveDown[size_t(v)]);
            soundingMidi_[size_t(v)] = note;
            if (voices_.ComSounds[v].position > 0)
                c_.midi.NoteOn(v, note, s.voiceVelocity[size_t(v)]);
        }
        s.SoundingNote = s.CurrentNote;
    }
    if (s.lastDrumStep > 0 && s.BeatTick % s.lastDrumStep == 1) chords_.HX1K();
    if (rhythm_.Check5.value == 1 && s.BeatTick % 4 == 1) rhythm_.AdvanceAccompaniment();
    if (++s.TickInEvent == s.EventTicks) {
        YSCX();
        s.TickInEvent = 0;
    }
}

void PerformancePart::fillTempoList() {
    if (SD.count() > 0) return;
    for (int tempo = 40; tempo <= 130; tempo += 5) SD.add(std::to_string(tempo));
}

bool PerformancePart::tickLengthFromSelector() {
    const int tempo = numberInText(SD.text);
    if (tempo < kSlowestTempo || tempo > kFastestTempo) return false;
    c_.s.TickMs = tickMsForTempo(tempo);
    return true;
}

void PerformancePart::SDClick() {
    tickLengthFromSelector();
    rhythm_.BZDS.setInterval(c_.s.TickMs);
    link.onTickLength();
    c_.YXYZ();
}

void PerformancePart::SDLostFocus() {
    if (tickLengthFromSelector())
        SDClick();
    else
        SD.text = std::to_string(kTickMsTimesTempo / c_.s.TickMs);
}

}  // namespace lumor
