#include "core/voices.h"

#include <cmath>
#include <cstdlib>

#include "core/instruments.h"

namespace lumor {

namespace {
const char* const kVoiceLabels[3] = {"乐器一", "乐器二", "乐器三"};
const char* const kVoiceTooltips[3] = {
    "主乐器最好使用本通道，演奏时本通道音乐声相将随音高的变化而变化！",
    "第二演奏乐器选择！",
    "本通道乐器采用复音的方法演奏，演奏时将同时发出演奏本身的音符与低八度音符！",
};
}  // namespace

int numberInText(const std::string& text) {
    // Reads the leading number the way the system's Val does: blanks skipped, then
    // sign, digits, fraction and exponent; anything else ends it.
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    const bool numeric = (*p >= '0' && *p <= '9') || *p == '.' || *p == '+' || *p == '-';
    char* end = nullptr;
    double v = numeric ? std::strtod(p, &end) : 0.0;
    if (!std::isfinite(v)) v = 0;
    if (v > 2147483647.0) v = 2147483647.0;
    if (v < -2147483648.0) v = -2147483648.0;
    return int(std::nearbyint(v));  // the default rounding mode rounds halves to even
}

int tickMsForTempo(double tempo) { return int(std::nearbyint(7500.0 / tempo)); }

VoicesPart::VoicesPart(PartContext& context) : c_(context) {
    for (int v = 0; v < 3; ++v) {
        ComSounds[v].tooltip = kVoiceTooltips[v];
        ComSounds[v].onClick = [this, v] { onInstrumentChosen(v); };
        Zxlyl[v].editable = true;
        Zxlyl[v].onClick = [this, v] { onVolumeChosen(v, false); };
        Zxlyl[v].onChange = [this, v] { onVolumeChosen(v, true); };
        Check8[v].caption = "低";
        Check8[v].tooltip = "按下本按钮演奏时该乐器将以低八度的低音发声！";
        Check8[v].onClick = [this, v] { c_.s.octaveDown[size_t(v)] = Check8[v].value ? 12 : 0; };
        Check3[v].caption = "颤";
        Check3[v].tooltip = "按下本按钮在演奏时该乐器具有颤音效果！";
        Check3[v].onClick = [this, v] {
            c_.midi.ControlChange(v, 1, Check3[v].value ? 120 : 0);
            c_.YXYZ();
        };
        Label4[v + 1].caption = kVoiceLabels[v];
    }
    Combo1.onClick = Combo1.onChange = [this] { onChordInstrument(3, Combo1); };
    Combo2.onClick = Combo2.onChange = [this] { onChordInstrument(4, Combo2); };
    Combo3.onClick = Combo3.onChange = [this] { onChordInstrument(5, Combo3); };
    HxYL.onClick = HxYL.onChange = [this] {
        c_.s.voiceVelocity[3] = numberInText(HxYL.text);
        c_.YXYZ();
    };
    ComDevies.onClick = [this] { onDeviceChosen(); };
    YD.onClick = [this] { onKeyChosen(); };
    // Typing is no way to choose a key: the text goes straight back to the first entry.
    YD.onChange = [this] {
        if (YD.count() > 0 && YD.text != YD.items[0]) YD.text = YD.items[0];
    };
    for (auto name : keyNames()) YD.add(std::string(name));
}

void VoicesPart::registerControls(ControlRegistry& reg) {
    reg.add(ComSounds);
    reg.add(Zxlyl);
    reg.add(Check8);
    reg.add(Check3);
    reg.add(Label4);
    for (Control* c :
         {static_cast<Control*>(&Combo1), static_cast<Control*>(&Combo2),
          static_cast<Control*>(&Combo3), static_cast<Control*>(&HxYL), static_cast<Control*>(&YD),
          static_cast<Control*>(&ComDevies), static_cast<Control*>(&deviceLabel)})
        reg.add(*c);
}

void VoicesPart::onInstrumentChosen(int v) {
    const int p = ComSounds[v].position;
    auto& s = c_.s;
    if (p < 1) {
        c_.midi.NoteOff(v, s.KeyBase + s.SoundingNote - s.octaveDown[size_t(v)]);
    } else {
        s.voiceInstrument[size_t(v)] = p;
        c_.midi.ProgramChange(v, 0, p - 1);
    }
    c_.YXYZ();
}

void VoicesPart::onVolumeChosen(int v, bool typed) {
    c_.s.voiceVelocity[size_t(v)] = numberInText(Zxlyl[v].text);
    if (!typed) c_.YXYZ();
}

void VoicesPart::onChordInstrument(int channel, ListBox& list) {
    // A typed text that names no entry has no program to send, and the silent entry has no
    // program at all: the voice stays silent (its steps are skipped) on the program it had.
    if (list.position < 1) return;
    c_.midi.ProgramChange(channel, 0, list.position - 1);
}

void VoicesPart::onDeviceChosen() {
    const int p = ComDevies.position;
    const int id = (p >= 0 && p < ComDevies.count()) ? ComDevies.itemData[size_t(p)] : -1;
    c_.midi.OpenMidiOut(id);
    // Before the start-up values no voice has an instrument yet: there is no program to send.
    for (int v = 0; v < 3; ++v)
        if (c_.s.voiceInstrument[size_t(v)] >= 1)
            c_.midi.ProgramChange(v, 0, c_.s.voiceInstrument[size_t(v)] - 1);
    c_.YXYZ();
}

void VoicesPart::onKeyChosen() {
    if (YD.position >= 0) c_.s.KeyBase = kKeyBaseC + YD.position;
    c_.YXYZ();
}

void VoicesPart::fillLists() {
    for (ListBox* l : {&Combo1, &Combo2, &Combo3, &ComSounds[0], &ComSounds[1], &ComSounds[2]})
        addInstrumentNames(*l);
    for (ListBox* l : {&Zxlyl[0], &Zxlyl[1], &Zxlyl[2], &HxYL}) {
        if (l->count() == 0)
            for (auto item : kVolumeItems) l->add(item);
    }
}

void VoicesPart::setStartupValues() {
    auto& s = c_.s;
    // 1. Melody instruments and the chord volume.
    ComSounds[0].choose(50);
    ComSounds[1].choose(10);
    ComSounds[2].choose(55);
    HxYL.choose(3);
    s.voiceInstrument[0] = 50;
    s.voiceInstrument[1] = 10;
    s.voiceInstrument[2] = 55;
    // 2. Chord voice instruments.
    Combo1.choose(3);
    Combo2.choose(26);
    Combo3.choose(8);
    // 3. Melody volumes as shown.
    Zxlyl[0].choose(3);
    Zxlyl[1].choose(4);
    Zxlyl[2].choose(2);
    // 4. Key C (the tempo list is the performance part's).
    YD.choose(0);
    s.KeyBase = kKeyBaseC + YD.position;
    // 5. The velocities actually played, whatever the lists show.
    s.voiceVelocity[0] = 100;
    s.voiceVelocity[1] = 100;
    s.voiceVelocity[2] = 70;
    s.voiceVelocity[3] = 70;
    // 6. Program changes on channels 0..5.
    for (int v = 0; v < 3; ++v) c_.midi.ProgramChange(v, 0, ComSounds[v].position - 1);
    c_.midi.ProgramChange(3, 0, Combo1.position - 1);
    c_.midi.ProgramChange(4, 0, Combo2.position - 1);
    c_.midi.ProgramChange(5, 0, Combo3.position - 1);
}

void VoicesPart::restoreEditorDefaults() {
    auto& s = c_.s;
    ComSounds[0].choose(52);
    ComSounds[1].choose(15);
    ComSounds[2].choose(79);
    s.voiceInstrument[0] = 52;
    s.voiceInstrument[1] = 15;
    s.voiceInstrument[2] = 79;
    Combo1.choose(4);
    Combo2.choose(35);
    Zxlyl[0].choose(4);
    Zxlyl[1].choose(3);
    Zxlyl[2].choose(2);
    YD.choose(0);
}

void VoicesPart::resendPrograms() {
    for (int v = 0; v < 3; ++v) c_.midi.ProgramChange(v, 0, ComSounds[v].position - 1);
    c_.midi.ProgramChange(3, 0, Combo1.position - 1);
    c_.midi.ProgramChange(4, 0, Combo2.position - 1);
}

}  // namespace lumor
