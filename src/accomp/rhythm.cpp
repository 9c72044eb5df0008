#include "accomp/rhythm.h"

#include "core/app_ports.h"

namespace lumor {

RhythmPart::RhythmPart(PartContext& context, ChordPart& chords)
    : BZDS(context.ports.timers), c_(context), chords_(chords) {
    for (const char* v : {"50", "60", "70", "80", "90", "100", "110", "120"}) VsbVol.add(v);
    const char* meters[3] = {"4/4", "3/4", "2/4"};
    std::vector<OptionButton*> group;
    for (int i = 0; i < 3; ++i) {
        Option1[i].caption = meters[i];
        group.push_back(&Option1[i]);
    }
    for (auto* o : group) o->group = group;
    Option1[0].value = true;
    Check5.tooltip = "勾选后在自动演奏时可同时启动节奏！演奏中快捷方式为Shift键！";
    Check5.onClick = [this] { c_.s.syncOn = Check5.value == 1; };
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

void RhythmPart::PlayDrumStep() {
    int failed = 0;
    for (int slot = 0; slot < 5; ++slot) {
        const DrumSlot& d = c_.s.drumStepTable.at(c_.s.drumStep, slot);
        if (d.on != -1) continue;
        const int rc = c_.midi.sendPacked(std::uint32_t(d.message), false);
        if (rc != 0) failed = rc;
    }
    // At most one box per step: the failure of the last failing send.
    if (failed != 0) c_.midi.ReportMidiError(failed);
}

void RhythmPart::AdvanceAccompaniment() {}

void RhythmPart::prepareStepBoxes() {
    for (auto* row : {&BZA, &BZB, &BZC})
        for (int i = 1; i <= 16; ++i) {
            (*row)[i].left = 13 * i;
            (*row)[i].visible = true;
        }
}

void RhythmPart::BZXS() {
    const bool threeFour = c_.s.lastDrumStep == 11;
    for (auto* row : {&BZA, &BZB, &BZC}) {
        auto paint = [row](std::initializer_list<int> boxes, std::int32_t colour) {
            for (int i : boxes) (*row)[i].backColor = colour;
        };
        if (threeFour) {
            paint({1, 4, 5, 8, 9}, kRed);
            paint({2, 3, 6, 7, 10}, kYellow);
        } else {
            paint({1, 4, 5, 8, 9, 12, 13}, kRed);
            paint({2, 3, 6, 7, 10, 11, 14, 15}, kYellow);
        }
        for (int i = 12; i <= 14; ++i) (*row)[i].visible = !threeFour;
    }
}

void RhythmPart::prepareRhythmList() {
    File1.path = c_.ports.env.programFolder + kRecordFolderName;
    File1.pattern = "*.bin";
    File1.refresh();
    if (!File1.items.empty()) File1.choose(0);
}

}  // namespace lumor
