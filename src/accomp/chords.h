// The chord accompaniment panel and the chord voice players.
#pragma once

#include "core/controls.h"
#include "core/part_context.h"
#include "core/timers.h"
#include "core/voices.h"

namespace lumor {

class ChordPart {
  public:
    // The chord voices' instruments are the voice part's lists Combo1..Combo3.
    ChordPart(PartContext& context, VoicesPart& voices);
    void registerControls(ControlRegistry& reg);

    // Releases the chord voices: KeyBase + 0..63 on channels 3, 4, 5.
    void HX1K();
    // One step of chord voice 1, voice 2 and the last-bar voice.
    void BZHX();
    void BZHX2();
    void ZHHXJ();
    // The chord voices' part of one accompaniment step: BZHX when chord voice 1 has an
    // instrument, BZHX2 when voice 2 has one, ZHHXJ in the last bar of the order when the
    // last-bar voice has one.
    void stepVoices();
    // A time signature was chosen (3/4 when `threeFour`, else 4/4 or 2/4): the templates come
    // back from their saved copies (their last 12 characters in 3/4), the steps per bar follow
    // and the codes are recognised and expanded again.
    void applyMeter(bool threeFour);
    // The chord tab is shown: the voicing table is filled, then HXJS.
    void showPanel();

    TextBox Text4{"Text4", "LG--WC--WE--WG--"};
    TextBox Text5{"Text5", "CC--CC--CC--CC--"};
    TextBox Text7{"Text7", "CL--------------"};
    TextBox Text6{"Text6", "145"};
    CheckBox Check4{"Check4", "锁定音符"}, Check7{"Check7", "锁定音符"},
        Check9{"Check9", "锁定音符"};
    Label orderLabel{"Label7", "和弦顺序"};
    Label volumeLabel{"Label6", "音  量"};
    Button Command3{"Command3", "随机"};
    Button Command4{"Command4", "保存"};
    CheckBox Check6{"Check6", "启动"};
    Timer HXYS;

  private:
    PartContext& c_;
    VoicesPart& voices_;
};

}  // namespace lumor
