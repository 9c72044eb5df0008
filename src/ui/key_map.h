// Turns Qt key events into the Windows virtual-key codes and shift masks the form's key
// handlers take. The mapping follows the key's physical meaning on a US layout: a shifted
// symbol ("!" from Shift+1) maps back to the key that produced it, and keypad keys get
// their own codes.
#pragma once

#include <Qt>

namespace lumor {

// The virtual-key code of a Qt key with its modifiers; 0 for keys without one.
int virtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);

// The shift mask (1 Shift, 2 Ctrl, 4 Alt) of the modifiers.
int shiftMaskOf(Qt::KeyboardModifiers modifiers);

}  // namespace lumor
