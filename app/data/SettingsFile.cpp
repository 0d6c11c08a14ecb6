/*
 * Runs the INI screen over a file's raw bytes and acts on the verdict: iniFileIsSafe formats the
 * reason, screenedIniPath swaps an unsafe file for an empty name, and setAsideUnsafeIni renames it
 * and restores a factory copy.
 */
#include "SettingsFile.h"

#include "IniScreen.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

bool iniFileIsSafe(const QString &path, QString *why)
{
    if (path.isEmpty())
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true; // QSettings will find nothing in it either
    const QByteArray text = file.readAll();
    const iniscreen::Verdict verdict = iniscreen::screenText(std::string_view(text.constData(), size_t(text.size())));
    if (!verdict.safe && why)
        *why = QStringLiteral("%1, line %2: %3")
                   .arg(QFileInfo(path).fileName())
                   .arg(verdict.line)
                   .arg(QString::fromStdString(verdict.reason));
    return verdict.safe;
}

QString screenedIniPath(const QString &path)
{
    QString why;
    if (iniFileIsSafe(path, &why))
        return path;
    qWarning().noquote() << "Not read, the file is broken:" << why;
    return QString();
}

bool setAsideUnsafeIni(const QString &path, const QString &factoryCopy)
{
    QString why;
    if (iniFileIsSafe(path, &why))
        return false;
    QString aside = path + QStringLiteral(".broken");
    // Tries .broken, then .broken.1 up to .broken.999; if all of those exist, the last name is
    // used anyway and the rename below decides.
    for (int n = 1; QFileInfo::exists(aside) && n < 1000; ++n)
        aside = path + QStringLiteral(".broken.%1").arg(n);
    if (!QFile::rename(path, aside)) {
        qWarning().noquote() << "The file is broken and cannot be set aside:" << why;
        return false;
    }
    qWarning().noquote() << "The file is broken (" + why + "); kept as" << aside;
    // The factory copy is screened too, so a broken shipped file is not copied in; a failed copy
    // leaves path absent yet still returns true.
    if (!factoryCopy.isEmpty() && iniFileIsSafe(factoryCopy) && !QFile::copy(factoryCopy, path))
        qWarning().noquote() << "The factory copy could not be put in its place:" << factoryCopy;
    return true;
}
