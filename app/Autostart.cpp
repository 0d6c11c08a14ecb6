/*
 * Works out where the XDG autostart entry lives, which program its Exec line starts, and writes or
 * removes it. entryPath and programForEntry supply the path and program. entryText builds the file
 * through execLine, and setEnabled writes that text with writeFileAtomically or deletes the file.
 * isEnabled only checks that a regular file exists at the path.
 */
#include "Autostart.h"

#include "app/data/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace autostart {

QString entryFileName()
{
    return QStringLiteral("r7config.desktop");
}

QString entryPath(const QString &xdgConfigHome, const QString &home)
{
    QString base;
    // A relative XDG_CONFIG_HOME is ignored as if unset. With XDG_CONFIG_HOME "/x/", cleanPath
    // gives "/x/autostart/r7config.desktop".
    if (!xdgConfigHome.isEmpty() && QDir::isAbsolutePath(xdgConfigHome))
        base = xdgConfigHome;
    else if (!home.isEmpty() && QDir::isAbsolutePath(home))
        base = home + QStringLiteral("/.config");
    else
        return QString();
    return QDir::cleanPath(base + QStringLiteral("/autostart/") + entryFileName());
}

QString entryPath()
{
    return entryPath(qEnvironmentVariable("XDG_CONFIG_HOME"), qEnvironmentVariable("HOME"));
}

QString programForEntry(const QString &exePath, const QString &shippedRelative)
{
    const QFileInfo exe(exePath);
    // The absolute path is used only for an absolute executable named exactly r7config with the
    // shipped folder beside it. Anything else falls back to the bare name.
    if (exe.isAbsolute() && exe.fileName() == QLatin1String("r7config") && !shippedRelative.isEmpty()
        && QFileInfo(exe.absolutePath() + QLatin1Char('/') + shippedRelative).isDir())
        return exe.absoluteFilePath();
    return QStringLiteral("r7config");
}

QString execLine(const QString &program)
{
    // Reserved characters: an argument holding any of them is quoted.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty program is quoted too, giving `"" --background`.
    bool quote = program.isEmpty();
    for (const QChar c : program)
        quote = quote || reserved.contains(c);
    QString arg;
    for (const QChar c : program) {
        // '%' is doubled in every case; the backslash escapes apply only inside quotes.
        if (c == QLatin1Char('%'))
            arg += QStringLiteral("%%");
        else if (quote && (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$')
                           || c == QLatin1Char('\\')))
            arg += QLatin1Char('\\') + c;
        else
            arg += c;
    }
    if (quote)
        arg = QLatin1Char('"') + arg + QLatin1Char('"');
    QString line = arg + QStringLiteral(" --background");
    // The string type's own escapes come last.
    line.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return line;
}

QByteArray entryText(const QString &program)
{
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Name=r7config\n");
    text += QStringLiteral("Comment=R7 keyboard: profiles follow the application in front\n");
    text += QStringLiteral("Exec=") + execLine(program) + QLatin1Char('\n');
    text += QStringLiteral("Icon=r7config\n");
    text += QStringLiteral("Terminal=false\n");
    text += QStringLiteral("NoDisplay=true\n");
    text += QStringLiteral("X-GNOME-Autostart-enabled=true\n");
    return text.toUtf8();
}

bool isEnabled(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool setEnabled(const QString &path, bool enabled, const QString &program, QString *error)
{
    auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("no folder for the autostart entry (neither XDG_CONFIG_HOME nor HOME is set)"));
    if (!enabled) {
        QFile file(path);
        // A missing file counts as removed; a failed remove reports QFile's error text.
        if (!file.exists() || file.remove())
            return true;
        return fail(QStringLiteral("cannot remove %1: %2").arg(path, file.errorString()));
    }
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot create the folder %1").arg(folder));
    return writeFileAtomically(path, entryText(program), error);
}

} // namespace autostart
