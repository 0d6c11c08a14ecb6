// Configuration and definition files: apConfig.bin (held open for the whole
// run), its factory copy, HWDef.bin, KeyCodeDef.bin and the skin folders.
#include "myQQuickView.h"

#include "view/profile_settings.h"
#include "view/settings_readers.h"
#include "app/data/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace {
const QString kApConfig = QStringLiteral("./modules/setting/apConfig.bin");
const QString kApConfigFactory = QStringLiteral("./modules/setting/apConfigD.bin");
const QString kHWDef = QStringLiteral("./modules/setting/HWDef.bin");
const QString kKeyCodeDef = QStringLiteral("./modules/setting/KeyCodeDef.bin");

QVariantList readList(const QString &file, const QString &key)
{
    return settingsreaders::storedList(QSettings(screenedIniPath(file), QSettings::IniFormat), key);
}
} // namespace

QVariantList myQQuickView::loadApConfig()
{
    return apConfigSettings ? settingsreaders::apConfigValues(*apConfigSettings) : QVariantList();
}

void myQQuickView::saveApConfig(QVariantList apConfigs)
{
    if (!apConfigSettings)
        apConfigSettings = new QSettings(kApConfig, QSettings::IniFormat);
    apConfigSettings->setValue(QStringLiteral("common/total"), apConfigs.size());
    for (int i = 0; i < apConfigs.size(); ++i)
        apConfigSettings->setValue(QStringLiteral("common/%1").arg(i), apConfigs.at(i));
    apConfigSettings->sync();
}

void myQQuickView::resetApconfig()
{
    // Keep the current configuration unless the factory copy is readable and
    // has really been copied into place; the new settings object reads the
    // new file even where the settings cache still holds the old one.
    if (!apConfigSettings)
        apConfigSettings = new QSettings(kApConfig, QSettings::IniFormat);
    if (QSettings *fresh = replaceSettingsFile(apConfigSettings, kApConfigFactory))
        apConfigSettings = fresh;
}

QVariantList myQQuickView::loadHWDef()
{
    return settingsreaders::hardwareDefinition(QSettings(screenedIniPath(kHWDef), QSettings::IniFormat),
                                               kbLayoutType);
}

QVariantList myQQuickView::loadUsbStr() { return readList(kKeyCodeDef, QStringLiteral("common/usbStr")); }

QVariantList myQQuickView::loadUsbCode() { return readList(kKeyCodeDef, QStringLiteral("common/usbCode")); }

bool myQQuickView::getIsSkinShow()
{
    const QDir img(QStringLiteral("./modules/img"));
    return img.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort).size() > 1;
}

uchar myQQuickView::getMaxProfile() { return maxProfile; }
