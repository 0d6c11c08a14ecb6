#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <memory>

// A top-level window of an application, as the window manager lists it.
struct ActiveWindow
{
    quint64 id = 0;          // the window system's id; 0: no window is in front
    QString executable;      // the file name of the program, e.g. "firefox-esr"; empty when unknown
    QString wmClassInstance; // WM_CLASS's first string, e.g. "Navigator"
    QString wmClass;         // WM_CLASS's second string, e.g. "firefox-esr"
    QString title;
    qint64 pid = 0;          // 0 when the window does not say

    bool operator==(const ActiveWindow &o) const
    {
        return id == o.id && executable == o.executable && wmClassInstance == o.wmClassInstance
            && wmClass == o.wmClass && title == o.title && pid == o.pid;
    }
    bool operator!=(const ActiveWindow &o) const { return !(*this == o); }
};
Q_DECLARE_METATYPE(ActiveWindow)

// One way of learning which application is in front, driven by the window
// system's events (no polling). Signals arrive on the thread that started the
// source, from its event loop.
class ActiveWindowSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Starts watching; false when nothing can be watched (see unavailableReason).
    // On success the window in front at that moment is reported at once.
    // Called once.
    virtual bool start() = 0;
    virtual bool isRunning() const = 0;
    // Why there is nothing to watch, in words to show the user; empty while running.
    virtual QString unavailableReason() const = 0;
    // The applications' top-level windows, in the window manager's order;
    // empty when not running.
    virtual QList<ActiveWindow> openWindows() = 0;
    // A short name for diagnostics, e.g. "x11"; empty when none.
    virtual QString name() const = 0;

    // What a running source cannot see or tell, so that the rules editor
    // can say which rules apply only in part.
    enum class Coverage {
        Everything,    // every application, with all it reports
        X11Only,       // only X11 applications (Xwayland's clients in a Wayland session)
        NoExecutables, // every application, but not its executable: "exe" rules do not match
    };
    virtual Coverage coverage() const { return Coverage::Everything; }

signals:
    // Something about the window in front changed: another window came to
    // the front, or the one in front changed its title.
    void activeWindowChanged(const ActiveWindow &window);
    // The source stopped for good (the X server went away, say); isRunning()
    // is false and unavailableReason() says why.
    void stopped();
};

// The source for this desktop. Outside a Wayland session: the X server's
// window manager when DISPLAY is set and opens. In a Wayland session
// (WAYLAND_DISPLAY set or XDG_SESSION_TYPE=wayland), the first that works of:
//  1. the compositor's foreign-toplevel list (wlroots compositors: sway,
//     Hyprland, labwc, ...), which sees every window;
//  2. KWin (KDE Plasma) through a script it runs, when KWin is on the
//     session bus: every window, with its process;
//  3. X11 on Xwayland (DISPLAY; GNOME and any other compositor), which sees
//     only X11 applications (where most games run): its coverage says so;
// Otherwise a source that never runs and whose reason says why.
std::unique_ptr<ActiveWindowSource> createActiveWindowSource();

// A source that never runs: start() fails, unavailableReason() is `reason`.
std::unique_ptr<ActiveWindowSource> unavailableActiveWindowSource(const QString &reason);

// The program a process runs, as a file name: the target of
// <procRoot>/<pid>/exe, else (no access to it: another user's process) the
// first word of <procRoot>/<pid>/cmdline. Empty when neither can be read or
// pid is not positive.
QString processExecutable(const QString &procRoot, qint64 pid);

// The file name of the program from the contents of a /proc cmdline file
// (arguments separated by NULs) or of an exe link's target. Empty if none.
QString executableFromCommandLine(const QByteArray &cmdline);
QString executableFromLinkTarget(const QString &target);

// Splits WM_CLASS's value (instance and class, each ended by a NUL) into
// its two strings; a missing class reads as empty.
void parseWmClass(const QByteArray &value, QString *instance, QString *wmClass);

// Text of an X property: UTF-8 when it is valid UTF-8, else Latin-1 (the
// encoding of the STRING type).
QString decodeXText(const QByteArray &bytes);
