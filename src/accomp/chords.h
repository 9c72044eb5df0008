// The chord accompaniment panel: the three templates and their locks, the chord order, the
// random set-up from the template library, template saving, the chord audition, and the
// three chord voices that the accompaniment step plays.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/controls.h"
#include "core/part_context.h"
#include "core/timers.h"
#include "core/voices.h"

namespace lumor {

// The chord orders the random set-up chooses from.
inline constexpr const char* kBuiltInOrders[13] = {"145",  "1645",    "1625",    "125",  "13625",
                                                   "1365", "1625543", "126457",  "6415", "6156",
                                                   "6456", "6141",    "15634325"};

class ChordPart {
  public:
    // The chord voices' instruments are the voice part's lists Combo1..Combo3, their volume
    // its list HxYL (the chord volume, entry 3 of the voice velocities).
    ChordPart(PartContext& context, VoicesPart& voices);
    void registerControls(ControlRegistry& reg);

    // Releases the chord voices: KeyBase + 0..63 on channels 3, 4, 5.
    void HX1K();
    // One step of chord voice 1, voice 2 and the last-bar voice at chordStep.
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

    // Recognises the codes of the three template boxes.
    void HXYPSB();
    // Expands the templates over the chord order into the chord step pattern.
    void HXJS();
    // The template library: created when missing, else the unlocked templates drawn from it.
    void HXCSH();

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

    // Copies of the three templates, restored when the time signature changes.
    std::array<std::string, 3> savedTemplates;
    // The code each voice sounded last: voice 1, voice 2, the last-bar voice.
    std::array<int, 3> lastVoiceCode{};
    // The library's lines as last read (at most kMaxLibraryLines).
    std::vector<std::string> templateLibrary;

  private:
    // The random set-up (Command3): an order from the built-in list, templates from the
    // library, then recognition and expansion.
    void randomSetUp();
    // Takes an order of digits 1..7 as the chord order from its first bar.
    void setOrder(const std::vector<int>& digits);
    // The order box loses the focus: a valid order is taken, anything else put back.
    void onOrderEdited();
    // A template box loses the focus: upper case, filled to 16 with "-", blanks as "-".
    void onTemplateEdited(TextBox& box);
    // Command4: the three templates appended to the library unless it holds them.
    void saveTemplates();
    // Check6: the audition starts or stops from the first step of the order.
    void onAuditionClicked();
    // HXYS: one audition tick.
    void auditionTick();
    void keepTemplateCopies();
    void stepVoice(int voice);
    // A random line number 1..count: the nearest integer to r × (count − 1) + 1.
    int drawLine(int count);
    std::string libraryPath() const;

    PartContext& c_;
    VoicesPart& voices_;
    std::array<TextBox*, 3> templates_{&Text4, &Text5, &Text7};
    std::string orderBeforeEdit_;
    bool threeFour_ = false;
};

}  // namespace lumor
