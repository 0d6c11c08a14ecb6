#pragma once

#include "ActiveWindowSource.h"

#include <QSocketNotifier>

#include <memory>

// The window in front as an EWMH window manager publishes it: the root
// window's _NET_ACTIVE_WINDOW, watched through PropertyNotify on a private
// Xlib connection, plus the title of the window in front (its own
// PropertyNotify), so that a browser switching tabs is seen too.
class X11ActiveWindowSource : public ActiveWindowSource
{
    Q_OBJECT
public:
    // Opens the display named by displayName, by default DISPLAY's; null when
    // it cannot be opened. procRoot is where process information is read.
    static std::unique_ptr<X11ActiveWindowSource> open(const QByteArray &displayName = QByteArray(),
                                                       const QString &procRoot = QStringLiteral("/proc"));
    ~X11ActiveWindowSource() override;

    bool start() override;
    bool isRunning() const override;
    QString unavailableReason() const override;
    QList<ActiveWindow> openWindows() override;
    QString name() const override { return QStringLiteral("x11"); }
    Coverage coverage() const override { return xwayland ? Coverage::X11Only : Coverage::Everything; }

    // The display is Xwayland's in a Wayland session: its window manager
    // knows only the X11 applications, and a native Wayland window in front
    // leaves the last X11 one as "active".
    void setXwayland(bool on) { xwayland = on; }

    struct Connection; // the private Xlib connection

private:
    X11ActiveWindowSource(std::unique_ptr<Connection> connection, const QString &procRoot);
    void readEvents();
    void connectionLost();
    void refresh();                    // reads the window in front and reports a change
    void follow(quint64 window);       // watches the title of this window (only)
    ActiveWindow describe(quint64 window);

    std::unique_ptr<Connection> x;
    std::unique_ptr<QSocketNotifier> notifier;
    QString procRoot;
    QString reason;
    bool running = false;
    quint64 followed = 0;
    ActiveWindow current;
    bool reported = false;
    bool xwayland = false;
};
