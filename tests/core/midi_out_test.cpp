/*
 * Tests the layer that turns notes, controls and program changes into packed MIDI words for a
 * device. A recording backend stands in for the device and keeps the words in order, and a
 * recording dialog port keeps the error boxes. Each test builds its own fixture, opens a device
 * where it needs one, makes its calls and compares both records. Device -1 is the default one, and
 * sending needs an open device.
 */
#include "core/midi_out.h"

#include <gtest/gtest.h>

#include "support/midi_matchers.h"
#include "support/test_ports.h"

namespace lumor::test {
namespace {

// The MIDI module on its own, on a recording device.
struct MidiFixture : TestPorts {
    RecordingMidiBackend& backend = midiBackend;
    // Members are built in the order they are declared, and midi is given this table, so it has to
    // stay above midi.
    DrumStepTable drums;
    MidiOut midi{ports, drums};
    std::vector<std::uint32_t> sent() const {
        std::vector<std::uint32_t> out;
        for (const auto& m : backend.sent) out.push_back(m.msg);
        return out;
    }
};

TEST(MidiOut, PacksStatusAndDataIntoOneWord) {
    // The status is the low byte, then the two data bytes: 100 is 0x64, 60 is 0x3C, so the word
    // reads 0x643C90 from high to low.
    EXPECT_EQ(packShortMessage(0x90, 60, 100), 0x643C90u);
    EXPECT_EQ(packShortMessage(0xC0, 127, 0), 0x7FC0u);
    // A drum word is a note-on for channel 9, status 0x99, with 38 as 0x26 and 100 as 0x64.
    EXPECT_EQ(drumMessage(38, 100), 0x642699);
}

TEST(MidiOut, NoteOnSendsThePanFirstAndProgramChangeTheBankFirst) {
    MidiFixture f;
    ASSERT_TRUE(f.midi.OpenMidiOut(-1));
    f.midi.channelPan[2] = 73;
    f.midi.NoteOn(2, 60, 100);
    f.midi.NoteOn(9, 38, 90);  // channels 8..15 keep pan 0
    f.midi.NoteOn(15, 40, 80);
    f.midi.ProgramChange(4, 0, 25);
    f.midi.ControlChange(1, 1, 120);
    f.midi.NoteOff(2, 60);
    // Six calls give ten words. Each note-on is preceded by controller 10 with the channel's pan,
    // and the program change by bank 0; a note-off or plain control change goes out alone.
    EXPECT_EQ(f.sent(), (std::vector<std::uint32_t>{
                            msg(0xB2, 10, 73), msg(0x92, 60, 100), msg(0xB9, 10, 0),
                            msg(0x99, 38, 90), msg(0xBF, 10, 0), msg(0x9F, 40, 80), msg(0xB4, 0, 0),
                            msg(0xC4, 25, 0), msg(0xB1, 1, 120), msg(0x82, 60, 0)}));
    EXPECT_TRUE(f.dialogs.boxes.empty());
}

TEST(MidiOut, EachFailingSendShowsOneBoxAndReturnsZero) {
    MidiFixture f;
    ASSERT_TRUE(f.midi.OpenMidiOut(-1));
    // The device stays open and refuses each word with error 7, so this is the path of a failed
    // send, not of a missing device.
    f.backend.failSends = 7;
    EXPECT_EQ(f.midi.SendShortMessage(0x90, 60, 100), 0);
    // The failed pan does not hold back the note itself, which is why the total comes to three
    // boxes.
    f.midi.NoteOn(0, 60, 100);  // two sends, two boxes
    ASSERT_EQ(f.dialogs.boxes.size(), 3u);
    for (const auto& b : f.dialogs.boxes) {
        EXPECT_EQ(b.text, f.backend.errorText(7));
        EXPECT_EQ(b.timeoutMs, 0);
    }
}

TEST(MidiOut, MessagesWithNoDeviceOpenAreReportedLikeAnyOther) {
    MidiFixture f;
    // No device was opened. The attempt raises one box and nothing reaches the backend.
    f.midi.NoteOff(0, 60);
    EXPECT_EQ(f.dialogs.boxes.size(), 1u);
    EXPECT_TRUE(f.backend.sent.empty());
}

TEST(MidiOut, ListsTheDefaultDeviceFirstAndSkipsNothingElse) {
    MidiFixture none;
    // With no default device and no others there is nothing to list: the result is false and the
    // list stays empty.
    none.backend.mapperName.clear();
    ListBox list("ComDevies");
    EXPECT_FALSE(none.midi.ListMidiOutDevices(list));
    EXPECT_EQ(list.count(), 0);
    EXPECT_TRUE(none.backend.opened.empty());

    MidiFixture mapperOnly;
    EXPECT_TRUE(mapperOnly.midi.ListMidiOutDevices(list));
    ASSERT_EQ(list.count(), 1);
    // The item data is the id to open, not the row: the default device in row 0 has -1, and the
    // first real device in row 1 has 0.
    EXPECT_EQ(list.itemData[0], -1);
    EXPECT_EQ(list.items[0], "内置合成器 (FluidSynth)");
    ASSERT_TRUE(mapperOnly.midi.OpenMidiOut(list.itemData[0]));
    EXPECT_EQ(mapperOnly.backend.opened, std::vector<int>{-1});

    MidiFixture several;
    several.backend.devices = {"Synth A", "Synth B"};
    EXPECT_TRUE(several.midi.ListMidiOutDevices(list));
    // The list still held the entry from the listing before. Exactly three items now means that
    // listing clears it first.
    EXPECT_EQ(list.items,
              (std::vector<std::string>{"内置合成器 (FluidSynth)", "Synth A", "Synth B"}));
    EXPECT_EQ(list.itemData, (std::vector<int>{-1, 0, 1}));
}

TEST(MidiOut, OpeningClosesFirstAndAFailedOpenIsReported) {
    MidiFixture f;
    f.backend.devices = {"Synth A"};
    ASSERT_TRUE(f.midi.OpenMidiOut(-1));
    ASSERT_TRUE(f.midi.OpenMidiOut(0));
    EXPECT_EQ(f.backend.openId, 0);
    f.midi.CloseMidiOut();
    EXPECT_EQ(f.midi.midiOutHandle, 0u);
    // The backend marks "nothing open" with -2, because -1 already means the default device.
    EXPECT_EQ(f.backend.openId, -2);
    EXPECT_FALSE(f.midi.OpenMidiOut(5));
    // Only device 0 exists, so 5 fails. The count covers the whole test, so the two good opens and
    // the close raised no box.
    EXPECT_EQ(f.dialogs.boxes.size(), 1u);
}

TEST(MidiOut, KeypadDrumSendsTheStoredWordUnchanged) {
    MidiFixture f;
    ASSERT_TRUE(f.midi.OpenMidiOut(-1));
    f.drums.at(3, kKeypadDrumSlot).message = drumMessage(52, 33);
    f.drums.at(3, 0).message = drumMessage(36, 100);  // other slots are not the keypad's
    f.midi.PlayKeypadDrum(3);
    // Unlike a note-on for channel 9, the stored word goes out without a pan message before it.
    EXPECT_EQ(f.sent(), std::vector<std::uint32_t>{msg(0x99, 52, 33)});
}

}  // namespace
}  // namespace lumor::test
