/*
 * Lets a MIDI keyboard play the live instrument. The input port's handlers, set by attach, feed
 * message, which passes the events it knows to noteOn, noteOff, setPedal or releaseAll; from there
 * LivePlayer's playPitch and releasePitch are called with semitones counted from KeyBase. A note
 * is tracked as down, or as held by the pedal once its key is up. detach must run before the
 * object goes, as the handlers point to it.
 */
#include "perform/midi_keyboard.h"

#include <algorithm>

#include "app/main_form.h"
#include "core/note_codes.h"

namespace lumor {

namespace {
constexpr int kSustainPedal = 64;
constexpr int kAllNotesOff = 123;
constexpr int kPedalDownFrom = 64;
constexpr const char* kNoInput = "无 MIDI 输入";
constexpr const char* kNoSource = "未连接 MIDI 键盘";
constexpr const char* kListTip = "连接到“Lumor 输入”的 MIDI 键盘和端口：";
}  // namespace

MidiKeyboard::MidiKeyboard(MainForm& form) : f_(form) {
    MidiPorts.tooltip = kListTip;
    MidiPorts.text = kNoInput;
}

MidiKeyboard::~MidiKeyboard() { detach(); }

void MidiKeyboard::registerControls(ControlRegistry& reg) { reg.add(MidiPorts); }

void MidiKeyboard::attach() {
    MidiInput* in = f_.ports.midiIn;
    if (!in) return;
    in->onMessage = [this](std::uint32_t msg) { message(msg); };
    in->onSourcesChanged = [this] { showSources(); };
    showSources();
}

void MidiKeyboard::detach() {
    MidiInput* in = f_.ports.midiIn;
    if (!in) return;
    in->onMessage = nullptr;
    in->onSourcesChanged = nullptr;
}

// The status sits in the low byte, followed by the two data bytes: 0x643C90 is a note-on of note
// 60 at velocity 100. The mask drops the channel, so all channels play alike. A note-on with
// velocity 0 counts as a note-off.
void MidiKeyboard::message(std::uint32_t msg) {
    // A person plays: what it sends goes out promptly, as a key's does.
    MidiOut::PromptScope prompt(f_.midi);
    const int status = int(msg & 0xF0);
    const int d1 = int(msg >> 8) & 0x7F;
    const int d2 = int(msg >> 16) & 0x7F;
    if (status == 0x90 && d2 > 0)
        noteOn(d1, d2);
    else if (status == 0x80 || status == 0x90)
        noteOff(d1);
    else if (status == 0xB0 && d1 == kSustainPedal)
        setPedal(d2 >= kPedalDownFrom);
    else if (status == 0xB0 && d1 == kAllNotesOff)
        releaseAll();
}

// The code test is needed because keyValue also holds instrument positions and key bases for other
// keys. The scan starts at 1, as 0 means no key; of several matches the lowest wins.
int MidiKeyboard::keyOfSemitone(int semitone) const {
    const KeyTables& t = f_.s.keys;
    for (int k = 1; k < int(t.keyValue.size()); ++k)
        if (t.keyValue[size_t(k)] == semitone && semitoneOfCode(t.keyCodeText[size_t(k)])) return k;
    return 0;
}

void MidiKeyboard::noteOn(int note, int velocity) {
    // A note that is down already sounds once, as a held computer key does.
    if (!mainShown_ || down_[size_t(note)]) return;
    down_[size_t(note)] = true;
    held_[size_t(note)] = false;
    const int semitone = note - f_.s.KeyBase;
    drawnAt_[size_t(note)] = semitone;
    const int key = keyOfSemitone(semitone);
    // The score has no sharps and flats, and nothing beyond its five registers.
    if (key == 0 && f_.live.Check1.value == 0 && !toldNotWritten_) {
        toldNotWritten_ = true;
        f_.shell.FJWZ.caption = kMidiPitchNotWritten;
    }
    f_.live.playPitch(semitone, key, velocity);
}

void MidiKeyboard::noteOff(int note) {
    if (!down_[size_t(note)]) return;
    down_[size_t(note)] = false;
    // The pedal matters in release-mutes mode alone; otherwise letting go of a key does not end
    // the sound anyway.
    if (pedal_ && f_.live.Check1.value == 1) {
        held_[size_t(note)] = true;
        f_.mouse.setKeyImage(drawnAt_[size_t(note)], false);
        return;
    }
    release(note);
}

void MidiKeyboard::release(int note) {
    // The note-offs go to the pitch that sounds: the note itself, in whatever key.
    const int semitone = note - f_.s.KeyBase;
    // Struck as 60 at base 48, the note was drawn at 12; at base 50 its semitone is 10, and 50 +
    // 10 is still 60. releasePitch clears the image at 10, so the one at 12 is cleared here.
    if (drawnAt_[size_t(note)] != semitone) f_.mouse.setKeyImage(drawnAt_[size_t(note)], false);
    f_.live.releasePitch(semitone);
}

void MidiKeyboard::setPedal(bool down) {
    if (down == pedal_) return;
    pedal_ = down;
    if (down) return;
    for (int note = 0; note < int(held_.size()); ++note) {
        if (!held_[size_t(note)]) continue;
        held_[size_t(note)] = false;
        if (!down_[size_t(note)]) release(note);
    }
}

void MidiKeyboard::releaseAll() {
    pedal_ = false;
    for (int note = 0; note < int(down_.size()); ++note) {
        if (!down_[size_t(note)] && !held_[size_t(note)]) continue;
        down_[size_t(note)] = held_[size_t(note)] = false;
        release(note);
    }
}

void MidiKeyboard::showSources() {
    MidiInput* in = f_.ports.midiIn;
    std::vector<std::string> now = in ? in->sources() : std::vector<std::string>{};
    // A keyboard that went cannot send the note-offs of the keys it held.
    const bool lost = std::any_of(sources_.begin(), sources_.end(), [&now](const std::string& s) {
        return std::find(now.begin(), now.end(), s) == now.end();
    });
    sources_ = now;
    // Messages do not name their source, so losing one keyboard releases the notes of every
    // keyboard.
    if (lost) releaseAll();
    MidiPorts.clear();
    MidiPorts.tooltip = kListTip;
    for (const std::string& name : sources_) {
        MidiPorts.add(name);
        MidiPorts.tooltip += "\n" + name;
    }
    if (sources_.empty())
        MidiPorts.text = in ? kNoSource : kNoInput;
    else
        MidiPorts.choose(0);
}

}  // namespace lumor
