#pragma once

#include "ActiveWindowSource.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QHash>
#include <QTemporaryFile>

#include <memory>

// The application in front as KWin (KDE Plasma, Wayland or X11) knows it: a
// small KWin script, loaded over D-Bus through KWin's scripting interface,
// follows the window activations and caption changes and calls this object
// back on the session bus with the window's resource class and name (the
// WM_CLASS parts for X11 windows, the app id for Wayland ones), caption and
// process id. So "exe" rules match here too (from the pid).
//
// Each source loads a script of its own name (the rules editor makes short-
// lived sources while the automatic profiles' one runs); it is unloaded when
// the source is destroyed. The script of a run that crashed stays in KWin
// until KWin restarts, calling a bus name nobody holds any more: harmless.
class KWinScriptSource : public ActiveWindowSource, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.github.r7config.ActiveWindow")
public:
    // The object path the script calls.
    static QString objectPath() { return QStringLiteral("/io/github/r7config/ActiveWindow"); }

    // On `bus` (by default the session bus); null when KWin is not on it
    // (`why` then says so). procRoot is where process information is read.
    static std::unique_ptr<KWinScriptSource> open(const QDBusConnection &bus = QDBusConnection::sessionBus(),
                                                  QString *why = nullptr,
                                                  const QString &procRoot = QStringLiteral("/proc"));
    ~KWinScriptSource() override;

    // Loads and starts the script. KWin answers later: the window in front
    // is reported when the script first calls back (at once, as it starts).
    bool start() override;
    bool isRunning() const override;
    QString unavailableReason() const override;
    // The windows KWin listed when the script started (waits for that list
    // up to a second after start).
    QList<ActiveWindow> openWindows() override;
    QString name() const override { return QStringLiteral("kwin-script"); }

    // Where on this program's bus connection the script calls back.
    QString callbackPath() const { return path; }

    // The script as KWin gets it, calling back `service` (a bus name).
    static QString scriptText(const QString &service);

public slots:
    // Called by the script. pid and id come as text: the script's numbers
    // would reach D-Bus as doubles.
    Q_SCRIPTABLE void Activated(const QString &id, const QString &resourceClass, const QString &resourceName,
                                const QString &caption, const QString &pid);
    Q_SCRIPTABLE void Deactivated();
    // The windows open when the script started, one call each, then Listed.
    Q_SCRIPTABLE void Opened(const QString &id, const QString &resourceClass, const QString &resourceName,
                             const QString &caption, const QString &pid);
    Q_SCRIPTABLE void Listed();

signals:
    void listed();

private:
    KWinScriptSource(const QDBusConnection &bus, const QString &procRoot);
    ActiveWindow describe(const QString &id, const QString &resourceClass, const QString &resourceName,
                          const QString &caption, const QString &pid);
    void report(const ActiveWindow &window);
    void fail(const QString &why);
    bool fromKWin() const; // the slot runs for a call of KWin's

    QDBusConnection bus;
    QString procRoot;
    QTemporaryFile scriptFile;
    QString reason;
    bool running = false;
    bool loaded = false;
    ActiveWindow current;
    bool reported = false;
    QString plugin; // the script's name in KWin
    QString path;   // where the script calls this object
    QString kwinOwner; // KWin's unique bus name
    QHash<QString, quint64> ids; // KWin's window ids (uuids) to ours
    QList<ActiveWindow> windows;
    bool haveList = false;
};
