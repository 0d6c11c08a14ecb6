/*
 * Turns list values from the scene or profile into fixed-size byte blocks for the keyboard,
 * formats the firmware version, and copies the keyboard's lighting settings back into a profile.
 * Every list read goes through intAt, so short lists give zeros instead of out-of-range reads.
 * Colour components are divided by 4 on the way out and multiplied by 4 on the way back.
 */
#include "device_payloads.h"

#include "device/Hid_Thread.h"

#include <QSettings>

namespace payloads {

int intAt(const QVariantList &list, int i)
{
    return i >= 0 && i < list.size() ? list.at(i).toInt() : 0;
}

std::array<unsigned char, 256> keyMatrix(const QVariantList &src256)
{
    std::array<unsigned char, 256> block{};
    for (int i = 0; i < 256; ++i)
        block[i] = static_cast<unsigned char>(intAt(src256, i));
    return block;
}

std::array<std::array<unsigned char, 128>, 4> userPicture(const QVariantList &src512)
{
    std::array<std::array<unsigned char, 128>, 4> blocks{};
    for (int n = 0; n < 128; ++n) {
        // Example: for key n=2 the mode is element 8, and red, green and blue are elements 9, 10
        // and 11; a red of 255 becomes 63.
        blocks[0][n] = static_cast<unsigned char>(intAt(src512, 4 * n));
        for (int c = 1; c < 4; ++c)
            blocks[c][n] = static_cast<unsigned char>(intAt(src512, 4 * n + c) / 4);
    }
    return blocks;
}

std::array<unsigned char, 64> sevenColours(const QVariantList &src21)
{
    std::array<unsigned char, 64> block{};
    for (int j = 0; j < 21; ++j)
        block[j] = static_cast<unsigned char>(intAt(src21, j) / 4);
    return block;
}

} // namespace payloads

namespace payloads {

QString firmwareText(unsigned short version)
{
    if (version == 0)
        return QStringLiteral("unknown");
    // Example: 0x010A gives "01" and "0a", which toUpper turns into "01.0A".
    return QStringLiteral("%1.%2")
        .arg(version >> 8, 2, 16, QLatin1Char('0'))
        .arg(version & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace payloads

namespace payloads {

namespace {
// Writes `values` under `key` unless the profile holds them already (as
// numbers): an unchanged profile is not written out again.
void storeInts(QSettings *profile, const QString &key, const QVariantList &values)
{
    const QVariantList held = profile->value(key).toList();
    bool same = held.size() == values.size();
    for (int i = 0; same && i < held.size(); ++i) {
        bool ok = false;
        // A held entry that is not a number counts as changed even when toInt yields the same 0,
        // because ok must also be true.
        same = held.at(i).toInt(&ok) == values.at(i).toInt() && ok;
    }
    if (!same)
        profile->setValue(key, values);
}
} // namespace

void readLightingInto(Hid_Thread &hid, QSettings *profile)
{
    uchar type = 0, brightness = 0, speed = 0, direction = 0, color = 0, bl0 = 0, bl1 = 0;
    // Each read is stored only if it succeeds and profile is non-null; with a null profile the
    // reads still go to the keyboard.
    if (hid.hid_88H_GetLEDType(type, brightness, speed, direction, color, bl0, bl1) && profile)
        storeInts(profile, QStringLiteral("color/ledType"),
                  QVariantList{int(type), int(brightness), int(speed), int(direction), int(color), int(bl0), int(bl1)});

    std::array<uchar, 64> block{};
    if (hid.hid_B0H_GetSevenColor(block.data()) && profile) {
        QVariantList colours;
        for (int i = 0; i < 21; ++i)
            colours.append(int(block[i]) * 4);
        storeInts(profile, QStringLiteral("color/color"), colours);
    }
}

} // namespace payloads
