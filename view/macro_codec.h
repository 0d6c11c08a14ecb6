#pragma once

// The macro library's pure parts: the names and paths of macro files, and the
// encoding of a macro's item texts into the keyboard's words and its 128-byte
// upload block. Qt Core only, so the sanitizer build can test it.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace macrocodec {

// Folder of the macro files, relative to the working directory.
QString macroFolder(); // "./modules/macro/"

// The text of a name argument: a number gives its decimal digits, an empty or
// invalid value empty text.
QString nameText(const QVariant &name);

// True when `name` can be used as a file name inside the macro folder: not
// empty, no leading dot (a hidden file the listing would not show; this also
// refuses "." and ".."), no folder separator ('/' or '\\'), no NUL or other
// control character. Dots elsewhere are fine ("Combo..2").
// Everything else is refused by every library slot.
bool isSafeName(const QString &name);

// "./modules/macro/" + name + ".bin"; empty text when the name is not safe.
QString macroFilePath(const QString &name);

// "Macro. " + n with at least three digits ("Macro. 001", "Macro. 1000").
QString defaultName(int n);

// Macro item commands: the last ten characters of an item text.
extern const QString downCommand;  // "    [Down]"
extern const QString upCommand;    // "      [Up]"
extern const QString delayCommand; // "   [Delay]"

// The encoded macro, each 16-bit word high byte first: 0x0001, then one word
// per key press (0x01kk) or release (0x81kk) and two per delay (0x7F00, then
// the delay in 10 ms steps), then 0x0000. Items with unknown key names (or a
// code of 0), unknown commands, texts shorter than ten characters and delays
// that read as 0 leave nothing.
QList<uchar> encode(const QStringList &items, const QMap<QString, quint8> &usbCodeByName);

// Size of the keyboard's macro slot.
constexpr int blockSize = 128;

// The most items a macro file is read with beyond the items it stores.
// Every item that encodes to anything takes at least one word (two bytes),
// and the block also holds the start and end words, so no more than
// (blockSize - 4) / 2 = 62 such items ever fit a slot. A recording may run
// past that while the user shortens it, and items that encode to nothing
// (zero delays, unknown names) take no room, so the bound leaves eight times
// that: 62 * 8 = 496, rounded up to 512.
constexpr int fittingItems = (blockSize - 4) / 2;
constexpr int maxItems = 512;
static_assert(maxItems >= 8 * fittingItems, "room for a recording that overshoots");

// The number of items to read for a file's `config/total` when its group
// `macro` holds `stored` keys: 0 for a count of 0 or less, else the count,
// but no more than maxItems or `stored`, whichever is larger. So every item
// a file holds is read (the file itself bounds the memory), while a count
// claiming items that are not there (each would read as "0") is cut.
constexpr int itemsToRead(qint64 total, qint64 stored = 0)
{
    const qint64 bound = stored > maxItems ? stored : maxItems;
    return total <= 0 ? 0 : total > bound ? int(bound) : int(total);
}

// Fills `block` (blockSize bytes) with `encoded`, the two bytes of every word
// swapped (low byte first), zeros after it. Returns false and leaves the
// block all zero when the macro does not fit.
bool toUploadBlock(const QList<uchar> &encoded, uchar *block);

} // namespace macrocodec
