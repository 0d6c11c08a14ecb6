#include "ActiveWindowSource.h"

#ifndef Q_OS_WIN
#include "WlrForeignToplevelSource.h"
#include "X11ActiveWindowSource.h"
#endif
#ifdef R7_HAVE_KWIN_SOURCE
#include "KWinScriptSource.h"
#endif

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

class UnavailableSource : public ActiveWindowSource
{
public:
    explicit UnavailableSource(const QString &reason) : reason(reason) {}
    bool start() override { return false; }
    bool isRunning() const override { return false; }
    QString unavailableReason() const override { return reason; }
    QList<ActiveWindow> openWindows() override { return {}; }
    QString name() const override { return QString(); }

private:
    QString reason;
};

QString baseName(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

} // namespace

std::unique_ptr<ActiveWindowSource> unavailableActiveWindowSource(const QString &reason)
{
    return std::make_unique<UnavailableSource>(reason);
}

std::unique_ptr<ActiveWindowSource> createActiveWindowSource()
{
#ifdef Q_OS_WIN
    return unavailableActiveWindowSource(QStringLiteral("No source for the application in front on Windows yet"));
#else
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || qgetenv("XDG_SESSION_TYPE") == "wayland";
    const QByteArray display = qgetenv("DISPLAY");
    if (wayland) {
        // The compositor's own list first: it sees every window.
        QString why;
        if (auto wlr = WlrForeignToplevelSource::open(QByteArray(), &why))
            return wlr;
        QStringList tried{why};
#ifdef R7_HAVE_KWIN_SOURCE
        // KDE Plasma: a script in KWin reports back over the session bus.
        // Only a bus the session names: asked for one without an address,
        // libdbus would start a bus of its own (dbus-launch) behind the
        // user's back, and KWin is not on such a bus anyway.
        const QString busSocket = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/bus");
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")
            && (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") || !QFileInfo::exists(busSocket))) {
            tried << QStringLiteral("there is no session bus to reach KWin (DBUS_SESSION_BUS_ADDRESS is not set)");
        } else if (auto kwin = KWinScriptSource::open(QDBusConnection::sessionBus(), &why)) {
            return kwin;
        } else {
            tried << why;
        }
#endif
        // Then Xwayland, which sees the X11 applications (most games).
        if (display.isEmpty()) {
            tried << QStringLiteral("there is no X display for X11 applications (DISPLAY is not set)");
        } else if (auto x11 = X11ActiveWindowSource::open(display)) {
            x11->setXwayland(true);
            return x11;
        } else {
            tried << QStringLiteral("the X display %1 cannot be opened").arg(QString::fromLocal8Bit(display));
        }
        return unavailableActiveWindowSource(
            QStringLiteral("No source for the application in front on this desktop (Wayland): %1")
                .arg(tried.join(QStringLiteral("; "))));
    }
    if (display.isEmpty())
        return unavailableActiveWindowSource(
            QStringLiteral("No source for the application in front: no X display (DISPLAY is not set)"));
    if (auto x11 = X11ActiveWindowSource::open(display))
        return x11;
    return unavailableActiveWindowSource(
        QStringLiteral("No source for the application in front: the X display %1 cannot be opened")
            .arg(QString::fromLocal8Bit(display)));
#endif
}

QString executableFromCommandLine(const QByteArray &cmdline)
{
    QByteArray first = cmdline.left(cmdline.indexOf('\0')); // the whole when there is no NUL
    // A process that rewrote its command line into one string ("chrome
    // --type=renderer ...") has its arguments after blanks.
    if (cmdline.indexOf('\0') < 0 || cmdline.indexOf('\0') == cmdline.size() - 1) {
        const int blank = first.indexOf(' ');
        if (blank >= 0)
            first.truncate(blank);
    }
    QString name = baseName(QFile::decodeName(first));
    if (name.startsWith(QLatin1Char('-'))) // a login shell: "-bash"
        name.remove(0, 1);
    return name;
}

QString executableFromLinkTarget(const QString &target)
{
    QString path = target;
    // The link of a program whose file was replaced (an upgrade) or removed.
    const QLatin1String deleted(" (deleted)");
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return baseName(path);
}

QString processExecutable(const QString &procRoot, qint64 pid)
{
    if (pid <= 0)
        return QString();
    const QString dir = procRoot + QLatin1Char('/') + QString::number(pid);
    const QString target = QFile::symLinkTarget(dir + QStringLiteral("/exe"));
    if (!target.isEmpty()) {
        const QString name = executableFromLinkTarget(target);
        if (!name.isEmpty())
            return name;
    }
    QFile cmdline(dir + QStringLiteral("/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly))
        return QString();
    return executableFromCommandLine(cmdline.read(4096));
}

void parseWmClass(const QByteArray &value, QString *instance, QString *wmClass)
{
    const int end = value.indexOf('\0');
    if (end < 0) {
        *instance = decodeXText(value);
        wmClass->clear();
        return;
    }
    *instance = decodeXText(value.left(end));
    QByteArray rest = value.mid(end + 1);
    const int restEnd = rest.indexOf('\0');
    if (restEnd >= 0)
        rest.truncate(restEnd);
    *wmClass = decodeXText(rest);
}

QString decodeXText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}
