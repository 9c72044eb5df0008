/*
 * Builds the editor window and connects its controls to the shared playback state, the editor's
 * stores and the MIDI output. The constructor registers the controls and hangs the handlers;
 * activate then fills the lists and defaults on its first run through BJQD, and on each run opens
 * a MIDI device and clears the score. From then on the handlers carry a changed selector or box
 * into the shared state, the prepared drum table or a MIDI message. Unloading stops the timers and
 * gives the voices back to the main window.
 */
#include "editor/editor_form.h"

#include <algorithm>

#include "core/instruments.h"
#include "core/note_codes.h"
#include "editor/editor_file.h"
#include "editor/editor_playback.h"

namespace lumor {

namespace {

constexpr const char* kHelpText =
    "音符代码：L W K H M 依次为最低音、低音、中音、高音、最高音，C D E F G A B 为简谱的 "
    "1 2 3 4 5 6 7，例如 KC 是中音1；XZ 休止，-- 延续前一个音，TZ 停止演奏。"
    "和弦代码：CL～BL、CC～BC、CM～BM 是 135 246 357 461 572 613 724 七个三和弦的低、中、"
    "高三种排列。换调时音符自动转换；颤音只用于第一声部，渐强弱用于全部声部；每小节都可以"
    "换乐器和音量；录音为CD音质。";

constexpr int kModulation = 1, kExpression = 11;
constexpr int kFullExpression = 120;
constexpr int kHelpTimeoutMs = 5000;
constexpr int kLowestTypedSpeed = 50;

// Choosing an instrument for row `slot`.
void chooseInstrument(EditorForm& f, int slot) {
    // Position 0 of a melodic row is the silent entry, so position 1 stands for program 0 and
    // nothing is sent for position 0.
    const int position = f.SYYQ[slot].position;
    SharedState& s = f.context.s;
    if (isMelodicSlot(slot)) {
        if (position > 0) f.context.midi.ProgramChange(slot, 0, position - 1);
        // A row holding a note where playback stands: that note ends on the old instrument.
        const int step = s.drumStep;
        // The step is checked before it is used as an index, since it may lie outside the cell
        // store.
        if (step >= 0 && step < kEditorCells &&
            f.store.CellNotes[size_t(step)][size_t(slot)] == kNothingNumber)
            f.context.midi.NoteOff(slot, f.lastNote[size_t(slot)] + s.KeyBase);
        return;
    }
    // A percussion row: the prepared strikes of the current bar take the new drum.
    if (position < 0 || f.currentBar < 0 || f.currentBar > lastBarLimit(f.barLastCell)) return;
    // Table columns count percussion rows from 0, while slots count all twelve rows with the
    // melodic ones first.
    const int k = slot - kMelodicRows;
    const int volume = wholeNumberInText(f.YQYL[slot].text);
    const int cells = f.cellsPerBar();
    for (int p = 0; p < cells; ++p) {
        // Only the current bar is rewritten; strikes prepared for other bars keep their drum.
        DrumSlot& d = s.drumStepTable.at(f.currentBar * cells + p, k);
        d.note = std::int16_t(kFirstPercussionNote + position);
        d.message = percussionMessage(position, volume);
    }
}

// Choosing or typing a volume for row `slot`.
void chooseVolume(EditorForm& f, int slot) {
    f.context.s.voiceVolume[size_t(slot)] = wholeNumberInText(f.YQYL[slot].text);
    // With a crescendo depth above 0 the level starts from 0; otherwise it goes to the fixed full
    // level of 120.
    f.expressionLevel = f.crescendoDepth > 0 ? 0 : kFullExpression;
    f.context.midi.ControlChange(0, kExpression, f.expressionLevel);
}

// The speed box: a chosen entry takes effect at once; a typed speed when the box is left,
// and only from 50 to 255 (anything else is put back to the speed in force).
void chooseSpeed(EditorForm& f) {
    const int speed = wholeNumberInText(f.DQSUDU.text);
    // A text that yields 0 leaves the interval alone. The 50 to 255 range is not enforced here but
    // in leaveSpeed.
    if (speed > 0) f.context.s.TickMs = tickMsForSpeed(speed);
}

void leaveSpeed(EditorForm& f) {
    const int typed = wholeNumberInText(f.DQSUDU.text);
    if (typed < kLowestTypedSpeed || typed > kHighestSpeed) {
        // Turns the interval back into a speed: 125 ms gives 15000 / 125 = 120. The lower limit of
        // 1 prevents a division by zero.
        f.DQSUDU.type(std::to_string(15000 / std::max(f.context.s.TickMs, 1)));
        return;
    }
    f.context.s.TickMs = tickMsForSpeed(typed);
}

// Selects the entry that reads `text`.
void chooseEntry(ListBox& list, const std::string& text) {
    // Text that matches no entry leaves the selection as it was.
    const auto it = std::find(list.items.begin(), list.items.end(), text);
    if (it != list.items.end()) list.choose(int(it - list.items.begin()));
}

// A device chosen: it opens, and every sounding melodic row gets its program on it.
void chooseDevice(EditorForm& f) {
    const int p = f.ComDevies.position;
    // The list position is not the device number, which is kept in itemData; without a valid
    // selection -1 is passed on.
    const int id = (p >= 0 && p < f.ComDevies.count()) ? f.ComDevies.itemData[size_t(p)] : -1;
    f.context.midi.OpenMidiOut(id);
    // The programs were sent to the device open before, so they are sent again. Rows on the silent
    // entry are skipped.
    for (int slot = 0; slot < kMelodicRows; ++slot)
        if (f.SYYQ[slot].position > 0)
            f.context.midi.ProgramChange(slot, 0, f.SYYQ[slot].position - 1);
}

}  // namespace

EditorForm::EditorForm(PartContext& c, EditorStore& st, EditorLink l)
    : YYDS(c.ports.timers),
      recorder(c, RecorderCopy::Editor),
      BarSettings(size_t(kEditorBars)),
      context(c),
      store(st),
      link(std::move(l)) {
    controls.add(YF1);
    for (auto* row : {&DJY1, &DJY2, &DJY3, &DJY4, &DJY5}) controls.add(*row);
    controls.add(SYYQ);
    controls.add(YQYL);
    controls.add(RowLabel);
    for (Control* ctl : std::initializer_list<Control*>{
             &HScroll1, &XJZS,  &XJXSS,  &DQSUDU, &DQYD,     &ComDevies, &BCBXJ,
             &QinKong,  &CHARU, &ZDXJZS, &BZWJ,   &TUICHU,   &HelpLabel, &DkBianji,
             &BCBJ,     &DRYP,  &ST1,    &ST2,    &HScroll3, &ShenDu})
        controls.add(*ctl);
    controls.add(JPFL);
    controls.add(Check1);
    for (Control* ctl : std::initializer_list<Control*>{&DaoChu, &DCJD}) controls.add(*ctl);
    controls.addTimer("YYDS", YYDS);
    // The recorder adds its own controls to the same set, so stopTimers in unload works on one
    // collection for the whole window.
    recorder.registerControls(controls);
    wireEditorPlayback(*this);
    wireEditorFileButtons(*this);

    // The handlers here capture this, so the form must not be copied or moved once it is built.
    for (int r = 0; r < kMelodicRows; ++r) YF1[r].onLostFocus = [this, r] { leaveRow(r); };
    for (int k = 0; k < kPercussionRows; ++k) {
        for (int p = 0; p < kGridBoxes; ++p) {
            CheckBox& box = gridBox(k, p);
            box.onClick = [this, k, p] { clickGridBox(k, p); };
            // Box 0 is the window's own; the others are built by JZXSGC.
            box.visible = p == 0;
        }
    }
    for (int slot = 0; slot < kEditorRows; ++slot) {
        RowLabel[slot].caption = std::string(editorRowLabels()[size_t(slot)]);
        // One handler serves both events, so a row reacts the same way whether its entry is
        // clicked or changed.
        SYYQ[slot].onClick = SYYQ[slot].onChange = [this, slot] { chooseInstrument(*this, slot); };
        YQYL[slot].editable = true;
        YQYL[slot].onClick = YQYL[slot].onChange = [this, slot] { chooseVolume(*this, slot); };
    }
    // A starting range only; DKBJ sets it to the last bar of an opened file.
    HScroll1.max = 200;
    HScroll1.onChange = [this] { showBar(HScroll1.value); };

    const char* signatures[3] = {"2/4", "3/4", "4/4"};
    std::vector<OptionButton*> group;
    // The list is completed before any button receives it, so each of the three gets the full
    // group.
    JPFL.forEach([&group](OptionButton& o) { group.push_back(&o); });
    for (int i = 0; i < 3; ++i) {
        JPFL[i].caption = signatures[i];
        JPFL[i].tooltip = std::string("选择音乐节奏类型为") + signatures[i] + "拍！";
        JPFL[i].group = group;
        // The index is the position applyTimeSignature expects, the same one DKBJ derives from the
        // cells a bar.
        JPFL[i].onClick = [this, i] { applyTimeSignature(i); };
    }
    JPFL[0].value = true;

    DQSUDU.tooltip = "调整音乐演奏的速度，除选择已有的速度外允许自行填写50到255之间的正整数！";
    for (auto item : editorSpeedItems()) DQSUDU.add(std::string(item));
    DQSUDU.onClick = [this] { chooseSpeed(*this); };
    DQSUDU.onLostFocus = [this] { leaveSpeed(*this); };
    DQYD.tooltip = "选择音乐使用的音调！";
    for (auto name : keyNames()) DQYD.add(std::string(name));
    DQYD.onClick = [this] {
        // Key positions are semitones above the base for C, so position 2 gives kKeyBaseC + 2;
        // with nothing selected the key stays.
        if (DQYD.position >= 0) context.s.KeyBase = kKeyBaseC + DQYD.position;
    };
    ComDevies.onClick = [this] { chooseDevice(*this); };

    BCBXJ.tooltip = "对于修改了乐器，音量等项目的小节请点击保存该小节的设置！";
    BCBXJ.onClick = [this] { BCXJ(); };
    QinKong.tooltip = "清空并重新编辑当前小节！";
    QinKong.onClick = [this] { QinKongClick(); };
    CHARU.tooltip = "在当前小节后插入新的小节！后面本来有的小节将被覆盖！";
    CHARU.onClick = [this] { CHARUClick(); };
    ZDXJZS.tooltip = "设置音乐所需小节总数，修改后自动演奏时将演奏到设定值！";
    ZDXJZS.onClick = [this] { ZDXJZSClick(); };
    BZWJ.onClick = [this] {
        context.ports.messageBox("提示", "帮助内容请参考主界面之帮助！", BoxIcon::Information,
                                 kHelpTimeoutMs);
    };
    TUICHU.tooltip = "退出编辑窗口返回主电子琴界面！";
    TUICHU.onClick = [this] { unload(); };
    DkBianji.tooltip = "打开以前保存的编辑文件再次进行编辑或录音！";
    BCBJ.tooltip = "保存正在编辑的音乐编辑，以备再次修改编辑！";
    DRYP.tooltip = "导入用电子琴演奏或编辑的乐谱进行全新编辑！";
    HelpLabel.caption = kHelpText;
}

void EditorForm::load() {
    fileDialogFolder = context.ports.env.programFolder + kRecordFolderName;
    recorder.load();
}

// The selectors, volumes, key and speed get their defaults on the first activation only, while the
// score is cleared on each one. BJQD has to come before the device is chosen, because chooseDevice
// sends the programs of the instrument selectors it fills.
void EditorForm::activate() {
    if (!activatedOnce) {
        activatedOnce = true;
        currentBar = 0;
        barLastCell = 15;
        BJQD();
    }
    // The device list opens its first entry when it is selected.
    if (context.midi.ListMidiOutDevices(ComDevies)) ComDevies.choose(0);
    QKYP();
    expressionLevel = kFullExpression;
    MidiOut& midi = context.midi;
    midi.ControlChange(0, kExpression, kFullExpression);
    // Modulation is reset on the first three channels, so no earlier vibrato carries over.
    for (int ch = 0; ch < 3; ++ch) midi.ControlChange(ch, kModulation, 0);
}

void EditorForm::BJQD() {
    for (int k = 0; k < kPercussionRows; ++k) gridBox(k, 0).backColor = kBeatColors[0];
    // 2/4: the rows' width and length, the window's width, the grid.
    applyTimeSignature(0);
    for (int slot = 0; slot < kEditorRows; ++slot) {
        ListBox& list = SYYQ[slot];
        // Emptying the lists first means that filling them again would not double the entries.
        list.clear();
        if (isMelodicSlot(slot))
            addInstrumentNames(list);
        else
            addPercussionNames(list);
        ListBox& volume = YQYL[slot];
        volume.clear();
        for (auto item : editorVolumeItems()) volume.add(std::string(item));
    }
    for (int slot = 0; slot < kEditorRows; ++slot) {
        const EditorRowDefault& d = editorRowDefaults()[size_t(slot)];
        SYYQ[slot].choose(d.position);
        chooseEntry(YQYL[slot], std::to_string(d.volume));
        // Set directly as well, so the volume holds even when the list has no entry with that
        // number and chooseEntry selects nothing.
        context.s.voiceVolume[size_t(slot)] = d.volume;
    }
    DQYD.choose(0);
    chooseEntry(DQSUDU, std::to_string(kDefaultSpeed));
    // Written out to match the key at position 0 chosen above.
    context.s.KeyBase = kKeyBaseC;
    // The interval follows the speed box from the start.
    context.s.TickMs = tickMsForSpeed(kDefaultSpeed);
    for (int slot = 0; slot < kMelodicRows; ++slot)
        context.midi.ProgramChange(slot, 0, SYYQ[slot].position - 1);
}

// The accompaniment is restarted and the channels silenced before the main window's voices return,
// and the timers stop before the window closes so that none fires afterwards.
void EditorForm::unload() {
    context.s.restartAccompaniment(true);
    silenceChannels();
    link.restoreMainVoices();
    // The window's timers go with it.
    controls.stopTimers();
    controls.setFocus(nullptr);
    context.ports.app.closeWindow(WindowId::Editor);
}

// Maps a percussion row to its own control array. k must be 0..4, as it is used without a check; p
// is the cell within the bar.
CheckBox& EditorForm::gridBox(int k, int p) {
    ControlArray<CheckBox>* rows[5] = {&DJY1, &DJY2, &DJY3, &DJY4, &DJY5};
    return (*rows[k])[p];
}

}  // namespace lumor
