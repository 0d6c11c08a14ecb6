#pragma once

// The keyboard's data blocks made from the values the scene and the profile
// files hold (colours 0 to 255, key codes as low and high byte, user
// pictures as mode, red, green, blue per key). Qt Core only: the view's
// slots and the command line build the same bytes here.

#include <QString>
#include <QVariantList>

#include <array>

namespace payloads {

// Element i of a list as an integer; a missing element reads as 0, so a
// short list is never read past its end.
int intAt(const QVariantList &list, int i);

// The 256-byte key matrix: byte i is element i (kept in 8 bits).
std::array<unsigned char, 256> keyMatrix(const QVariantList &src256);

// The four 128-byte blocks of a user picture: block 0 the mode bytes,
// blocks 1 to 3 red, green and blue divided by 4 (the keyboard's 0 to 63).
std::array<std::array<unsigned char, 128>, 4> userPicture(const QVariantList &src512);

// The 64-byte colour block: the 21 colour components divided by 4, zeros
// after them.
std::array<unsigned char, 64> sevenColours(const QVariantList &src21);

} // namespace payloads

namespace payloads {

// The firmware version as the program shows it: "01.0A"; "unknown" for 0.
QString firmwareText(unsigned short version);

} // namespace payloads

class Hid_Thread;
class QSettings;

namespace payloads {

// Copies the keyboard's lighting type and colour table into `profile`
// ("color/ledType", "color/color", colours times 4); a read that fails
// leaves its key as it was. What a profile switch does after the 21H.
void readLightingInto(Hid_Thread &hid, QSettings *profile);

} // namespace payloads
