// Languages: the list of language files and the loading of one, with the
// check value that decides whether the device link may talk to the keyboard.
#include "myQQuickView.h"

#include "device/Hid_Thread.h"
#include "view/lang_names.h"

#include <QDir>
#include <QSettings>

namespace {
const QString kLanguageFolder = QStringLiteral("./modules/i18n/");
// The scene reads 114 strings; a damaged count must not keep the program
// reading missing keys for minutes.
constexpr int kMaxStrings = 4096;

// A stored text; a value with unquoted commas reads back as a list, which is
// put together again rather than lost.
QString textOf(const QVariant &value)
{
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

// What a stored string adds to the check value: its length as a byte array,
// one byte per UTF-16 unit of a text. A value read back as a list (unquoted
// commas) has no byte-array form and counts 0, whatever text it shows; a
// stored byte array (@ByteArray(...)) counts its bytes.
qint64 checkLength(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::QStringList:
    case QMetaType::QVariantList:
        return 0;
    case QMetaType::QByteArray:
        return value.toByteArray().size();
    default:
        return value.toString().size();
    }
}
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
    QSettings file(kLanguageFolder + QStringLiteral("lang_") + langCode + QStringLiteral(".ini"),
                   QSettings::IniFormat);
    QStringList result{textOf(file.value(QStringLiteral("font/family")))};

    // No language has anywhere near this many strings; a damaged count must
    // not keep the program reading missing keys for minutes.
    const int total = qMin(file.value(QStringLiteral("font/total"), 0).toInt(), kMaxStrings);
    qint64 q = 0;
    for (int i = 1; i <= total; ++i) {
        const QVariant value = file.value(QStringLiteral("strings/%1").arg(i));
        q += checkLength(value);
        result.append(textOf(value));
    }

    langFileValid = textOf(file.value(QStringLiteral("font/cs"))) == languageCheckValue(q);

    messageTexts.clear();
    for (int i = 0; i < 4; ++i)
        messageTexts.append(textOf(file.value(QStringLiteral("msg/%1").arg(i))));
    return result;
}
