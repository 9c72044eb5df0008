/*
 * Plays a fake MIDI input into a started form and checks the messages, list texts and key images
 * that come back. KeyboardFixture hooks a TestInput into the form's ports before start, so that
 * the form can install its two callbacks; a test then calls change or send, which run those
 * callbacks directly. What the form sent is read with takeSent or takeTimed, which also empty the
 * record, so a test drains it before the step it wants to judge.
 */
#include <gtest/gtest.h>

#include "support/form_fixture.h"

namespace lumor::test {
namespace {

// An input whose sources the test sets and whose messages it sends, on the window thread.
class TestInput : public MidiInput {
  public:
    std::vector<std::string> sources() const override { return names; }
    void change(std::vector<std::string> now) {
        // The new list is stored before the callback runs, so a handler that asks sources() sees
        // the change.
        names = std::move(now);
        if (onSourcesChanged) onSourcesChanged();
    }
    void send(std::uint32_t m) {
        if (onMessage) onMessage(m);
    }
    std::vector<std::string> names;
};

struct KeyboardFixture : FormFixture {
    // False starts the form without an input, which the list words differently from an input that
    // has no sources.
    explicit KeyboardFixture(bool withInput = true) {
        if (withInput) ports.midiIn = &input;
        start();
        // Start-up messages are dropped so that later checks see only what the test caused.
        takeSent();
    }
    ListBox& list() { return form.midiKeyboard.MidiPorts; }
    TestInput input;
};

TEST(MidiKeyboard, TheSettingsListShowsTheConnectedSourcesAsTheyComeAndGo) {
    KeyboardFixture none(false);
    EXPECT_TRUE(none.list().items.empty());
    EXPECT_EQ(none.list().text, "无 MIDI 输入");
    EXPECT_NE(none.form.controls.find("MidiPorts"), nullptr);

    KeyboardFixture f;
    EXPECT_TRUE(f.list().items.empty());
    EXPECT_EQ(f.list().text, "未连接 MIDI 键盘");
    f.input.change({"Keystation 49: MIDI 1", "VMPK Output: out"});
    EXPECT_EQ(f.list().items, f.input.names);
    EXPECT_EQ(f.list().position, 0);
    EXPECT_EQ(f.list().text, "Keystation 49: MIDI 1");
    // The list is narrow: its tip names them all.
    EXPECT_NE(f.list().tooltip.find("\nKeystation 49: MIDI 1\nVMPK Output: out"),
              std::string::npos);
    f.input.change({});
    EXPECT_TRUE(f.list().items.empty());
    EXPECT_EQ(f.list().text, "未连接 MIDI 键盘");
}

TEST(MidiKeyboard, ASourceThatGoesLeavesNoNoteSounding) {
    KeyboardFixture f;
    f.input.change({"Keystation 49: MIDI 1", "VMPK Output: out"});
    f.form.live.Check1.userClick();  // release-mutes
    // Controller 64 is the sustain pedal, and 127 presses it.
    f.input.send(msg(0xB0, 64, 127));
    f.input.send(msg(0x90, 60, 100));
    f.input.send(msg(0x90, 64, 100));
    f.input.send(msg(0x80, 64, 0));  // held by the pedal
    f.takeSent();
    // A new source changes nothing; one that goes ends every note and lets the pedal go.
    f.input.change({"Keystation 49: MIDI 1", "VMPK Output: out", "Other: x"});
    EXPECT_TRUE(f.takeSent().empty());
    f.input.change({"VMPK Output: out"});
    // Note 60 is still down and note 64 is held by the pedal alone; both must end, on channels 0
    // to 2.
    EXPECT_EQ(f.takeSent(),
              (std::vector<std::uint32_t>{msg(0x80, 60, 0), msg(0x81, 60, 0), msg(0x82, 60, 0),
                                          msg(0x80, 64, 0), msg(0x81, 64, 0), msg(0x82, 64, 0)}));
    f.input.send(msg(0x90, 62, 100));
    f.input.send(msg(0x80, 62, 0));
    EXPECT_EQ(ofKind(f.takeSent(), 0x80).size(), 3u) << "the pedal is up again";
}

TEST(MidiKeyboard, ItsNotesGoOutPromptlyAndTheAccompanimentTheyStartOnTheClock) {
    KeyboardFixture f;
    auto& s = f.form.s;
    for (int step = 0; step < 16; ++step) {
        DrumSlot& kick = s.drumStepTable.at(step, 0);
        // The message is packed with the status in the low byte, then the note, then the velocity,
        // so it equals msg(0x99, 36, 100) below.
        kick.on = -1;
        kick.message = 0x99 | 36 << 8 | 100 << 16;
    }
    f.form.rhythm.Check5.userClick();
    f.form.live.Check1.userClick();
    f.takeTimed();
    f.input.send(msg(0x90, 60, 100));
    f.input.send(msg(0xB0, 64, 127));
    f.input.send(msg(0x80, 60, 0));
    f.input.send(msg(0xB0, 64, 0));
    bool clocked = false;
    int prompt = 0;
    for (const TimedMidi& m : f.takeTimed()) {
        // Channels 0 to 2 carry the played note and must be marked prompt; the kick's status 0x99
        // is channel 9, so it must not be.
        EXPECT_EQ(m.prompt, channelOf(m.msg) <= 2) << std::hex << m.msg;
        prompt += m.prompt ? 1 : 0;
        clocked = clocked || m.msg == msg(0x99, 36, 100);
    }
    EXPECT_EQ(prompt, 9) << "pans and note-ons, then note-offs";
    EXPECT_TRUE(clocked);
}

TEST(MidiKeyboard, AKeyChangeWhileANoteIsDownLeavesNoKeyDrawnPressed) {
    for (const bool releaseMutes : {false, true}) {
        KeyboardFixture f;
        if (releaseMutes) f.form.live.Check1.userClick();
        auto& keys = f.form.mouse.Picture1;
        const auto up = keys[24].image;
        f.input.send(msg(0x90, 60, 100));  // key C: the key drawn at semitone 24
        if (!releaseMutes) {
            EXPECT_NE(keys[24].image, up);
        }
        // The key changes while note 60 is down, so the release can't find its drawn key by
        // working out the position afresh; it must undo what the press did.
        f.form.live.keyDown('S', 0);  // key D
        f.form.live.keyUp('S', 0);
        f.takeSent();
        f.input.send(msg(0x80, 60, 0));
        EXPECT_EQ(keys[24].image, up) << releaseMutes;
        // The note that sounds is the one that ends.
        if (releaseMutes) {
            EXPECT_EQ(f.takeSent(), (std::vector<std::uint32_t>{msg(0x80, 60, 0), msg(0x81, 60, 0),
                                                                msg(0x82, 60, 0)}));
        }
    }
}

TEST(MidiKeyboard, TheWindowHearsTheInputOnlyUntilItUnloads) {
    KeyboardFixture f;
    EXPECT_TRUE(f.input.onMessage);
    f.input.send(msg(0x90, 60, 100));
    EXPECT_EQ(ofKind(f.takeSent(), 0x90).size(), 3u);
    f.form.unload();
    // The callbacks are emptied, so an input that outlives the window has nothing of it left to
    // call.
    EXPECT_FALSE(f.input.onMessage);
    EXPECT_FALSE(f.input.onSourcesChanged);
}

}  // namespace
}  // namespace lumor::test
