/*
 * Turns chord codes into MIDI messages for the chord voices. A step passes through stepChordVoice,
 * which sends chord codes on to PlayChordTriad; the caller keeps lastCode between steps, and that
 * alone decides what the next note must silence.
 */
#include "accomp/chord_players.h"

#include <algorithm>

#include "accomp/chord_model.h"

namespace lumor {

namespace {
constexpr int kHighestNote = 127;
constexpr int kReleasedNotes = 64;  // KeyBase + 0..63
}  // namespace

void PlayChordTriad(const SharedState& s, MidiOut& midi, int code, int channel) {
    if (!isChordCode(code) || channel < 0 || channel > 15) return;
    const int velocity = std::clamp(s.voiceVolume[size_t(channel)], 0, kHighestNote);
    for (int note : chordNotes(s.chords, s.KeyBase, code))
        midi.SendShortMessage(0x90 + channel, note, velocity);
}

void releaseChordVoices(const SharedState& s, MidiOut& midi) {
    for (int n = 0; n < kReleasedNotes; ++n)
        for (int ch : kChordChannels) midi.NoteOff(ch, s.KeyBase + n);
}

void stepChordVoice(SharedState& s, MidiOut& midi, int channel, int code, int& lastCode) {
    // Stored before the branches because PlayChordTriad takes its velocity from voiceVolume, not
    // from an argument.
    const int chordVolume = s.voiceVelocity[3];
    s.voiceVolume[size_t(channel)] = chordVolume;
    if (code >= 0 && code < kReleasedNotes) {
        // After a chord code the number names no sounding note, and past 127 no note at
        // all: only a real note number goes out.
        if (s.KeyBase + lastCode <= kHighestNote) midi.NoteOff(channel, s.KeyBase + lastCode);
        // A triad leaves three notes sounding but only one code in lastCode, so the whole range is
        // swept: code 65 sounds KeyBase + 7, 12 and 16, all within 0..63.
        if (isChordCode(lastCode))
            for (int n = 0; n < kReleasedNotes; ++n) midi.NoteOff(channel, s.KeyBase + n);
        midi.NoteOn(channel, s.KeyBase + code, chordVolume);
        lastCode = code;
    } else if (isChordCode(code)) {
        PlayChordTriad(s, midi, code, channel);
        lastCode = code;
    }
}

}  // namespace lumor
