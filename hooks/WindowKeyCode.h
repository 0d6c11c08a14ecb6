#pragma once

#include <QtGlobal>

// The Linux key code (KEY_*) of a key event of one of this program's own
// windows on X11 or Wayland, from what Qt tells of it: the native scan code
// (the key code + 8 under a keymap made for the keyboard's keys), Qt's key
// (Qt::Key, from the keymap's symbol) and whether it came from the keypad.
//
// The scan code names the physical key whatever the layout, as the capture
// sources report it, and is taken whenever it can be that key under some
// real layout. A virtual keyboard (an on-screen keyboard, a remote session,
// `wtype`) brings a keymap of its own and numbers its keys as it pleases:
// `wtype abc` sends a, b and c as the codes 0, 1 and 2 (none, Esc, 1). When the code
// cannot be the key Qt names (a letter on the Esc key, Return on a letter
// key), the key's place on a US keyboard is taken instead. Returns -1 when
// neither tells the key.
int windowKeyLinuxCode(quint32 nativeScanCode, int qtKey, bool keypad);
