// Languages: the list of language files and the loading of one, with the
// check value that decides whether the device link may talk to the keyboard.
#include "myQQuickView.h"

#include "device/Hid_Thread.h"
#include "view/lang_names.h"
#include "view/settings_readers.h"
#include "app/data/SettingsFile.h"

#include <QDir>
#include <QSettings>

namespace {
const QString kLanguageFolder = QStringLiteral("./modules/i18n/");
} // namespace

QVariantMap myQQuickView::chkLanguages()
{
    QVariantMap languages;
    const QDir folder(kLanguageFolder);
    // Only files that getGlobalStrings can open again from their code:
    // readable, with the exact case of "lang_" and ".ini" (file names are
    // case-sensitive here) and a six-character code; "LANG_025.ini" or
    // "lang_en.ini" would be listed under a code that leads to no file.
    const QStringList files = folder.entryList({QStringLiteral("lang_*.ini")},
                                               QDir::Files | QDir::Readable | QDir::CaseSensitive,
                                               QDir::Name | QDir::IgnoreCase);
    for (const QString &file : files) {
        const QString code = file.mid(5, 6);
        if (file != QStringLiteral("lang_") + code + QStringLiteral(".ini"))
            continue;
        // A later file with the same display name replaces the earlier one.
        languages.insert(languageDisplayName(code), code);
    }
    return languages;
}

QStringList myQQuickView::getGlobalStrings(QString langCode)
{
    const settingsreaders::Language read = settingsreaders::language(QSettings(
        screenedIniPath(kLanguageFolder + QStringLiteral("lang_") + langCode + QStringLiteral(".ini")),
        QSettings::IniFormat));
    langFileValid = read.valid;
    messageTexts = read.messageTexts;
    return read.strings;
}
