// Qt keys as the virtual-key codes and shift masks the form's key handlers take.
#include <gtest/gtest.h>

#include "ui/key_map.h"

namespace lumor {
namespace {

TEST(KeyMapTest, QtKeysBecomeTheKeysPhysicalCodes) {
    const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier,
                                pad = Qt::KeypadModifier;
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        int vk;
    };
    const Case cases[] = {
        // Letters and digits keep their character codes.
        {Qt::Key_A, none, 65},
        {Qt::Key_G, none, 71},
        {Qt::Key_Z, shift, 90},
        {Qt::Key_0, none, 48},
        {Qt::Key_9, none, 57},
        // A shifted digit is still its digit key.
        {Qt::Key_Exclam, shift, 49},
        {Qt::Key_At, shift, 50},
        {Qt::Key_NumberSign, shift, 51},
        {Qt::Key_Dollar, shift, 52},
        {Qt::Key_Percent, shift, 53},
        {Qt::Key_AsciiCircum, shift, 54},
        {Qt::Key_Ampersand, shift, 55},
        {Qt::Key_Asterisk, shift, 56},
        {Qt::Key_ParenLeft, shift, 57},
        {Qt::Key_ParenRight, shift, 48},
        // The US punctuation keys, plain and shifted.
        {Qt::Key_Semicolon, none, 186},
        {Qt::Key_Colon, shift, 186},
        {Qt::Key_Equal, none, 187},
        {Qt::Key_Plus, shift, 187},
        {Qt::Key_Comma, none, 188},
        {Qt::Key_Less, shift, 188},
        {Qt::Key_Minus, none, 189},
        {Qt::Key_Underscore, shift, 189},
        {Qt::Key_Period, none, 190},
        {Qt::Key_Greater, shift, 190},
        {Qt::Key_Slash, none, 191},
        {Qt::Key_Question, shift, 191},
        {Qt::Key_QuoteLeft, none, 192},
        {Qt::Key_AsciiTilde, shift, 192},
        {Qt::Key_BracketLeft, none, 219},
        {Qt::Key_BraceLeft, shift, 219},
        {Qt::Key_Backslash, none, 220},
        {Qt::Key_Bar, shift, 220},
        {Qt::Key_BracketRight, none, 221},
        {Qt::Key_BraceRight, shift, 221},
        {Qt::Key_Apostrophe, none, 222},
        {Qt::Key_QuoteDbl, shift, 222},
        // Function, command and editing keys.
        {Qt::Key_F1, none, 112},
        {Qt::Key_F12, none, 123},
        {Qt::Key_Space, none, 32},
        {Qt::Key_Backspace, none, 8},
        {Qt::Key_Tab, none, 9},
        {Qt::Key_Backtab, shift, 9},
        {Qt::Key_Return, none, 13},
        {Qt::Key_Insert, none, 45},
        {Qt::Key_Home, none, 36},
        {Qt::Key_PageUp, none, 33},
        {Qt::Key_Delete, none, 46},
        {Qt::Key_End, none, 35},
        {Qt::Key_PageDown, none, 34},
        {Qt::Key_Left, none, 37},
        {Qt::Key_Down, none, 40},
        {Qt::Key_Shift, shift, 16},
        {Qt::Key_Control, Qt::ControlModifier, 17},
        {Qt::Key_Alt, Qt::AltModifier, 18},
        // The keypad has codes of its own; with Num Lock off its keys are the editing keys.
        {Qt::Key_0, pad, 96},
        {Qt::Key_5, pad, 101},
        {Qt::Key_9, pad, 105},
        {Qt::Key_Asterisk, pad, 106},
        {Qt::Key_Plus, pad, 107},
        {Qt::Key_Minus, pad, 109},
        {Qt::Key_Period, pad, 110},
        {Qt::Key_Comma, pad, 110},
        {Qt::Key_Slash, pad, 111},
        {Qt::Key_Enter, pad, 13},
        {Qt::Key_Insert, pad, 45},
        {Qt::Key_End, pad, 35},
        // Keys with no code.
        {Qt::Key_Adiaeresis, none, 0},
        {Qt::Key_unknown, none, 0},
        {Qt::Key_VolumeUp, none, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(virtualKeyOf(c.key, c.mods), c.vk)
            << "Qt key 0x" << std::hex << c.key << " mods " << int(c.mods);
}

TEST(KeyMapTest, ModifiersBecomeTheShiftMask) {
    EXPECT_EQ(shiftMaskOf(Qt::NoModifier), 0);
    EXPECT_EQ(shiftMaskOf(Qt::ShiftModifier), 1);
    EXPECT_EQ(shiftMaskOf(Qt::ControlModifier), 2);
    EXPECT_EQ(shiftMaskOf(Qt::AltModifier), 4);
    EXPECT_EQ(shiftMaskOf(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier), 7);
    // The keypad and Meta are not part of the mask.
    EXPECT_EQ(shiftMaskOf(Qt::KeypadModifier | Qt::MetaModifier), 0);
}

}  // namespace
}  // namespace lumor
