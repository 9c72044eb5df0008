// Playing the piece: a bar or the whole of it, one cell per tick of YYDS.
#include "editor/editor_playback.h"

#include <algorithm>
#include <string>

#include "accomp/chord_players.h"
#include "accomp/drum_player.h"
#include "core/voices.h"
#include "editor/editor_form.h"

namespace lumor {

namespace {

constexpr const char* kStartCaption = "从开始处启动";
constexpr const char* kStopCaption = "停止当前演奏";
constexpr int kVibratoBox = 0;      // Check1(0) "颤音"
constexpr int kCrescendoBox = 1;    // Check1(1) "渐强弱"
constexpr int kSilencedNotes = 65;  // KeyBase .. KeyBase + 64
constexpr int kModulation = 1;
constexpr int kExpression = 11;
constexpr int kVibratoOn = 120;
constexpr int kFullExpression = 120;
constexpr int kAccentLevel = 80;
constexpr int kPercussionChannel = 9;
constexpr int kDepthLimit = 20;  // HScroll3: -20 .. 20
constexpr int kFirstChordNumber = 65, kLastChordNumber = 85;
constexpr int kMelodicLimit = 64;  // numbers below it are notes

bool isChordNumber(int n) { return n >= kFirstChordNumber && n <= kLastChordNumber; }

// Note-offs for KeyBase .. KeyBase + 64 on one channel.
void silenceChannel(EditorForm& f, int channel) {
    const int base = f.context.s.KeyBase;
    for (int n = 0; n < kSilencedNotes; ++n) f.context.midi.NoteOff(channel, base + n);
}

// Ends what melodic row `slot` sounds: the whole channel after a chord, else its last note.
void silenceRow(EditorForm& f, int slot) {
    const int last = f.lastNote[size_t(slot)];
    if (isChordNumber(last))
        silenceChannel(f, slot);
    else
        f.context.midi.NoteOff(slot, last + f.context.s.KeyBase);
}

// The last cell of the last bar the cell store holds whole in the time signature.
int lastStoredCell(const EditorForm& f) {
    return f.cellsPerBar() * (lastBarLimit(f.barLastCell) + 1) - 1;
}

void sendVibrato(EditorForm& f) {
    f.context.midi.ControlChange(0, kModulation, f.Check1[kVibratoBox].value ? kVibratoOn : 0);
}

int startingExpression(const EditorForm& f) { return f.crescendoDepth > 0 ? 0 : kFullExpression; }

// A tempo changed while playing (a restored bar, the speed box) holds from the next tick.
void followTempo(EditorForm& f) {
    const int tickMs = f.context.s.TickMs;
    if (f.YYDS.enabled() && tickMs > 0 && f.YYDS.interval() != tickMs) f.YYDS.setInterval(tickMs);
}

// XJFS: sounds the melodic rows and the percussion of cell drumStep and advances it. A "TZ"
// stops the playback there, before the cell's percussion.
void XJFS(EditorForm& f) {
    SharedState& s = f.context.s;
    MidiOut& midi = f.context.midi;
    const int cell = s.drumStep;
    for (int slot = 0; slot < kMelodicRows; ++slot) {
        const std::string& code = f.store.CellCodes[size_t(cell)][size_t(slot)];
        const int n = f.store.CellNotes[size_t(cell)][size_t(slot)];
        const bool audible = f.SYYQ[slot].position > 0;
        if (code != "TZ" && n < kMelodicLimit) {
            silenceRow(f, slot);
            if (audible) midi.NoteOn(slot, n + s.KeyBase, s.voiceVolume[size_t(slot)]);
            f.lastNote[size_t(slot)] = n;
        } else if (isChordNumber(n)) {
            silenceRow(f, slot);
            if (audible) PlayChordTriad(s, midi, n, slot);
            f.lastNote[size_t(slot)] = n;
        } else if (n == kRestNumber) {
            silenceRow(f, slot);
        } else if (code == "TZ") {
            f.stopPlayback();
            return;
        }
    }
    PlayDrumStep(s, midi);
    f.lastPlayedBar = f.currentBar;
    ++s.drumStep;
}

// The expression level of the cell about to sound; `bar` is the bar of the previous cell.
void stepExpression(EditorForm& f, int bar) {
    const bool crescendo = f.Check1[kCrescendoBox].value != 0;
    const int cellsPerBar = f.cellsPerBar();
    const int step = f.context.s.drumStep;
    const int barStart = cellsPerBar * bar;
    const bool secondHalf = step > barStart + f.barLastCell / 2 && step <= barStart + f.barLastCell;
    if (crescendo && f.crescendoDepth > 0) {
        f.expressionLevel = std::clamp(f.expressionLevel + f.crescendoDepth, 0, kFullExpression);
    } else if (crescendo && f.crescendoDepth < 0 && secondHalf) {
        f.expressionLevel = std::clamp(f.expressionLevel + f.crescendoDepth, 0, kFullExpression);
    } else {
        f.expressionLevel = kFullExpression;
    }
}

// The beat accents of channels 5, 6 and 9: every beat but the first of a music bar (half a
// software bar) is softer.
int accentOf(const EditorForm& f, int position) {
    const int musicBar = f.cellsPerBar() / 2;
    const bool softBeat = position % 4 == 0 && position % musicBar != 0;
    // In 4/4 a running decrescendo softens the accompaniment too.
    if (f.cellsPerBar() == 32 && f.expressionLevel < kFullExpression) return f.expressionLevel;
    return softBeat ? kAccentLevel : kFullExpression;
}

// YYSB: one cell of the playback.
void YYSB(EditorForm& f) {
    SharedState& s = f.context.s;
    MidiOut& midi = f.context.midi;
    stepExpression(f, f.currentBar);
    sendVibrato(f);
    if (s.drumStep > f.endCell) {
        f.stopPlayback();
        f.expressionLevel = startingExpression(f);
        midi.ControlChange(0, kExpression, f.expressionLevel);
        return;
    }
    // A piece whose end lies beyond the stores (its bars changed while it plays) stops
    // where the stores end, as any failure inside a tick does.
    static_assert(kDrumRows >= kEditorCells);
    if (s.drumStep < 0 || s.drumStep >= kEditorCells) {
        f.stopPlayback();
        return;
    }

    // Follow the position: the bar's saved settings, then the bar display.
    const int cellsPerBar = f.cellsPerBar();
    f.currentBar = s.drumStep / cellsPerBar;
    if (f.hasSavedSettings(f.currentBar) && f.currentBar != f.lastPlayedBar) f.CXTSB();
    f.XJZS.setText(std::to_string(f.currentBar));
    f.HScroll1.setValue(f.currentBar);

    const int position = s.drumStep % cellsPerBar;
    f.accentLevel = accentOf(f, position);
    for (int ch = 0; ch < 5; ++ch) midi.ControlChange(ch, kExpression, f.expressionLevel);
    for (int ch : {5, 6, kPercussionChannel}) midi.ControlChange(ch, kExpression, f.accentLevel);

    // The percussion messages of the cell from the selectors of the moment.
    for (int k = 0; k < kPercussionRows; ++k) {
        const int slot = kMelodicRows + k;
        s.drumStepTable.at(s.drumStep, k).message =
            percussionMessage(f.SYYQ[slot].position, s.voiceVolume[size_t(slot)]);
    }
    XJFS(f);
}

// Starts the timer at TickMs and sounds the first cell at once.
void startTimer(EditorForm& f) {
    f.YYDS.setInterval(f.context.s.TickMs);
    f.YYDS.start();
    YYSB(f);
    followTempo(f);
}

// ST1 set: the current bar (the number in the bar number box) alone.
void auditionBar(EditorForm& f) {
    if (!f.ST1.enabled) return;
    SharedState& s = f.context.s;
    f.ST2.enabled = false;
    f.renumber();
    const int bar = numberInText(f.XJZS.text);
    const int cellsPerBar = f.cellsPerBar();
    if (bar < 0 || bar > lastBarLimit(f.barLastCell)) {
        f.ST1.value = false;
        f.ST2.enabled = true;
        showEditorNotice(f.context.ports, beyondStoreText(f.barLastCell));
        return;
    }
    f.currentBar = bar;
    f.XJZS.setText(std::to_string(bar));
    f.endCell = cellsPerBar * bar + f.barLastCell;
    s.drumStep = cellsPerBar * bar;
    f.store.cellsLeft = cellsPerBar;
    f.BZWJ.enabled = false;
    startTimer(f);
}

// ST2 ticked: the whole piece from bar 0.
void playPiece(EditorForm& f) {
    SharedState& s = f.context.s;
    // The piece plays as far as the stores hold it.
    f.endCell = std::min(f.cellsPerBar() * f.store.lastBar + f.barLastCell, lastStoredCell(f));
    f.currentBar = 0;
    s.drumStep = 0;
    f.renumber();
    f.ST2.caption = kStopCaption;
    f.ST1.enabled = false;
    f.XJZS.setText("0");
    f.BZWJ.enabled = false;
    if (f.hasSavedSettings(0)) f.CXTSB();
    f.expressionLevel = startingExpression(f);
    f.store.cellsLeft = f.endCell + 1;
    startTimer(f);
}

void onST2(EditorForm& f) {
    if (!f.ST2.enabled) {
        // A disabled box takes no click.
        f.ST2.value = f.ST2.value ? 0 : 1;
        return;
    }
    if (f.ST2.value)
        playPiece(f);
    else
        f.stopPlayback();
}

// YYDS: one cell; the playback ends when its cells are used up.
void onTick(EditorForm& f) {
    YYSB(f);
    if (!f.YYDS.enabled()) return;
    if (--f.store.cellsLeft <= 0) {
        f.stopPlayback();
        return;
    }
    followTempo(f);
}

void onDepth(EditorForm& f) {
    f.crescendoDepth = f.HScroll3.value;
    f.expressionLevel = startingExpression(f);
    f.ShenDu.caption = "深度(" + std::to_string(f.crescendoDepth) + ")";
}

}  // namespace

void wireEditorPlayback(EditorForm& f) {
    f.ST1.caption = "试听本节效果";
    f.ST1.tooltip = "只要有修改的小节都应试听以便软件记住你的修改！";
    f.ST1.onClick = [&f] { auditionBar(f); };
    f.ST2.caption = kStartCaption;
    f.ST2.tooltip = "试听编辑的音乐效果，可以随时停止进行编辑！";
    f.ST2.onClick = [&f] { onST2(f); };
    f.YYDS.onTimer = [&f] { onTick(f); };
    f.Check1[kVibratoBox].caption = "颤音";
    f.Check1[kVibratoBox].tooltip = "使第一声道的乐器产生颤音效果！";
    f.Check1[kCrescendoBox].caption = "渐强弱";
    f.Check1[kCrescendoBox].tooltip =
        "在当前小节的开始或结尾使用渐强或减弱的声音效果(当深度刻度为正时是渐强，为负时是渐弱，"
        "建议数值为+10和-3)！";
    for (int box : {kVibratoBox, kCrescendoBox}) f.Check1[box].onClick = [&f] { sendVibrato(f); };
    f.HScroll3.min = -kDepthLimit;
    f.HScroll3.max = kDepthLimit;
    f.HScroll3.onChange = [&f] { onDepth(f); };
}

bool editorPlaying(const EditorForm& f) { return f.YYDS.enabled(); }

void EditorForm::silenceChannels() {
    for (int ch = 0; ch < kMelodicRows; ++ch) silenceChannel(*this, ch);
}

void EditorForm::stopPlayback() {
    YYDS.stop();
    ST1.enabled = true;
    ST2.enabled = true;
    ST1.value = false;
    // Cleared directly: this is the stop its handler would run.
    ST2.value = 0;
    ST2.caption = kStartCaption;
    silenceChannels();
    BZWJ.enabled = true;
}

}  // namespace lumor
