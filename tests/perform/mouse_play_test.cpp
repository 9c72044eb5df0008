/*
 * Moves a mouse over the 65 drawn piano keys and checks the exact sequence of MIDI messages along
 * with the key images. Key j plays note 36 + j in key C; striking it first ends the previous note
 * on channels 0 to 2, then sends a pan and a note-on for a voice that has an instrument. The
 * helpers offs, on and join build that expected sequence, so the order of their parts matters.
 * Keys and mute board do nothing once Text3 has taken the focus, and the layout picture sends no
 * messages at all.
 */
#include <gtest/gtest.h>

#include "support/form_fixture.h"

namespace lumor::test {
namespace {

using Msgs = std::vector<std::uint32_t>;

// Note-offs of `note` on channels 0..2.
Msgs offs(int note) { return {msg(0x80, note, 0), msg(0x81, note, 0), msg(0x82, note, 0)}; }
// A note-on on channel ch with its pan controller first.
Msgs on(int ch, int note, int velocity, int pan) {
    return {msg(0xB0 + ch, 10, pan), msg(0x90 + ch, note, velocity)};
}
Msgs join(std::initializer_list<Msgs> parts) {
    Msgs out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

struct MouseFixture : FormFixture {
    MouseFixture() {
        start();
        takeSent();
    }
    MousePlay& mouse() { return form.mouse; }
    void drag(int key) {
        Picture& p = form.mouse.Picture1[key];
        // As the front end does: a disabled key gets no events.
        if (p.enabled && p.onDragOver) p.onDragOver();
    }
};

TEST(MousePlay, TheKeysAreReadyAfterStartWithTheirReleasedImages) {
    MouseFixture f;
    int white = 0, black = 0;
    for (int j = 0; j < 65; ++j) {
        const int img = f.mouse().Picture1[j].image;
        EXPECT_EQ(img, f.mouse().keyIsWhite[size_t(j)] ? kWhiteUp : kBlackUp) << j;
        (img == kWhiteUp ? white : black)++;
        EXPECT_TRUE(f.mouse().Picture1[j].enabled);
    }
    // Sixty-five keys from C are five octaves of 7 white and 5 black, plus C to E with 3 and 2: 35
    // + 3 = 38 and 25 + 2 = 27.
    EXPECT_EQ(white, 38);
    EXPECT_EQ(black, 27);
    EXPECT_TRUE(f.mouse().Label1.visible);
    EXPECT_EQ(f.mouse().Label1.caption,
              "消    音    板" + std::string(108, ' ') + "消    音    板");
}

TEST(MousePlay, SweepingFromAWhiteKeyToABlackKeyStrikesBothAndSwapsTheirImages) {
    MouseFixture f;
    // Start-up voices: all three have an instrument; velocities 100, 100, 70; key C.
    f.drag(24);
    // Nothing was struck yet, but the previous note counts as key 0, so the note-offs name 36.
    EXPECT_EQ(f.takeSent(),
              join({offs(36), on(0, 60, 100, 53), on(1, 60, 100, 63), on(2, 60, 70, 73)}));
    EXPECT_EQ(f.mouse().Picture1[24].image, kWhiteDown);
    f.drag(25);
    EXPECT_EQ(f.takeSent(),
              join({offs(60), on(0, 61, 100, 53), on(1, 61, 100, 63), on(2, 61, 70, 73)}));
    EXPECT_EQ(f.mouse().Picture1[25].image, kBlackDown);
    EXPECT_EQ(f.mouse().Picture1[24].image, kWhiteUp);
    EXPECT_EQ(f.form.s.SoundingNote, 25);
    // Moving within a key strikes it again.
    f.drag(25);
    EXPECT_EQ(f.takeSent(),
              join({offs(61), on(0, 61, 100, 53), on(1, 61, 100, 63), on(2, 61, 70, 73)}));
    EXPECT_EQ(f.mouse().Picture1[25].image, kBlackDown);
    // No score is written and the live clock stays off.
    EXPECT_EQ(f.form.performance.Text3.text, "");
    EXPECT_FALSE(f.form.live.Timer1.enabled());
}

TEST(MousePlay, TheMuteBoardReleasesTheNoteOnEveryMove) {
    MouseFixture f;
    f.drag(64);
    f.takeSent();
    f.mouse().Label1.onMouseMove();
    // Key 64 is note 36 + 64 = 100. The second move below sends the same note-offs, so the board
    // doesn't forget the note once it is released.
    EXPECT_EQ(f.takeSent(), offs(100));
    EXPECT_EQ(f.mouse().Picture1[64].image, kWhiteUp);
    f.mouse().Label1.onMouseMove();
    EXPECT_EQ(f.takeSent(), offs(100));
}

TEST(MousePlay, ASilentVoiceGetsNoteOffsOnlyAndOctaveDownLowersItsVoice) {
    MouseFixture f;
    // Choice 0 leaves voice 1 without an instrument: it still gets its note-off but no pan or
    // note-on.
    f.form.voices.ComSounds[1].choose(0);
    // Lowers voice 2 by an octave, so key 0 sounds 36 - 12 = 24 there.
    f.form.voices.Check8[2].userClick();
    // The keys are enabled while SFYXYZ has the focus, and drag skips a disabled key.
    f.form.controls.setFocus(&f.form.live.SFYXYZ);
    f.takeSent();
    f.drag(0);
    // The note-offs of the previous note (0) follow each voice's offset too.
    EXPECT_EQ(f.takeSent(), join({{msg(0x80, 36, 0), msg(0x81, 36, 0), msg(0x82, 24, 0)},
                                  on(0, 36, 100, 53),
                                  on(2, 24, 70, 73)}));
}

TEST(MousePlay, WithoutTheKeyboardFocusTheKeysAndTheBoardDoNothing) {
    MouseFixture f;
    f.form.controls.setFocus(&f.form.performance.Text3);
    for (int j = 0; j < 65; ++j) EXPECT_FALSE(f.mouse().Picture1[j].enabled);
    EXPECT_FALSE(f.mouse().Label1.visible);
    // Even an event that reaches a disabled key or the hidden board plays nothing.
    f.mouse().Picture1[30].onDragOver();
    f.mouse().Label1.onMouseMove();
    EXPECT_TRUE(f.takeSent().empty());
    // Key 30 is 30 % 12 = 6 semitones above a C, a black key, and keeps its released image.
    EXPECT_EQ(f.mouse().Picture1[30].image, kBlackUp);

    f.form.controls.setFocus(&f.form.live.SFYXYZ);
    f.drag(30);
    EXPECT_FALSE(f.takeSent().empty());
}

TEST(MousePlay, TheLayoutPictureEnlargesAndShrinksOnClicks) {
    MouseFixture f;
    MousePlay& m = f.mouse();
    struct State {
        bool scoreVisible;
        int left, top, width, height;
        const char* caption;
    } states[] = {
        {false, 0, 0, 980, 204, "点击图片收回键盘分布"},
        {true, 408, 128, 164, 72, "点击图片查看键盘分布"},
        {false, 0, 0, 980, 204, "点击图片收回键盘分布"},
    };
    EXPECT_EQ(m.Label3.caption, "点击图片查看键盘分布");
    EXPECT_EQ(m.Picture2.width, 164);
    // The clicks run in order, each starting from the state the last one left. The third must give
    // the first state again, which shows that the picture toggles rather than growing once.
    for (const auto& s : states) {
        m.Image3.userClick();
        EXPECT_EQ(f.form.performance.Text3.visible, s.scoreVisible);
        EXPECT_EQ(m.Picture2.left, s.left);
        EXPECT_EQ(m.Picture2.top, s.top);
        EXPECT_EQ(m.Picture2.width, s.width);
        EXPECT_EQ(m.Picture2.height, s.height);
        EXPECT_EQ(m.Image3.width, s.width);
        EXPECT_EQ(m.Image3.height, s.height);
        EXPECT_EQ(m.Label3.caption, s.caption);
    }
    EXPECT_TRUE(f.takeSent().empty());
}

}  // namespace
}  // namespace lumor::test
