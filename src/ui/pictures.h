// Pictures of our own, drawn by code: the on-screen piano keys, the cursor over them,
// the computer-keyboard layout picture and the window icon.
#pragma once

#include <QCursor>
#include <QIcon>
#include <QRectF>

class QPainter;

namespace lumor {

struct KeyTables;

// The design sizes of the key images: white 26 × 121, black 18 × 69 pixels.
inline constexpr int kWhiteKeyWidth = 26, kWhiteKeyHeight = 121;
inline constexpr int kBlackKeyWidth = 18, kBlackKeyHeight = 69;

// One key image (102/103 white released/pressed, 104/105 black), scaled into r.
// A key that takes no mouse input is drawn a little dimmer.
void paintPianoKey(QPainter& p, const QRectF& r, bool white, bool pressed, bool enabled);

// The pointer shown over the keys: a hand with a note.
QCursor pianoCursor();

// The layout of the computer keyboard, each key labelled with what it plays, read from
// the key tables (a note key shows its code and name, e.g. G "KC 中音哆").
void paintKeyboardLayout(QPainter& p, const QRectF& r, const KeyTables& keys);

QIcon windowIcon();

}  // namespace lumor
