/*
 * Runs a drum step sequencer from the controls of a panel. Boxes, instrument lists, volume and
 * meter are turned ahead of time into prepared MIDI messages and on flags in the shared drum step
 * table, so that a timer tick only has to send them. The tick counts BeatTick and steps chords and
 * drums together on multiples of four. A loaded file passes through patternText: OpenJZwj parses
 * it, works the same controls a user would, and rebuildSteps then writes the active rows. Saving
 * goes the other way, from the controls through panelPattern to the file.
 */
#include "accomp/rhythm.h"

#include <algorithm>

#include "accomp/drum_player.h"
#include "core/app_ports.h"
#include "core/instruments.h"
#include "core/voices.h"

namespace lumor {

namespace {
constexpr int kRows = 3;
constexpr int kBoxes = 17;
// Rows 0..15 hold the main window's pattern; box 16 of each track is kept but never played.
constexpr int kPatternRows = 16;
constexpr int kTicksPerStep = 4;

// A path without a slash is a bare name already and comes back whole.
std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

// The handlers set here capture `this`, and the step boxes' handlers a reference to their box as
// well, so the object must stay at its address for as long as its controls can fire.
RhythmPart::RhythmPart(PartContext& context, ChordPart& chords)
    : BZDS(context.ports.timers), c_(context), chords_(chords) {
    for (const char* v : {"50", "60", "70", "80", "90", "100", "110", "120"}) VsbVol.add(v);
    VsbVol.onClick = VsbVol.onChange = [this] { onVolume(); };
    const char* meters[3] = {"4/4", "3/4", "2/4"};
    std::vector<OptionButton*> group;
    for (int i = 0; i < kRhythmMeterCount; ++i) {
        Option1[i].caption = meters[i];
        Option1[i].onClick = [this, i] { onMeter(i); };
        group.push_back(&Option1[i]);
    }
    // A second loop, because the list of buttons is complete only after the first one.
    for (auto* o : group) o->group = group;
    Option1[0].value = true;
    for (int k = 0; k < kRows; ++k) {
        LblInst[k].onClick = [this, k] { setTrackInstrument(k); };
        for (int i = 0; i < kBoxes; ++i) {
            CheckBox& box = row(k)[i];
            // Box i writes row i at once, so a click during play is heard the next time that row
            // sounds. PlayDrumStep takes -1 alone as on.
            box.onClick = [this, &box, k, i] {
                c_.s.drumStepTable.at(i, k).on = box.value == 1 ? -1 : 0;
            };
        }
    }
    BzQd.onClick = [this] { onToggle(); };
    BZDS.onTimer = [this] { onRhythmTick(); };
    Check5.tooltip = "勾选后在自动演奏时可同时启动节奏！演奏中快捷方式为Shift键！";
    Check5.onClick = [this] { c_.s.syncOn = Check5.value == 1; };
    Cmdcill.onClick = [this] { onSaveClick(); };
    // Text2 only shows the pattern last loaded; the rhythm list shows while the pointer is
    // over it, freshly read.
    Text2.locked = true;
    File1.visible = false;
    File1.tooltip = "选中节奏后将自动添加该节奏序号，方便自动演奏时添加自动节奏！";
    File1.onClick = [this] { onListClick(); };
    Text2.onMouseMove = [this] {
        File1.refresh();
        File1.visible = true;
    };
}

void RhythmPart::registerControls(ControlRegistry& reg) {
    reg.addTimer("BZDS", BZDS);
    reg.add(BZA);
    reg.add(BZB);
    reg.add(BZC);
    reg.add(LblInst);
    reg.add(VsbVol);
    reg.add(Option1);
    reg.add(BzQd);
    reg.add(Check5);
    reg.add(tongbu);
    reg.add(Cmdcill);
    reg.add(File1);
    reg.add(Text2);
}

// The qualified name is needed: inside the class the member's own name hides the free function.
void RhythmPart::PlayDrumStep() { lumor::PlayDrumStep(c_.s, c_.midi); }

// Sounds first and counts afterwards: on entry chordStep and drumStep name the step still to be
// played, so the step a restart sets is heard and not skipped.
void RhythmPart::AdvanceAccompaniment() {
    SharedState& s = c_.s;
    chords_.stepVoices();
    PlayDrumStep();
    ++s.chordStep;
    // Tested before chordStep wraps, so the end of the last bar counts too: with 8 steps per bar
    // and 16 in all, the counter reaches 16, the bar ends, and only then does it return to 0. The
    // first condition keeps the modulo from dividing by zero. chordBar runs from 1 to
    // chordBarCount.
    if (s.stepsPerBar > 0 && s.chordStep % s.stepsPerBar == 0) {
        // A chord bar ends: its notes end with it.
        chords_.HX1K();
        if (++s.chordBar > s.chordBarCount) s.chordBar = 1;
    }
    // At or past the end: an order made shorter while playing starts again, never overruns.
    if (s.chordStep >= s.chordStepCount) s.chordStep = 0;
    // lastDrumStep is inclusive, and drumStep wraps on its own, whatever the length of the chord
    // order.
    if (++s.drumStep > s.lastDrumStep) s.drumStep = 0;
}

// With lastDrumStep 15, BeatTick runs 0..31 and eight steps sound in a cycle; with 11 it runs
// 0..23 and six sound. drumStep keeps its own count, so passing through all the rows takes two
// cycles.
void RhythmPart::onRhythmTick() {
    SharedState& s = c_.s;
    c_.ports.app.doEvents();
    if (s.BeatTick % kTicksPerStep == 0) AdvanceAccompaniment();
    // The cycle is two ticks per drum step, a multiple of four: the step stays on 0, 4, 8 …
    if (++s.BeatTick > 2 * s.lastDrumStep + 1) s.BeatTick = 0;
}

void RhythmPart::onToggle() {
    SharedState& s = c_.s;
    // The interval is taken from TickMs on both press and release.
    BZDS.setInterval(s.TickMs);
    if (BzQd.value == 1) {
        // The restart comes before the timer starts, so the first tick already finds the restarted
        // counters.
        s.restartAccompaniment(true);
        BZDS.start();
        BzQd.caption = "停止";
    } else {
        BZDS.stop();
        BzQd.caption = "启动";
        // No further bar end will come once the timer has stopped, so the sounding chord notes are
        // ended here.
        chords_.HX1K();
    }
    c_.YXYZ();
}

int RhythmPart::rhythmVelocity() const {
    // A MIDI velocity is 0..127: a larger typed volume must not spill into the note byte.
    return std::clamp(numberInText(VsbVol.text), 0, 127);
}

// The 0 for a list without a choice is what PlayDrumStep skips, so such a track stays silent even
// with boxes ticked. Otherwise the list position counts up from the first percussion note: with 35
// as the first, position 3 gives note 38.
std::int32_t RhythmPart::trackMessage(int k, int velocity) const {
    const int p = LblInst[k].position;
    if (p < 0 || p >= kPercussionCount) return 0;
    return drumMessage(kFirstPercussionNote + p, velocity);
}

// Fills all 16 rows whatever the meter, so rows 12..15 already carry the instrument when a 3/4
// panel goes back to 16 steps. The on flags are left alone; they belong to the boxes.
void RhythmPart::setTrackInstrument(int k) {
    const int p = LblInst[k].position;
    const bool chosen = p >= 0 && p < kPercussionCount;
    const std::int32_t message = trackMessage(k, rhythmVelocity());
    for (int r = 0; r < kPatternRows; ++r) {
        DrumSlot& slot = c_.s.drumStepTable.at(r, k);
        slot.note = std::int16_t(chosen ? kFirstPercussionNote + p : 0);
        slot.message = message;
    }
}

// The velocity is packed inside each prepared message, so a new volume means building the messages
// again; changing the slot's velocity field alone would not be heard.
void RhythmPart::onVolume() {
    const int velocity = rhythmVelocity();
    for (int k = 0; k < kRows; ++k) {
        const std::int32_t message = trackMessage(k, velocity);
        for (int r = 0; r <= c_.s.lastDrumStep; ++r) {
            DrumSlot& slot = c_.s.drumStepTable.at(r, k);
            slot.velocity = std::int16_t(velocity);
            slot.message = message;
        }
    }
}

void RhythmPart::onMeter(int index) {
    const bool threeFour = index == 1;
    // 2/4 shares the 16 steps of 4/4; only 3/4 shortens the cycle, to rows 0..11. The boxes hidden
    // for it keep their values, and panelPattern still reads them.
    c_.s.lastDrumStep = threeFour ? 11 : 15;
    for (int k = 0; k < kRows; ++k)
        for (int i = 12; i <= 15; ++i) row(k)[i].visible = !threeFour;
    chords_.applyMeter(threeFour);
}

void RhythmPart::rebuildSteps() {
    onVolume();
    for (int r = 0; r <= c_.s.lastDrumStep; ++r) {
        for (int k = 0; k < kRows; ++k)
            c_.s.drumStepTable.at(r, k).on = row(k)[r].value == 1 ? -1 : 0;
        // The panel has no tracks for slots 3 and 4, but PlayDrumStep plays five slots, so
        // whatever was on there would sound along with the loaded pattern.
        c_.s.drumStepTable.at(r, 3).on = 0;
        c_.s.drumStepTable.at(r, 4).on = 0;
    }
}

void RhythmPart::showOpenError() {
    c_.ports.messageBox(kRhythmOpenErrorCaption, kRhythmOpenError, BoxIcon::Information, 5000);
}

void RhythmPart::OpenJZwj() {
    // Parsed completely before a control is touched, so a refused text cannot leave the panel half
    // changed.
    const auto p = parseRhythmText(patternText);
    if (!p) {
        showOpenError();
        return;
    }
    // Each value as if the user had chosen it, so every reaction of the panel runs.
    VsbVol.choose(p->volumeIndex);
    // The meter must be set before rebuildSteps, which fills rows only up to the lastDrumStep that
    // onMeter chooses.
    Option1[p->meterIndex].select();
    LblInst[0].choose(p->instrumentA);
    LblInst[1].choose(p->instrumentB);
    LblInst[2].choose(p->instrumentC);
    for (int i = 0; i < kRhythmSteps; ++i) BZA[i].setValue(p->stepsA[size_t(i)] ? 1 : 0);
    for (int i = 0; i < kRhythmSteps; ++i) BZB[i].setValue(p->stepsB[size_t(i)] ? 1 : 0);
    for (int i = 0; i < kRhythmStepsC; ++i) BZC[i].setValue(p->stepsC[size_t(i)] ? 1 : 0);
    // Writes the active rows from the finished panel and clears slots 3 and 4, which the box
    // handlers do not reach.
    rebuildSteps();
}

// List positions are taken as they are, even when nothing is chosen, so a caller that wants to
// write the result has to pass it through rhythmHeaderFits.
RhythmPattern RhythmPart::panelPattern() const {
    RhythmPattern p;
    p.volumeIndex = std::int16_t(VsbVol.position);
    p.meterIndex = 0;
    for (int i = 0; i < kRhythmMeterCount; ++i)
        if (Option1[i].value) p.meterIndex = std::int16_t(i);
    p.instrumentA = std::int16_t(LblInst[0].position);
    p.instrumentB = std::int16_t(LblInst[1].position);
    p.instrumentC = std::int16_t(LblInst[2].position);
    for (int i = 0; i < kRhythmSteps; ++i) p.stepsA[size_t(i)] = BZA[i].value == 1;
    for (int i = 0; i < kRhythmSteps; ++i) p.stepsB[size_t(i)] = BZB[i].value == 1;
    for (int i = 0; i < kRhythmStepsC; ++i) p.stepsC[size_t(i)] = BZC[i].value == 1;
    return p;
}

void RhythmPart::onSaveClick() {
    // A pattern the file cannot hold (a drum or a volume not chosen from its list) is
    // refused before a name is asked for.
    if (!rhythmHeaderFits(panelPattern())) {
        showOpenError();
        return;
    }
    FileDialogRequest request;
    request.title = "另存为";
    request.filter = kRhythmFileFilter;
    request.initialDir = c_.s.fileDialogFolder;
    request.save = true;
    if (const auto path = c_.ports.dialogs.fileDialog(request)) SaveJZwj(*path);
}

void RhythmPart::SaveJZwj(const std::string& path) {
    // Reads and checks the panel itself instead of relying on onSaveClick, because this method can
    // also be called directly.
    RhythmPattern p = panelPattern();
    if (!rhythmHeaderFits(p)) {
        showOpenError();
        return;
    }
    p.title = fileNameOf(path);
    std::string error;
    if (!writeRhythmFile(path, p, error)) {
        c_.ports.messageBox("提示", "无法保存节奏文件 " + path + "：" + error, BoxIcon::Warning, 0);
        return;
    }
    // Reached only after a successful write, so a failed save leaves the remembered file as it
    // was.
    c_.s.rememberedFile = path;
}

// `index` must be a valid entry of File1; the callers check that. Entry 0 named "01流行.bin" is
// shown as "1★01流行.bin".
void RhythmPart::load(int index, std::string text) {
    patternText = std::move(text);
    Text2.setText(std::to_string(index + 1) + "★" + File1.items[size_t(index)]);
    OpenJZwj();
}

void RhythmPart::onListClick() {
    const int k = File1.position;
    if (k < 0 || k >= int(File1.items.size())) return;
    // A click takes only the first line up to a comma, while loadRhythm and the start-up read take
    // the whole file.
    load(k, readRhythmFile(File1.path + File1.items[size_t(k)], true));
    File1.visible = false;
}

bool RhythmPart::loadRhythm(int index) {
    if (index < 0 || index >= int(File1.items.size())) return false;
    // Selected without the list's click, which would read the file a second time.
    File1.position = index;
    load(index, readRhythmFile(File1.path + File1.items[size_t(index)], false));
    return true;
}

void RhythmPart::prepareStepBoxes() {
    for (auto* r : {&BZA, &BZB, &BZC})
        for (int i = 1; i <= 16; ++i) {
            (*r)[i].left = 13 * i;
            (*r)[i].visible = true;
        }
}

// Reads the meter back from lastDrumStep, where 11 stands for 3/4, so that value must be set
// first. Box 0 is in neither list and keeps its colour.
void RhythmPart::BZXS() {
    const bool threeFour = c_.s.lastDrumStep == 11;
    for (auto* r : {&BZA, &BZB, &BZC}) {
        auto paint = [r](std::initializer_list<int> boxes, std::int32_t colour) {
            for (int i : boxes) (*r)[i].backColor = colour;
        };
        if (threeFour) {
            paint({1, 4, 5, 8, 9}, kRed);
            paint({2, 3, 6, 7, 10}, kYellow);
        } else {
            paint({1, 4, 5, 8, 9, 12, 13}, kRed);
            paint({2, 3, 6, 7, 10, 11, 14, 15}, kYellow);
        }
        for (int i = 12; i <= 14; ++i) (*r)[i].visible = !threeFour;
    }
}

void RhythmPart::prepareRhythmList() {
    // The readers append an item's name directly to this path, so it has to end in a slash.
    File1.path = c_.ports.env.programFolder + kRecordFolderName;
    File1.pattern = "*.bin";
    File1.refresh();
    // The first pattern is read whole, without selecting it in the list.
    if (!File1.items.empty()) load(0, readRhythmFile(File1.path + File1.items[0], false));
}

}  // namespace lumor
