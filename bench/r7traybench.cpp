// What the program costs while it waits in the tray, and how fast it answers
// from there: the program's parts as main() puts them together for
// `--background` (device link on the virtual keyboard, automatic profiles,
// tray icon, no scene), on a private Xvfb server with openbox (which keeps
// _NET_ACTIVE_WINDOW) and trayer (an XEmbed tray).
//
// Prints:
//   RSS in the background:    VmRSS 3 s after start, the window never shown;
//   CPU while hidden:          process user + system time over N s (default
//                              60) of waiting hidden, in % of one core;
//   Open:                      from the tray's Open to the scene's first
//                              rendered frame;
//   RSS after show and hide:   the window opened (scene made, pages made),
//                              hidden again, 3 s later;
//   CPU while hidden again;
//   switch latency:            from the request that brings a window to the
//                              front to the 21H the keyboard receives (the
//                              200 ms settle included), for two windows in
//                              turn, several rounds.
//
// Usage: build/bin/r7traybench [seconds]   (run from anywhere; it works in a
// scratch copy of the modules/ beside it)
#include "app/AutoProfile.h"
#include "app/RenderPath.h"
#include "app/TrayIcon.h"
#include "app/Ui_Controler.h"
#include "app/Widget.h"
#include "device/virtual/VirtualR7.h"
#include "view/myQQuickView.h"

#include "Figures.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

namespace {

qint64 monotonicNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool spinUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        spin(5);
    }
    return true;
}

double rssMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

double cpuSeconds()
{
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

// CPU of this process while the event loop waits `seconds`, in % of one core.
double idleCpu(int seconds)
{
    const double before = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    spin(seconds * 1000);
    return 100.0 * (cpuSeconds() - before) / (wall.elapsed() / 1000.0);
}

bool copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    bool ok = true;
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).absolutePath());
        ok = QFile::copy(file, target) && ok;
    }
    return ok;
}

struct XClient
{
    Display *dpy = nullptr;
    Window make(const QByteArray &wmClass, const QByteArray &title, long pid)
    {
        const Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 10, 10, 200, 100, 0, 0, 0);
        XChangeProperty(dpy, w, XInternAtom(dpy, "WM_CLASS", False), XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(wmClass.constData()), int(wmClass.size()));
        XChangeProperty(dpy, w, XInternAtom(dpy, "_NET_WM_NAME", False), XInternAtom(dpy, "UTF8_STRING", False), 8,
                        PropModeReplace, reinterpret_cast<const unsigned char *>(title.constData()),
                        int(title.size()));
        XChangeProperty(dpy, w, XInternAtom(dpy, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&pid), 1);
        XMapWindow(dpy, w);
        XFlush(dpy);
        return w;
    }
    void activate(Window w)
    {
        XEvent ev = {};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = w;
        ev.xclient.message_type = XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False);
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = 2;
        ev.xclient.data.l[1] = CurrentTime;
        XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
        XFlush(dpy);
    }
};

int child(int argc, char **argv, int seconds)
{
    chooseRenderPath(); // as main() does
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    const QString bin = QCoreApplication::applicationDirPath();
    QTemporaryDir scratch;
    const QString modules = scratch.filePath(QStringLiteral("modules"));
    for (const char *part : {"setting", "i18n", "media", "macro"})
        copyTree(bin + QStringLiteral("/modules/") + QLatin1String(part), modules + QLatin1Char('/') + QLatin1String(part));
    QFile::link(bin + QStringLiteral("/modules/img"), modules + QStringLiteral("/img"));
    QFile rules(modules + QStringLiteral("/setting/autoprofile.conf"));
    if (!rules.open(QIODevice::WriteOnly))
        return 1;
    rules.write("class benchA = 3\nclass benchB = 2\n");
    rules.close();
    QDir::setCurrent(scratch.path());

    VirtualR7 kb;
    kb.plug();
    setHidBackend(&kb);
    XClient x;
    x.dpy = XOpenDisplay(nullptr);
    QProcess other;
    other.start(QStringLiteral("sleep"), {QStringLiteral("3600")});
    other.waitForStarted();
    const Window wa = x.make(QByteArrayLiteral("benchA\0BenchA\0"), "Bench A", long(other.processId()));
    const Window wb = x.make(QByteArrayLiteral("benchB\0BenchB\0"), "Bench B", long(other.processId()));

    if (!spinUntil([] { return TrayIcon::available(); }, 20000)) {
        std::fprintf(stderr, "no tray host\n");
        return 1;
    }
    int result = 0;
    {
        // As main() does with --background.
        Widget widget(nullptr, true);
        widget.checkDevice();
        AutoProfile autoProfile(&widget);
        QObject::connect(&widget, &Widget::sceneStartedChanged, &autoProfile, &AutoProfile::sceneStarted);
        autoProfile.start();
        TrayIcon tray(&widget, &autoProfile);
        widget.hideOnClose = [] { return true; };

        spin(3000);
        std::printf("RSS in the background (never shown):   %6.1f MB\n", rssMb());
        std::fflush(stdout);
        std::printf("CPU while hidden, %3d s:               %6.3f %% of one core\n", seconds, idleCpu(seconds));
        std::fflush(stdout);

        // Open from the tray: until the scene's first rendered frame.
        Figures open;
        for (int round = 0; round < 3; ++round) {
            bool framed = false;
            const qint64 start = monotonicNs();
            qint64 end = 0;
            QMetaObject::Connection c1;
            tray.openAction()->trigger();
            if (QQuickWindow *qw = widget.controller->view->quickWindow()) {
                c1 = QObject::connect(qw, &QQuickWindow::afterRendering, qw, [&] {
                    if (!framed) {
                        framed = true;
                        end = monotonicNs();
                    }
                }, Qt::DirectConnection);
            }
            spinUntil([&] { return framed; }, 20000);
            QObject::disconnect(c1);
            open.ms.push_back(framed ? (end - start) / 1e6 : -1);
            // Let the opening finish and the pages be made, as a user would.
            spin(4000);
            widget.hideToTray();
            spin(1000);
        }
        std::printf("Open from the tray to the first frame:  %6.1f ms median, %6.1f ms worst (3 opens)\n",
                    open.median(), open.worst());
        spin(5000); // the dropped scene's last clean-up
        std::printf("RSS after show and hide:                %6.1f MB\n", rssMb());
        std::fflush(stdout);
        std::printf("CPU while hidden again, %3d s:         %6.3f %% of one core\n", seconds, idleCpu(seconds));
        std::fflush(stdout);

        // A settled focus change to the keyboard.
        Figures latency;
        for (int round = 0; round < 10; ++round) {
            const Window w = round % 2 ? wb : wa;
            const int want = round % 2 ? 2 : 3;
            kb.clearLog();
            const qint64 start = monotonicNs();
            x.activate(w);
            qint64 end = 0;
            spinUntil([&] {
                for (const VirtualR7::LogEntry &e : kb.log())
                    if (e.dir == VirtualR7::Dir::ToDevice && e.bytes.size() > 2 && quint8(e.bytes.at(1)) == 0x21
                        && quint8(e.bytes.at(2)) + 1 == want) {
                        end = e.ns;
                        return true;
                    }
                return false;
            }, 5000);
            latency.ms.push_back(end ? (end - start) / 1e6 : -1);
            spin(300);
        }
        std::printf("Focus change to 21H (settle included):  %6.1f ms median, %6.1f ms worst (10 changes, 2 windows)\n",
                    latency.median(), latency.worst());
        if (latency.worst() < 0 || open.worst() < 0)
            result = 1;
        widget.hid.stopWatch();
        widget.hid.waitForExchange();
    }
    other.kill();
    other.waitForFinished();
    setHidBackend(nullptr);
    XCloseDisplay(x.dpy);
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    const int seconds = argc > 1 ? qMax(1, atoi(argv[1])) : 60;
    if (qEnvironmentVariableIsSet("R7_TRAYBENCH_CHILD"))
        return child(argc, argv, seconds);

    QCoreApplication app(argc, argv);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Always a private server: the figures must not depend on a desktop.
    int display = 96;
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display))
           || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(display)))
        ++display;
    QProcess xvfb, wm, trayHost, bench;
    xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral(":%1").arg(display), QStringLiteral("-screen"),
                                        QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                                        QStringLiteral("tcp")});
    if (!xvfb.waitForStarted()) {
        std::fprintf(stderr, "Xvfb does not start\n");
        return 1;
    }
    for (int i = 0; i < 100 && !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)); ++i)
        usleep(100000);
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(display));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("x11"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    for (QProcess *p : {&wm, &trayHost, &bench})
        p->setProcessEnvironment(env);
    wm.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    trayHost.start(QStringLiteral("trayer"), {QStringLiteral("--edge"), QStringLiteral("top"),
                                             QStringLiteral("--width"), QStringLiteral("10")});
    if (!wm.waitForStarted() || !trayHost.waitForStarted()) {
        std::fprintf(stderr, "openbox and trayer are needed (tools/deps.sh installs them)\n");
        return 1;
    }
    QProcessEnvironment childEnv = env;
    childEnv.insert(QStringLiteral("R7_TRAYBENCH_CHILD"), QStringLiteral("1"));
    bench.setProcessEnvironment(childEnv);
    bench.setProcessChannelMode(QProcess::ForwardedChannels);
    std::printf("The program in the background (tray, automatic profiles, virtual keyboard), private Xvfb\n");
    std::fflush(stdout);
    bench.start(QCoreApplication::applicationFilePath(), {QString::number(seconds)});
    bench.waitForFinished(-1);
    const int result = bench.exitCode();
    for (QProcess *p : {&trayHost, &wm, &xvfb}) {
        p->terminate();
        p->waitForFinished();
    }
    return result;
}
