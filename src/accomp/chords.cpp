#include "accomp/chords.h"

namespace lumor {

ChordPart::ChordPart(PartContext& context, VoicesPart& voices)
    : HXYS(context.ports.timers), c_(context), voices_(voices) {}

void ChordPart::registerControls(ControlRegistry& reg) {
    reg.addTimer("HXYS", HXYS);
    for (Control* c :
         std::initializer_list<Control*>{&Text4, &Text5, &Text7, &Text6, &Check4, &Check7, &Check9,
                                         &orderLabel, &volumeLabel, &Command3, &Command4, &Check6})
        reg.add(*c);
}

void ChordPart::HX1K() {
    for (int n = 0; n < 64; ++n)
        for (int ch = 3; ch <= 5; ++ch) c_.midi.NoteOff(ch, c_.s.KeyBase + n);
}

void ChordPart::stepVoices() {}
void ChordPart::applyMeter(bool) {}
void ChordPart::showPanel() {}

void ChordPart::BZHX() {}
void ChordPart::BZHX2() {}
void ChordPart::ZHHXJ() {}

}  // namespace lumor
