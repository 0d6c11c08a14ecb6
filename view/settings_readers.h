#pragma once

// What the view reads from its INI files (configuration, hardware and key
// code definitions, profiles, macros, languages), as pure functions of an
// open settings object. Qt Core only: the view's slots call them on the
// files under ./modules/, and the fuzz targets on whatever bytes they make.

#include <QMap>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace settingsreaders {

// apConfig.bin: "common/0" .. "common/<total-1>" as stored (missing: 0).
QVariantList apConfigValues(const QSettings &file);

// HWDef.bin: the number of stored profiles ("common/maxProfile"; 0 to 9 as
// stored, anything else 10).
quint8 maxProfile(const QSettings &hwDef);

// HWDef.bin: total_HW and total_FW of `layout`, then six values per key
// (x, y, keyType, name, matrix, keyCode); a short key entry is padded.
QVariantList hardwareDefinition(const QSettings &hwDef, quint8 layout);

// KeyCodeDef.bin: a list stored under `key` (empty when missing).
QVariantList storedList(const QSettings &file, const QString &key);

// The key names and their usage codes (KeyCodeDef.bin's "common/usbStr" and
// "common/usbCode") paired up; a name without a code is left out.
QMap<QString, quint8> usbCodesByName(const QVariantList &names, const QVariantList &codes);

// A language file: the font family followed by the strings 1 .. total,
// whether its check value matches, and its four message texts.
struct Language
{
    QStringList strings;
    bool valid = false;
    QStringList messageTexts;
};
Language language(const QSettings &file);

// A macro file's items (at most macrocodec::maxItems); *whole (when given)
// is false when the file claims more items than that.
QStringList macroItems(const QSettings &file, bool *whole);

// A macro file's [index, repeat] (missing: -1 and 1).
QVariantList macroConfig(const QSettings &file);

// Profile files: the stored user picture `index`; 512 zeros unless it is a
// list of exactly 512 values.
QVariantList userPicture(const QSettings &profile, int index);

} // namespace settingsreaders
