// The chord voices' players, built on the MIDI module alone so that every window that
// plays chords (the main window's accompaniment, the music editor) shares them.
#pragma once

#include "core/midi_out.h"
#include "core/shared_state.h"

namespace lumor {

// The MIDI channels of chord voice 1, voice 2 and the last-bar voice.
inline constexpr int kChordChannels[3] = {3, 4, 5};

// Sounds chord code 65..85 on a channel: its three notes from the voicing table, KeyBase
// added, at the channel's voiceVolume. No pan controller is sent; any other code sounds
// nothing.
void PlayChordTriad(const SharedState& s, MidiOut& midi, int code, int channel);

// Releases the chord voices: note-offs for KeyBase + 0..63, for each note on channels 3, 4
// and 5 in that order.
void releaseChordVoices(const SharedState& s, MidiOut& midi);

// One step of a chord voice on `channel` acting on `code`, at the chord volume:
// a note ends the voice's previous sound (all of it after a chord) and sounds alone; a chord
// code sounds its triad over whatever still sounds; "XZ" and "nothing new" leave the voice
// as it is. `lastCode` is the code the voice sounded last.
void stepChordVoice(SharedState& s, MidiOut& midi, int channel, int code, int& lastCode);

}  // namespace lumor
