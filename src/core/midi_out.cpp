/*
 * Sends short MIDI messages to the one open output device and shows its errors in message boxes.
 * The note, program and controller methods go through SendShortMessage, which packs three values
 * into a word for sendPacked; the keypad drum passes a ready-made word. sendPacked logs the word
 * and picks the prompt or the clocked route by the scope in force.
 */
#include "core/midi_out.h"

#include <algorithm>

#include "core/app_ports.h"

namespace lumor {

bool MidiOut::ListMidiOutDevices(ListBox& list) {
    list.clear();
    MidiBackend& midi = ports_.midi;
    std::string name;
    bool added = false;
    if (midi.deviceName(-1, name) == 0) {
        list.add(name, -1);
        added = true;
    }
    const int n = midi.deviceCount();
    for (int id = 0; id < n; ++id) {
        if (midi.deviceName(id, name) != 0) continue;  // a failed query is skipped silently
        list.add(name, id);
        added = true;
    }
    return added;
}

bool MidiOut::OpenMidiOut(int deviceId) {
    // The old device is closed first, since open writes the new handle over midiOutHandle.
    CloseMidiOut();
    const int rc = ports_.midi.open(deviceId, midiOutHandle);
    if (rc != 0) {
        ReportMidiError(rc);
        return false;
    }
    return true;
}

void MidiOut::CloseMidiOut() {
    if (midiOutHandle == 0) return;
    const int rc = ports_.midi.close(midiOutHandle);
    if (rc != 0) ReportMidiError(rc);
    // Cleared even when closing failed, so a later call does not try the same handle again.
    midiOutHandle = 0;
}

int MidiOut::firingTimers() const { return ports_.timers.firing(); }

// A scope begun with 0 timers firing stores 0; a timer firing inside it makes the count 1, and its
// messages go by the clock.
bool MidiOut::prompt() const { return promptDepth_ >= 0 && promptDepth_ == firingTimers(); }

int MidiOut::sendPacked(std::uint32_t msg, bool report) {
    // Logged before sending, so messages the device rejects are in the log too.
    if (ports_.log) ports_.log->midi(msg);
    MidiBackend& midi = ports_.midi;
    const int rc = (prompt() ? midi.promptMessage(midiOutHandle, msg)
                             : midi.shortMessage(midiOutHandle, msg)) &
                   0xFFFF;
    if (rc != 0 && report) ReportMidiError(rc);
    return rc;
}

int MidiOut::SendShortMessage(int status, int data1, int data2) {
    const int rc = sendPacked(packShortMessage(status, data1, data2));
    // The result is 0 either way; a caller that must detect failure needs sendPacked.
    return rc != 0 ? 0 : rc;
}

void MidiOut::NoteOn(int channel, int note, int velocity) {
    // Controller 10 is pan, sent first so that the note starts in place. The mask keeps the array
    // index within 0 to 15.
    SendShortMessage(0xB0 + channel, 10, channelPan[size_t(channel & 15)]);
    // A velocity has seven bits: a volume typed above 127 plays at full volume instead of
    // wrapping to a quiet one.
    SendShortMessage(0x90 + channel, note, std::clamp(velocity, 0, 127));
}

void MidiOut::NoteOff(int channel, int note) { SendShortMessage(0x80 + channel, note, 0); }

void MidiOut::ProgramChange(int channel, int bank, int program) {
    // A bank select takes effect only at the next program change, so it must go first.
    ControlChange(channel, 0, bank);
    SendShortMessage(0xC0 + channel, program, 0);
}

void MidiOut::ControlChange(int channel, int controller, int value) {
    SendShortMessage(0xB0 + channel, controller, value);
}

void MidiOut::ReportMidiError(int code) {
    ports_.messageBox(kProgramCaption, ports_.midi.errorText(code), BoxIcon::None, 0);
}

void MidiOut::PlayKeypadDrum(int digit) {
    sendPacked(std::uint32_t(drums_.at(digit, kKeypadDrumSlot).message));
}

}  // namespace lumor
