#pragma once

// What the window says about the keyboard, and when it says that a change
// reached only the profile files.

#include <QString>

namespace keyboardstate {

enum State {
    Absent = 0,    // no keyboard on the bus (or it went away)
    Connected = 1, // found and opened
    NoAccess = 2,  // on the bus, but this user may not open it
};

// The firmware version as the keyboard reports it: "HH.LL" (upper-case
// hexadecimal), or an empty text for 0 (nothing read).
QString firmwareText(unsigned short version);

// "Stored in the profile files only" is said once for each time without a
// usable keyboard: once after the start when none is there, and once more
// after each later disconnection.
class FilesOnlyNotice
{
public:
    // The keyboard's state after a device check.
    void stateChanged(State state)
    {
        if (state == Connected)
            told = false;
    }
    // A change was stored in the profile files; true when the user is to be
    // told now that it did not reach the keyboard.
    bool storedWith(State state)
    {
        if (state == Connected || told)
            return false;
        told = true;
        return true;
    }

private:
    bool told = false;
};

} // namespace keyboardstate
