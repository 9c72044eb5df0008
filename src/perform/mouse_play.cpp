/*
 * Plays an on-screen piano by mouse: dragging onto a key ends the previous note and starts that
 * key's pitch on the voices whose list position is above 0, while moving over the mute board just
 * ends the note. f_.s.SoundingNote carries the last played key from one event to the next, giving
 * both the pitch to stop and the image to draw up. setPlayable decides whether these events are
 * acted on.
 */
#include "perform/mouse_play.h"

#include "app/main_form.h"

namespace lumor {

namespace {
void place(Picture& p, int left, int top, int width, int height) {
    p.left = left;
    p.top = top;
    p.width = width;
    p.height = height;
}
}  // namespace

MousePlay::MousePlay(MainForm& form) : f_(form) {
    for (int j = 0; j < 65; ++j) {
        const int m = j % 12;
        // Key 0 counts as a C, so remainders 1, 3, 6, 8 and 10 are black keys: key 13 gives 1 and
        // is black, key 12 gives 0 and is white.
        keyIsWhite[size_t(j)] = !(m == 1 || m == 3 || m == 6 || m == 8 || m == 10);
        Picture1[j].onDragOver = [this, j] { dragOver(j); };
    }
    Label1.caption = "消    音    板" + std::string(108, ' ') + "消    音    板";
    Label1.tooltip = "使用鼠标演奏时鼠标放本消音板上即可停止发音！";
    Label1.onMouseMove = [this] { muteBoard(); };
    place(Picture2, 408, 128, 164, 72);
    place(Image3, 0, 0, 164, 72);
    Image3.onClick = [this] { clickLayout(); };
}

void MousePlay::registerControls(ControlRegistry& reg) {
    reg.add(Picture1);
    reg.add(Label1);
    reg.add(Picture2);
    reg.add(Image3);
    reg.add(Label3);
}

void MousePlay::prepareKeys() {
    for (int j = 0; j < 65; ++j) setKeyImage(j, false);
}

void MousePlay::setKeyImage(int j, bool pressed) {
    if (j < 0 || j > 64) return;
    const bool white = keyIsWhite[size_t(j)];
    Picture1[j].image =
        white ? (pressed ? kWhiteDown : kWhiteUp) : (pressed ? kBlackDown : kBlackUp);
}

void MousePlay::setPlayable(bool on) {
    Picture1.forEach([on](Picture& p) { p.enabled = on; });
    Label1.visible = on;
}

// Stops all three voices, even one whose list has gone back to position 0 since. The pitch is
// computed anew, so it matches the note-on only while KeyBase and octaveDown are unchanged.
void MousePlay::releaseSoundingNote() {
    auto& s = f_.s;
    for (int v = 0; v < 3; ++v)
        f_.midi.NoteOff(v, s.KeyBase + s.SoundingNote - s.octaveDown[size_t(v)]);
}

void MousePlay::dragOver(int j) {
    if (j < 0 || j > 64 || !Picture1[j].enabled || !Picture1[j].visible) return;
    MidiOut::PromptScope prompt(f_.midi);
    auto& s = f_.s;
    releaseSoundingNote();
    for (int v = 0; v < 3; ++v)
        if (f_.voices.ComSounds[v].position > 0)
            f_.midi.NoteOn(v, s.KeyBase + j - s.octaveDown[size_t(v)], s.voiceVelocity[size_t(v)]);
    setKeyImage(j, true);
    // Moving within one key arrives here with SoundingNote equal to j; drawing it up would undo
    // the pressed image just set.
    if (s.SoundingNote != j) setKeyImage(s.SoundingNote, false);
    s.SoundingNote = j;
}

void MousePlay::muteBoard() {
    if (!Label1.visible || !Label1.enabled) return;
    MidiOut::PromptScope prompt(f_.midi);
    releaseSoundingNote();
    setKeyImage(f_.s.SoundingNote, false);
}

void MousePlay::clickLayout() {
    if (!layoutEnlarged) {
        f_.performance.Text3.visible = false;
        place(Picture2, 0, 0, 980, 204);
        place(Image3, 0, 0, 980, 204);
        Label3.caption = "点击图片收回键盘分布";
    } else {
        f_.performance.Text3.visible = true;
        place(Picture2, 408, 128, 164, 72);
        place(Image3, 0, 0, 164, 72);
        Label3.caption = "点击图片查看键盘分布";
    }
    layoutEnlarged = !layoutEnlarged;
}

}  // namespace lumor
