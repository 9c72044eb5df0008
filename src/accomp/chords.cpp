#include "accomp/chords.h"

#include "app/main_form.h"

namespace lumor {

ChordPart::ChordPart(MainForm& form) : HXYS(form.ports.timers), f_(form) {}

void ChordPart::registerControls(ControlRegistry& reg) {
    reg.addTimer("HXYS", HXYS);
    for (Control* c :
         std::initializer_list<Control*>{&Text4, &Text5, &Text7, &Text6, &Check4, &Check7, &Check9,
                                         &orderLabel, &volumeLabel, &Command3, &Command4, &Check6})
        reg.add(*c);
}

void ChordPart::HX1K() {
    for (int n = 0; n < 64; ++n)
        for (int ch = 3; ch <= 5; ++ch) f_.midi.NoteOff(ch, f_.s.KeyBase + n);
}

void ChordPart::BZHX() {}
void ChordPart::BZHX2() {}
void ChordPart::ZHHXJ() {}

}  // namespace lumor
