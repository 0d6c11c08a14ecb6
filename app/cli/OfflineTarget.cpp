#include "OfflineTarget.h"

#include "app/data/SettingsFile.h"
#include "device/DevInfo.h"
#include "view/device_payloads.h"
#include "view/profile_settings.h"
#include "view/settings_readers.h"

#include <QDir>
#include <QSettings>

OfflineTarget::OfflineTarget(const QString &dataFolder)
    : folder(dataFolder)
{
    const QDir setting(QDir(folder).filePath(QStringLiteral("modules/setting")));
    const int count = settingsreaders::maxProfile(
        QSettings(screenedIniPath(setting.filePath(QStringLiteral("HWDef.bin"))), QSettings::IniFormat));
    // The profile files as the program opens them: a broken one is set aside
    // and the default profile takes its place.
    for (int k = 1; k <= count; ++k) {
        const QString path = setting.filePath(QStringLiteral("p%1.bin").arg(k));
        setAsideUnsafeIni(path, setting.filePath(QStringLiteral("pD.bin")));
        profiles.append(new QSettings(path, QSettings::IniFormat));
    }
    link.scanDevices(readDeviceTable(QStringLiteral(":/DevInfo.ini")));
    // No presence watcher: the command is over long before a removal would
    // matter, and a removed keyboard fails the exchanges.
    link.curDevice = 0;
}

OfflineTarget::~OfflineTarget()
{
    link.waitForExchange();
    qDeleteAll(profiles); // writes pending values out
}

int OfflineTarget::currentProfile()
{
    uchar profile = 0;
    link.hid_A1H_GetCurrentProfile(profile);
    return int(profile) + 1;
}

void OfflineTarget::switchProfile(int profile, bool)
{
    // As the profile menu: the switch, then the new profile mirrors the
    // keyboard's lighting.
    link.hid_21H_SetCurrentProfile(uchar(profile - 1));
    payloads::readLightingInto(link, this->profile(profile - 1));
}

bool OfflineTarget::replaceProfile(int index, const QString &source, QString *error)
{
    if (index < 0 || index >= profiles.size())
        return false;
    QSettings *fresh = replaceSettingsFile(profiles.at(index), source);
    if (!fresh) {
        *error = QStringLiteral("%1 could not be copied into the data folder").arg(source);
        return false;
    }
    profiles[index] = fresh;
    return true;
}

void OfflineTarget::setLighting(const QVariantList &led, const QVariantList &colours)
{
    // As the colour page's Apply: the colour table, then the lighting type,
    // each stored in the current profile and sent.
    QSettings *current = profile(currentProfile() - 1);
    if (current && current->value(QStringLiteral("color/color")).toList() != colours)
        current->setValue(QStringLiteral("color/color"), colours);
    auto block = payloads::sevenColours(colours);
    link.hid_30H_SetSevenColor(block.data());
    if (current)
        current->setValue(QStringLiteral("color/ledType"), led);
    using payloads::intAt;
    link.hid_08H_SetLEDType(uchar(intAt(led, 0)), uchar(intAt(led, 1)), uchar(intAt(led, 2)), uchar(intAt(led, 3)),
                            uchar(intAt(led, 4)), uchar(intAt(led, 5)), uchar(intAt(led, 6)));
}

QMap<QString, quint8> OfflineTarget::usbCodes()
{
    const QSettings defs(
        screenedIniPath(QDir(folder).filePath(QStringLiteral("modules/setting/KeyCodeDef.bin"))),
        QSettings::IniFormat);
    return settingsreaders::usbCodesByName(settingsreaders::storedList(defs, QStringLiteral("common/usbStr")),
                                           settingsreaders::storedList(defs, QStringLiteral("common/usbCode")));
}

void OfflineTarget::profileChanged(int index)
{
    if (QSettings *p = profile(index))
        p->sync();
}
