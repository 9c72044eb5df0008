/*
 * Plays the melody from the computer keyboard and keeps the beat that drives the accompaniment.
 * keyDown filters auto-repeat and dispatch sends a key to one action; notes end up in playPitch,
 * which MidiKeyboard calls too. A Timer1 tick advances BeatTick and writes it to Text9, whose
 * change runs JpYzJs, so setting that text from code can run the tick routine as well. Check1
 * decides whether a note ends at the next note or at its release. Timer1 has to be stopped before
 * restartTake.
 */
#include "perform/live_player.h"

#include <algorithm>
#include <string>

#include "app/main_form.h"
#include "core/instruments.h"

namespace lumor {

namespace {
// Letter keys send the codes of their upper-case letters.
constexpr int kChordPickKeys[] = {'Q', 'W', 'E', 'R'};
constexpr int kKeyChangeKeys[] = {'A', 'S', 'D', 'F', 'Z', 'X', 'C'};
// The sound effect keys in the order of the effect slots.
constexpr int kEffectKeys[6] = {vk::Insert, vk::Home, vk::PageUp,
                                vk::Delete, vk::End,  vk::PageDown};
constexpr int kNotesSwept = 64;
// 192 ticks, 0 to 191, at eight a beat make 24 beats, a whole number of bars of two, three or four
// beats.
constexpr int kLastBeatTick = 191;

template <size_t N>
bool isOneOf(int vkCode, const int (&keys)[N]) {
    for (int k : keys)
        if (k == vkCode) return true;
    return false;
}

int effectSlot(int vkCode) {
    for (int slot = 0; slot < 6; ++slot)
        if (kEffectKeys[slot] == vkCode) return slot;
    return -1;
}
}  // namespace

// Timer1 and writer are declared ahead of f_ and so initialised before it, which is why they take
// form directly. The handlers capture this, so the object has to stay where it was built.
LivePlayer::LivePlayer(MainForm& form)
    : Timer1(form.ports.timers, 107), writer(form.performance.Text3), f_(form) {
    SFYXYZ.tooltip = "当键盘演奏无声时用此键恢复键盘演奏功能！";
    SFYXYZ.onKeyDown = [this](int vkCode, int shift) { keyDown(vkCode, shift); };
    SFYXYZ.onKeyUp = [this](int vkCode, int shift) { keyUp(vkCode, shift); };
    SFYXYZ.onGotFocus = [this] {
        f_.mouse.setPlayable(true);
        restartAccompanimentCounters();
        // A key released while another control had the focus sent no key-up here; left marked as
        // down, its next press would be ignored.
        for (size_t k = 1; k < keyIsDown.size(); ++k) keyIsDown[k] = false;
    };
    SFYXYZ.onLostFocus = [this] { f_.mouse.setPlayable(false); };
    SFYXYZ.onClick = [this] {
        SFYXYZ.enabled = true;
        f_.shell.FJWZ.caption = "现在允许演奏。。。";
        f_.controls.setFocus(&SFYXYZ);
        restartAccompanimentCounters();
    };
    Check1.tooltip = "设置演奏习惯是否手指离开键盘电子琴即停止发声，勾选后为抬手停止！";
    Timer1.onTimer = [this] {
        int& beat = f_.s.BeatTick;
        beat = beat >= kLastBeatTick ? 0 : beat + 1;
        Text9.setText(std::to_string(beat));
    };
    Text9.onChange = [this] { JpYzJs(); };
}

void LivePlayer::registerControls(ControlRegistry& reg) {
    reg.addTimer("Timer1", Timer1);
    reg.add(SFYXYZ);
    reg.add(Text9);
    reg.add(Check1);
}

void LivePlayer::restartAccompanimentCounters() { f_.s.restartAccompaniment(); }

void LivePlayer::restartTake() {
    restartAccompanimentCounters();
    // BeatTick goes to 0 before the text change runs JpYzJs: 0 % 4 is not 1, so the reset itself
    // advances no accompaniment.
    f_.s.BeatTick = 0;
    Text9.setText("0");
    f_.performance.Text10.setText("0");
}

void LivePlayer::melodyNoteOffs(int keyBase, int semitone) {
    for (int v = 0; v < 3; ++v) {
        const int note = melodyNote(keyBase, semitone, f_.s.octaveDown[size_t(v)]);
        if (isMidiNote(note)) f_.midi.NoteOff(v, note);
    }
}

void LivePlayer::keyDown(int vkCode, int shift) {
    MidiOut::PromptScope prompt(f_.midi);
    // Shift alone makes any key-down a synchronisation toggle, auto-repeats included.
    if (shift == kShift) {
        toggleSync();
        return;
    }
    if (vkCode < 0 || vkCode >= int(keyIsDown.size()) || keyIsDown[size_t(vkCode)]) return;
    // The keypad point never counts as held, so holding it keeps stopping the effect.
    if (vkCode == vk::Decimal) {
        f_.ports.stopEffect();
        return;
    }
    dispatch(vkCode);
    keyIsDown[size_t(vkCode)] = true;
}

// The first matching branch wins, so a note code on a key listed earlier, such as Q or A, is not
// played from here. The key indexes the key tables, and keyDown has checked its range.
void LivePlayer::dispatch(int key) {
    if (const int slot = effectSlot(key); slot >= 0) {
        f_.shortcuts.YXBF(slot);
        f_.YXYZ();
    } else if (key >= vk::F1 && key <= vk::F12) {
        playPreset(key - vk::F1 + 1);
    } else if (key == vk::Space) {
        stopAll();
    } else if (key == vk::Back) {
        rest();
    } else if (isOneOf(key, kChordPickKeys)) {
        pickChordInstrument(key);
    } else if (isOneOf(key, kKeyChangeKeys)) {
        changeKey(key);
    } else if (key >= vk::Numpad0 && key <= vk::Numpad0 + 9) {
        playKeypadDrum(key - vk::Numpad0);
    } else if (key == vk::Add || key == vk::Subtract) {
        startOrStop(key == vk::Add);
    } else if (semitoneOfCode(f_.s.keys.keyCodeText[size_t(key)])) {
        playNote(key);
    }
}

void LivePlayer::toggleSync() {
    auto& s = f_.s;
    CheckBox& check5 = f_.rhythm.Check5;
    if (s.syncOn) {
        s.syncOn = false;
        check5.setValue(0);
        return;
    }
    s.syncOn = true;
    // Stopped first, so that restartTake cannot time out a take and the next note finds Timer1
    // idle, the condition on which playPitch starts the accompaniment.
    Timer1.stop();
    f_.chords.HX1K();
    check5.setValue(1);
    s.EventTicks = 0;
    restartTake();
}

void LivePlayer::playPreset(int n) {
    applyPresetInstruments(n);
    f_.showInfo("你已经选择了\r\n       乐器组合" + std::to_string(n));
    f_.YXYZ();
}

void LivePlayer::applyPresetInstruments(int n) {
    auto& s = f_.s;
    const auto& preset = f_.shortcuts.instrumentPresets[size_t(n)];
    for (int v = 0; v < 3; ++v) {
        s.voiceInstrument[size_t(v)] = preset[size_t(v + 1)];
        f_.voices.ComSounds[v].choose(preset[size_t(v + 1)]);
    }
    // A silent voice has no program: its channel keeps the one it had.
    for (int v = 0; v < 3; ++v) {
        const int p = f_.voices.ComSounds[v].position;
        if (p >= 1) f_.midi.ProgramChange(v, 0, p - 1);
    }
}

void LivePlayer::stopAll() {
    auto& s = f_.s;
    Timer1.stop();
    // Sweeps KeyBase to KeyBase + 63 on five channels instead of tracking what sounds; with base
    // 48 that is notes 48 to 111.
    for (int i = 0; i < kNotesSwept; ++i)
        for (int ch = 0; ch <= 4; ++ch) f_.midi.NoteOff(ch, s.KeyBase + i);
    f_.rhythm.BzQd.setValue(0);
    writer.writeStop();
    f_.mouse.setKeyImage(s.SoundingNote, false);
    // Copied after writeStop, so that the backup has the closed take.
    f_.scoreBackup = f_.performance.Text3.text;
    f_.performance.Check10.setValue(0);
    f_.performance.Check10.caption = "试听";
    restartTake();
    f_.recorder.stop();
}

// Silences the three melody channels and leaves Timer1 and the chord instrument's channel 3 as
// they are.
void LivePlayer::rest() {
    for (int i = 0; i < kNotesSwept; ++i)
        for (int ch = 0; ch <= 2; ++ch) f_.midi.NoteOff(ch, f_.s.KeyBase + i);
    writer.writeRest();
}

void LivePlayer::pickChordInstrument(int key) {
    const int position = f_.s.keys.keyValue[size_t(key)];
    f_.midi.ProgramChange(3, 0, position - 1);
    f_.voices.Combo1.choose(position);
}

void LivePlayer::changeKey(int key) {
    auto& s = f_.s;
    // The old base is kept because a sustained note still sounds there: leaving octave shifts
    // aside, semitone 4 struck at base 48 needs its note-off at 52, not at 54 after a move to base
    // 50.
    s.previousKeyBase = s.KeyBase;
    s.KeyBase = s.keys.keyValue[size_t(key)];
    f_.voices.YD.choose(s.keys.keyDisplay[size_t(key)]);
    f_.showInfo(s.keys.keyCodeText[size_t(key)]);
}

void LivePlayer::playKeypadDrum(int digit) {
    f_.midi.PlayKeypadDrum(digit);
    const int position = f_.shortcuts.keypadDrums[size_t(digit)];
    const auto& names = percussionNames();
    const std::string name =
        position >= 0 && position < int(names.size()) ? std::string(names[size_t(position)]) : "";
    f_.showInfo(name + "_打击乐");
}

void LivePlayer::startOrStop(bool start) {
    if (f_.rhythm.Check5.value == 1) {
        restartAccompanimentCounters();
        // Starting the clock here means the next note finds it running and skips the first-step
        // block in playPitch.
        Timer1.setEnabled(start);
    } else {
        f_.rhythm.BzQd.setValue(start ? 1 : 0);
    }
}

void LivePlayer::playNote(int key) { playPitch(f_.s.keys.keyValue[size_t(key)], key, 0); }

void LivePlayer::playPitch(int semitone, int key, int velocity) {
    auto& s = f_.s;
    const KeyTables& t = s.keys;
    s.CurrentNote = semitone;
    if (key != 0) f_.showInfo(noteKeyDisplayText(t.keyDisplay[size_t(key)]));
    if (Check1.value == 0) {
        // Sustain mode: the previous note ends now, in the old key too after a key change.
        const int previous = noteOfKey[size_t(lastNoteKey)];
        melodyNoteOffs(s.KeyBase, previous);
        if (s.previousKeyBase != s.KeyBase) melodyNoteOffs(s.previousKeyBase, previous);
        f_.mouse.setKeyImage(s.CurrentNote, true);
        if (key != 0) writer.writeNote(t.keyCodeText[size_t(key)]);
    }
    Timer1.setInterval(s.TickMs);
    if (key == 0 && Check1.value == 0)
        writer.heardUnwritten();
    else
        writer.restartCounts(0);
    for (int v = 0; v < 3; ++v) {
        const int note = melodyNote(s.KeyBase, s.CurrentNote, s.octaveDown[size_t(v)]);
        if (f_.voices.ComSounds[v].position <= 0 || !isMidiNote(note)) continue;
        const int own = s.voiceVelocity[size_t(v)];
        // Velocity 64 on a voice at 100 gives 64 * 100 / 127 = 50. The floor of 1 matters because
        // a MIDI note-on with velocity 0 is a note-off.
        f_.midi.NoteOn(v, note, velocity > 0 ? std::max(1, velocity * own / 127) : own);
    }
    if (!Timer1.enabled() && f_.rhythm.Check5.value == 1) {
        // The first note of a synchronised take starts the accompaniment with it, on the
        // clock its timer keeps from here on.
        MidiOut::ClockScope clocked(f_.midi);
        f_.rhythm.PlayDrumStep();
        f_.chords.stepVoices();
        // The first step has just been played, so the counters stand at 1. The next timer tick
        // makes BeatTick 2, and JpYzJs advances the accompaniment again at 5, four ticks on.
        s.BeatTick = 1;
        s.drumStep = 1;
        s.chordStep = 1;
        s.chordBar = 1;
        writer.restartCounts(1);
    }
    Timer1.start();
    lastNoteKey = key;
    noteOfKey[size_t(key)] = s.CurrentNote;
}

void LivePlayer::keyUp(int vkCode, int) {
    MidiOut::PromptScope prompt(f_.midi);
    if (vkCode < 0 || vkCode >= int(keyIsDown.size())) return;
    keyIsDown[size_t(vkCode)] = false;
    if (semitoneOfCode(f_.s.keys.keyCodeText[size_t(vkCode)]))
        releasePitch(f_.s.keys.keyValue[size_t(vkCode)]);
}

// Outside release-mutes mode this changes the key image alone; the sound goes on until something
// else ends it, such as the next playPitch or a rest.
void LivePlayer::releasePitch(int semitone) {
    f_.mouse.setKeyImage(semitone, false);
    if (Check1.value == 1) melodyNoteOffs(f_.s.KeyBase, semitone);
}

void LivePlayer::JpYzJs() {
    auto& s = f_.s;
    f_.ports.app.doEvents();
    if (s.BeatTick % s.lastDrumStep == 1) f_.chords.HX1K();
    // Of the 192 ticks, 1, 5, 9 and so on up to 189 pass the second test: 48 accompaniment steps a
    // cycle.
    if (f_.rhythm.Check5.value == 1 && s.BeatTick % 4 == 1) f_.rhythm.AdvanceAccompaniment();
    // Nothing played for 99 ticks: the take is over. Only a running clock ends a take, so
    // the tick routine run by resetting the tick display (Space) adds no further stops.
    if (writer.countTick() && Timer1.enabled()) {
        writer.writeTimeout();
        f_.scoreBackup = f_.performance.Text3.text;
        Timer1.stop();
        melodyNoteOffs(s.KeyBase, s.SoundingNote);
        f_.chords.HX1K();
    }
    writer.recount();
}

}  // namespace lumor
