/*
 * Picks the folder the program works in and keeps its modules/ copy in step with the shipped data.
 * choose yields a Choice that prepare acts on, either staging a full copy on first start or
 * refreshing through syncModules when the recorded version differs. Every write goes through
 * writeFileAtomically.
 */
#include "DataFolder.h"
#include "AtomicFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace datafolder {

bool isUserFile(const QString &relative)
{
    // Matches p followed by digits only, e.g. setting/p12.bin but not setting/p.bin or
    // setting/p1.bin.bak; everything under macro/ counts as the user's.
    static const QRegularExpression profile(QStringLiteral("^setting/p[0-9]+\\.bin$"));
    return relative == QLatin1String("setting/apConfig.bin") || profile.match(relative).hasMatch()
        || relative.startsWith(QLatin1String("macro/"));
}

QString userDataFolder(const QString &xdgDataHome, const QString &home)
{
    // A relative value is ignored, so XDG_DATA_HOME=data falls back to HOME; cleanPath drops the
    // doubled slash, e.g. /home/u/ gives /home/u/.local/share/r7config.
    if (!xdgDataHome.isEmpty() && QDir::isAbsolutePath(xdgDataHome))
        return QDir::cleanPath(xdgDataHome + QStringLiteral("/r7config"));
    if (!home.isEmpty() && QDir::isAbsolutePath(home))
        return QDir::cleanPath(home + QStringLiteral("/.local/share/r7config"));
    return QString();
}

QString versionFileName()
{
    return QStringLiteral(".r7config-version");
}

namespace {

bool sameContent(const QString &a, const QByteArray &content)
{
    QFile f(a);
    // Sizes are compared before reading, so a file of another length costs no read; a file that
    // cannot be opened counts as different and is rewritten.
    if (f.size() != content.size() || !f.open(QIODevice::ReadOnly))
        return false;
    return f.readAll() == content;
}

bool writeFile(const QString &path, const QByteArray &content, QString *error)
{
    return writeFileAtomically(path, content, error);
}

} // namespace

bool syncModules(const QString &src, const QString &dst, QString *error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    // The default macros come only with a new macro folder: one the user
    // renamed or deleted must not come back, bound to its old slot.
    const bool newMacroFolder = !QFileInfo::exists(dst + QStringLiteral("/macro"));
    if (!QDir().mkpath(dst + QStringLiteral("/macro"))) {
        *error = QStringLiteral("cannot create %1").arg(dst + QStringLiteral("/macro"));
        return false;
    }
    // With no shipped folder there is nothing to copy; dst/macro has still been made, and this
    // counts as success.
    if (!QFileInfo(src).isDir())
        return true;

    const QDir from(src);
    // Hidden files and subfolders are included; relativeFilePath gives '/'-separated paths such as
    // macro/a.txt, the form isUserFile expects.
    QDirIterator it(src, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files << from.relativeFilePath(it.next());
    files.sort();

    for (const QString &rel : std::as_const(files)) {
        const QString to = dst + QLatin1Char('/') + rel;
        const bool exists = QFileInfo::exists(to);
        // An existing user file is never compared or replaced; a missing one, e.g. a new
        // setting/p4.bin, is created from the shipped copy.
        if (exists && isUserFile(rel))
            continue;
        if (!newMacroFolder && rel.startsWith(QLatin1String("macro/")))
            continue;
        QFile in(from.filePath(rel));
        if (!in.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read %1: %2").arg(in.fileName(), in.errorString());
            return false;
        }
        const QByteArray content = in.readAll();
        // An identical file is left alone, so a refresh with nothing changed writes nothing.
        if (exists && sameContent(to, content))
            continue;
        const QString dir = QFileInfo(to).absolutePath();
        if (!QDir().mkpath(dir)) {
            *error = QStringLiteral("cannot create %1").arg(dir);
            return false;
        }
        if (!writeFile(to, content, error))
            return false;
    }
    return true;
}

bool isWritableFolder(const QString &path)
{
    if (!QFileInfo(path).isDir())
        return false;
    QTemporaryFile probe(path + QStringLiteral("/.r7config-write-probe-XXXXXX"));
    return probe.open(); // removed again when probe goes
}

Choice choose(const QString &exeDir, const QString &shippedRelative, const QString &xdgDataHome,
              const QString &home)
{
    Choice c;
    const QString beside = exeDir + QStringLiteral("/modules");
    // A writable modules/ beside the executable wins outright; shippedModules stays empty and
    // perUser false, so prepare does nothing for this choice.
    if (isWritableFolder(beside)) {
        c.workFolder = exeDir;
        return c;
    }
    // With exeDir /usr/bin and ../share/r7config/modules, cleanPath gives
    // /usr/share/r7config/modules; an installed copy is preferred over a read-only one beside the
    // executable.
    const QString installed = QDir::cleanPath(exeDir + QLatin1Char('/') + shippedRelative);
    if (!shippedRelative.isEmpty() && QFileInfo(installed).isDir())
        c.shippedModules = installed;
    else if (QFileInfo(beside).isDir())
        c.shippedModules = beside; // a read-only portable copy
    else {
        c.error = QStringLiteral("The program's data folder was not found (looked for %1 and %2).")
                      .arg(beside, installed);
        return c;
    }
    c.workFolder = userDataFolder(xdgDataHome, home);
    c.perUser = true;
    if (c.workFolder.isEmpty())
        c.error = QStringLiteral("Neither XDG_DATA_HOME nor HOME names a folder for the program's data.");
    return c;
}

bool prepare(const Choice &choice, const QString &version, QString *error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    if (!choice.perUser)
        return true;
    const QString modules = choice.workFolder + QStringLiteral("/modules");
    const QString stamp = modules + QLatin1Char('/') + versionFileName();

    if (!QFileInfo::exists(modules)) {
        if (!QDir().mkpath(choice.workFolder)) {
            *error = QStringLiteral("Could not create the data folder %1.").arg(choice.workFolder);
            return false;
        }
        // Staged beside its final place, so the rename below is atomic and a
        // failed copy leaves no modules/ that a later start would trust.
        QDir staging(choice.workFolder + QStringLiteral("/modules.partial"));
        staging.removeRecursively(); // what an interrupted first start left
        QString why;
        // Short-circuit order is copy, then stamp, then rename, so modules/ appears only complete
        // and stamped; the first failing step leaves its reason in why.
        const bool ok = syncModules(choice.shippedModules, staging.path(), &why)
            && writeFile(staging.filePath(versionFileName()), version.toUtf8(), &why)
            && QDir().rename(staging.path(), modules);
        if (!ok) {
            staging.removeRecursively();
            // QDir::rename reports no reason, so an empty why means only the rename failed.
            if (why.isEmpty())
                why = QStringLiteral("cannot rename %1 to %2").arg(staging.path(), modules);
            *error = QStringLiteral("Could not copy the program's data from %1 to %2: %3.")
                         .arg(choice.shippedModules, modules, why);
            return false;
        }
        return true;
    }

    QFile recorded(stamp);
    // The stamp must equal the version byte for byte; a missing stamp, or one holding another
    // version string, leads to a refresh.
    if (recorded.open(QIODevice::ReadOnly) && recorded.readAll() == version.toUtf8())
        return true;
    recorded.close();
    QString why;
    // The stamp is written only after every file has synced, so a failed refresh keeps the old
    // stamp and is retried.
    if (!syncModules(choice.shippedModules, modules, &why) || !writeFile(stamp, version.toUtf8(), &why)) {
        *error = QStringLiteral("Could not refresh the program's data in %1 from %2: %3.")
                     .arg(modules, choice.shippedModules, why);
        return false;
    }
    return true;
}

} // namespace datafolder
