/*
 * Builds the device list from an INI file: common/total gives the entry count, and each entry's
 * fields sit in a group named by its index, with hex strings turned into 16-bit values by
 * parseTableHex.
 */
#include "DevInfo.h"

#include "app/data/SettingsFile.h"

#include <QSettings>

unsigned short parseTableHex(const QString &text)
{
    bool ok = false;
    const qulonglong v = text.trimmed().toULongLong(&ok, 16);
    // Text that is not hex gives 0; a longer value keeps its low 16 bits, so "12345" yields
    // 0x2345.
    return ok ? static_cast<unsigned short>(v & 0xFFFF) : 0;
}

QList<DevInfo> readDeviceTable(const QString &path)
{
    QList<DevInfo> table;
    QSettings ini(screenedIniPath(path), QSettings::IniFormat);
    // A wild total must not make us build millions of empty entries.
    constexpr int maxEntries = 1024;
    // A missing or non-numeric total reads as 0, which gives an empty table.
    for (int i = 0; i < ini.value(QStringLiteral("common/total"), 0).toInt() && i < maxEntries; ++i) {
        const QString group = QString::number(i);
        auto hex = [&](const char *key) {
            // A missing key reads as 0 and so yields 0.
            return parseTableHex(ini.value(group + QLatin1Char('/') + QLatin1String(key), 0).toString());
        };
        DevInfo info;
        info.vid = hex("vid");
        info.pid = hex("pid");
        info.usagePage = hex("usagePage");
        info.usage = hex("usage");
        info.usagePage2 = hex("usagePage2");
        info.usage2 = hex("usage2");
        info.reportLength = ini.value(group + QStringLiteral("/reportLength"), 0).toUInt();
        table.append(info);
    }
    return table;
}
