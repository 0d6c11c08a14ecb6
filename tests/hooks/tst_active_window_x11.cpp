// The application in front on an X server of the test's own with a real
// window manager (openbox): windows made here with known classes, titles and
// process ids, the focus moved the way a pager moves it (a _NET_ACTIVE_WINDOW
// request), and what the source reports compared field by field.
#include "hooks/ActiveWindowSource.h"
#include "hooks/X11ActiveWindowSource.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <QtTest>

#include <algorithm>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "EwmhRequests.h"

#include <unistd.h>

namespace {

const int kTimeout = 20000; // a watchdog only: the machine may be busy

// Starts Xvfb on a free display number; returns ":<n>", empty on failure.
QByteArray startServer(QProcess &server)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        return {};
    server.start(xvfb, { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("640x480x24") });
    if (!server.waitForStarted(kTimeout))
        return {};
    QElapsedTimer watchdog;
    watchdog.start();
    while (!server.canReadLine() && watchdog.elapsed() < kTimeout)
        server.waitForReadyRead(100); // it writes its display number once ready
    if (!server.canReadLine())
        return {};
    return ':' + server.readLine().trimmed();
}

// Restores an environment variable when it goes out of scope.
struct EnvGuard
{
    const char *name;
    QByteArray old;
    bool had;
    EnvGuard(const char *name, const QByteArray &value, bool set = true)
        : name(name), old(qgetenv(name)), had(qEnvironmentVariableIsSet(name))
    {
        if (set)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~EnvGuard()
    {
        if (had)
            qputenv(name, old);
        else
            qunsetenv(name);
    }
};

} // namespace

class TstActiveWindowX11 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void processExecutable_data();
    void processExecutable();
    void wmClass_data();
    void wmClass();
    void factory_data();
    void factory();
    void followsTheFocus();
    void reportsTitleChangesOfTheWindowInFront();
    void listsTheOpenWindows();
    void closingTheWindowInFront();
    void survivesTheServerGoingAway();

private:
    Window makeWindow(const QByteArray &wmClass, const QByteArray &netWmName, const QByteArray &wmName, qint64 pid);
    void activate(Window w);
    bool isActive(Window w);
    bool windowManagerIsUp();
    bool waitUntilManaged(const QList<Window> &windows);
    QList<quint64> clientList();
    void setProperty(Window w, const char *name, const char *type, const QByteArray &value);
    QString show(const ActiveWindow &w) const;
    QStringList show(const QList<ActiveWindow> &list) const;

    QProcess server, windowManager, child;
    QByteArray display;
    Display *client = nullptr; // the test's own connection, like any application's
    Window a = 0, b = 0, c = 0;
    QMap<quint64, QString> names;
    QString ownExecutable;
};

void TstActiveWindowX11::initTestCase()
{
    qRegisterMetaType<ActiveWindow>();
    ownExecutable = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    display = startServer(server);
    QVERIFY2(!display.isEmpty(), "Xvfb could not be started");
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    QVERIFY2(!openbox.isEmpty(), "openbox is not installed (tools/deps.sh installs it)");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    windowManager.setProcessEnvironment(env);
    windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    windowManager.start(openbox, { QStringLiteral("--sm-disable") });
    QVERIFY(windowManager.waitForStarted(kTimeout));

    client = XOpenDisplay(display.constData());
    QVERIFY(client);
    // The window manager is up once it names its check window.
    QTRY_VERIFY_WITH_TIMEOUT(windowManagerIsUp(), kTimeout);

    // A window of another process: its pid is a child's.
    child.start(QStringLiteral("sleep"), { QStringLiteral("600") });
    QVERIFY(child.waitForStarted(kTimeout));

    a = makeWindow(QByteArrayLiteral("alpha\0Alpha\0"), "\xc3\x89" "diteur \xe2\x80\x94 \xce\xb1", "not shown",
                   qint64(getpid()));
    b = makeWindow(QByteArrayLiteral("beta\0Beta\0"), QByteArray(), "Caf\xe9", child.processId());
    c = makeWindow(QByteArrayLiteral("gamma\0"), "Gamma", QByteArray(), 0);
    names = { { a, "A" }, { b, "B" }, { c, "C" }, { 0, "none" } };
    QVERIFY(waitUntilManaged({ a, b, c }));
}

void TstActiveWindowX11::cleanupTestCase()
{
    if (client)
        XCloseDisplay(client);
    for (QProcess *p : { &child, &windowManager, &server }) {
        p->kill();
        p->waitForFinished(kTimeout);
    }
}

Window TstActiveWindowX11::makeWindow(const QByteArray &wmClass, const QByteArray &netWmName,
                                      const QByteArray &wmName, qint64 pid)
{
    const Window w = XCreateSimpleWindow(client, DefaultRootWindow(client), 10, 10, 200, 100, 0, 0, 0);
    setProperty(w, "WM_CLASS", "STRING", wmClass);
    if (!netWmName.isNull())
        setProperty(w, "_NET_WM_NAME", "UTF8_STRING", netWmName);
    if (!wmName.isNull())
        setProperty(w, "WM_NAME", "STRING", wmName);
    if (pid > 0) {
        const long value = long(pid);
        XChangeProperty(client, w, XInternAtom(client, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&value), 1);
    }
    XMapWindow(client, w);
    XFlush(client);
    return w;
}

void TstActiveWindowX11::setProperty(Window w, const char *name, const char *type, const QByteArray &value)
{
    XChangeProperty(client, w, XInternAtom(client, name, False), XInternAtom(client, type, False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(value.constData()), int(value.size()));
    XFlush(client);
}

void TstActiveWindowX11::activate(Window w)
{
    ewmh::requestActive(client, w);
}

bool TstActiveWindowX11::isActive(Window w)
{
    return ewmh::isActive(client, w);
}

// The window manager is up once it names its check window.
bool TstActiveWindowX11::windowManagerIsUp()
{
    Atom type; int format; unsigned long n = 0, after; unsigned char *data = nullptr;
    XGetWindowProperty(client, DefaultRootWindow(client), XInternAtom(client, "_NET_SUPPORTING_WM_CHECK", False),
                       0, 1, False, XA_WINDOW, &type, &format, &n, &after, &data);
    if (data)
        XFree(data);
    return n == 1;
}

// Openbox names its check window before it has finished starting, and a
// window mapped in between stays unmanaged: such windows are mapped again.
bool TstActiveWindowX11::waitUntilManaged(const QList<Window> &windows)
{
    QElapsedTimer watchdog;
    watchdog.start();
    while (watchdog.elapsed() < kTimeout) {
        for (int i = 0; i < 20; ++i) {
            const QList<quint64> managed = clientList();
            if (std::all_of(windows.begin(), windows.end(), [&](Window w) { return managed.contains(w); }))
                return true;
            QTest::qWait(50);
        }
        const QList<quint64> managed = clientList();
        for (Window w : windows) {
            if (!managed.contains(w)) {
                XUnmapWindow(client, w);
                XMapWindow(client, w);
            }
        }
        XFlush(client);
    }
    return false;
}

QList<quint64> TstActiveWindowX11::clientList()
{
    Atom type; int format; unsigned long n = 0, after; unsigned char *data = nullptr;
    XGetWindowProperty(client, DefaultRootWindow(client), XInternAtom(client, "_NET_CLIENT_LIST", False), 0, 64,
                       False, XA_WINDOW, &type, &format, &n, &after, &data);
    QList<quint64> ids;
    for (unsigned long i = 0; data && i < n; ++i)
        ids << reinterpret_cast<unsigned long *>(data)[i];
    if (data)
        XFree(data);
    return ids;
}

QString TstActiveWindowX11::show(const ActiveWindow &w) const
{
    return QStringLiteral("%1 %2/%3 \"%4\" pid %5 %6")
        .arg(names.value(w.id, QString::number(w.id)), w.wmClassInstance, w.wmClass, w.title)
        .arg(w.pid == qint64(getpid()) ? QStringLiteral("self")
                 : w.pid && w.pid == child.processId() ? QStringLiteral("child")
                                                        : QString::number(w.pid))
        .arg(w.executable);
}

QStringList TstActiveWindowX11::show(const QList<ActiveWindow> &list) const
{
    QStringList shown;
    for (const ActiveWindow &w : list)
        shown << show(w);
    return shown;
}

void TstActiveWindowX11::processExecutable_data()
{
    QTest::addColumn<QString>("exeTarget"); // empty: no link (another user's process)
    QTest::addColumn<QByteArray>("cmdline"); // null: no file
    QTest::addColumn<QString>("expected");

    QTest::newRow("link") << "/usr/lib/firefox-esr/firefox-esr" << QByteArray("firefox-esr\0-P\0", 15) << "firefox-esr";
    QTest::newRow("link to a replaced program") << "/usr/bin/gimp-2.10 (deleted)" << QByteArray() << "gimp-2.10";
    QTest::newRow("no link: the command line") << "" << QByteArray("/usr/bin/python3\0/opt/tool.py\0", 30) << "python3";
    QTest::newRow("no link: a bare name") << "" << QByteArray("kate\0", 5) << "kate";
    QTest::newRow("no link: a rewritten command line")
        << "" << QByteArray("/opt/google/chrome/chrome --type=renderer --lang=de\0", 52) << "chrome";
    QTest::newRow("no link: a login shell") << "" << QByteArray("-bash\0", 6) << "bash";
    QTest::newRow("no link: empty command line (a kernel thread)") << "" << QByteArray("") << "";
    QTest::newRow("neither") << "" << QByteArray() << "";
}

void TstActiveWindowX11::processExecutable()
{
    QFETCH(QString, exeTarget);
    QFETCH(QByteArray, cmdline);
    QFETCH(QString, expected);
    QTemporaryDir proc;
    QVERIFY(proc.isValid());
    QVERIFY(QDir(proc.path()).mkdir(QStringLiteral("4242")));
    const QString dir = proc.path() + QStringLiteral("/4242");
    if (!exeTarget.isEmpty())
        QVERIFY(QFile::link(exeTarget, dir + QStringLiteral("/exe")));
    if (!cmdline.isNull()) {
        QFile f(dir + QStringLiteral("/cmdline"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(cmdline);
    }
    QCOMPARE(::processExecutable(proc.path(), 4242), expected);
    QCOMPARE(::processExecutable(proc.path(), 4243), QString()); // no such process
    QCOMPARE(::processExecutable(proc.path(), 0), QString());
    QCOMPARE(::processExecutable(proc.path(), -1), QString());
}

void TstActiveWindowX11::wmClass_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("instance");
    QTest::addColumn<QString>("wmClass");

    QTest::newRow("both") << QByteArray("Navigator\0firefox-esr\0", 22) << "Navigator" << "firefox-esr";
    QTest::newRow("no final NUL") << QByteArray("xterm\0XTerm", 11) << "xterm" << "XTerm";
    QTest::newRow("instance only") << QByteArray("gamma\0", 6) << "gamma" << "";
    QTest::newRow("no NUL at all") << QByteArray("gamma") << "gamma" << "";
    QTest::newRow("empty") << QByteArray() << "" << "";
    QTest::newRow("empty instance") << QByteArray("\0Steam\0", 7) << "" << "Steam";
    QTest::newRow("Latin-1") << QByteArray("caf\xe9\0Caf\xe9\0", 10) << QStringLiteral("caf\u00e9")
                             << QStringLiteral("Caf\u00e9");
    QTest::newRow("UTF-8") << QByteArray("\xc3\xa9t\xc3\xa9\0\xc3\x89t\xc3\xa9\0", 12) << QStringLiteral("\u00e9t\u00e9")
                           << QStringLiteral("\u00c9t\u00e9");
    QTest::newRow("more than two strings") << QByteArray("a\0B\0c\0", 6) << "a" << "B";
}

void TstActiveWindowX11::wmClass()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, instance);
    QFETCH(QString, wmClass);
    QString gotInstance = QStringLiteral("x"), gotClass = QStringLiteral("x");
    parseWmClass(value, &gotInstance, &gotClass);
    QCOMPARE(gotInstance, instance);
    QCOMPARE(gotClass, wmClass);
}

void TstActiveWindowX11::factory_data()
{
    QTest::addColumn<QByteArray>("displayVar"); // null: unset
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("sessionType");
    QTest::addColumn<QString>("reason"); // empty: runs on the X server
    QTest::addColumn<int>("coverage");   // when it runs

    const int everything = int(ActiveWindowSource::Coverage::Everything);
    const int x11Only = int(ActiveWindowSource::Coverage::X11Only);
    QTest::newRow("X display") << display << QByteArray() << QByteArray("x11") << "" << everything;
    QTest::newRow("no DISPLAY") << QByteArray() << QByteArray() << QByteArray("tty")
                                << "No source for the application in front: no X display (DISPLAY is not set)"
                                << 0;
    QTest::newRow("DISPLAY that does not open")
        << QByteArray(":4711") << QByteArray() << QByteArray()
        << "No source for the application in front: the X display :4711 cannot be opened" << 0;
    // No compositor answers (the names lead nowhere): Xwayland is next, and
    // it sees the X11 applications only.
    QTest::newRow("Wayland with Xwayland") << display << QByteArray("/nonexistent/wayland-0")
                                           << QByteArray("wayland") << "" << x11Only;
    QTest::newRow("Wayland session type") << display << QByteArray() << QByteArray("wayland") << "" << x11Only;
    // Each way tried says why it failed; KWin's ("*") depends on the bus here.
    QTest::newRow("Wayland alone")
        << QByteArray() << QByteArray("/nonexistent/wayland-0") << QByteArray()
        << "No source for the application in front on this desktop (Wayland): no Wayland compositor answers; "
           "*KWin*; there is no X display for X11 applications (DISPLAY is not set)"
        << 0;
    QTest::newRow("Wayland, Xwayland does not open")
        << QByteArray(":4711") << QByteArray("/nonexistent/wayland-0") << QByteArray("wayland")
        << "No source for the application in front on this desktop (Wayland): no Wayland compositor answers; "
           "*KWin*; the X display :4711 cannot be opened"
        << 0;
}

void TstActiveWindowX11::factory()
{
    QFETCH(QByteArray, displayVar);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, sessionType);
    QFETCH(QString, reason);
    QFETCH(int, coverage);
    EnvGuard d("DISPLAY", displayVar, !displayVar.isNull());
    EnvGuard w("WAYLAND_DISPLAY", waylandDisplay, !waylandDisplay.isNull());
    EnvGuard s("XDG_SESSION_TYPE", sessionType, !sessionType.isNull());

    std::unique_ptr<ActiveWindowSource> source = createActiveWindowSource();
    QVERIFY(source);
    QSignalSpy changes(source.get(), &ActiveWindowSource::activeWindowChanged);
    if (reason.isEmpty()) {
        QVERIFY(source->start());
        QVERIFY(source->isRunning());
        QCOMPARE(source->name(), QStringLiteral("x11"));
        QCOMPARE(int(source->coverage()), coverage);
        QCOMPARE(source->unavailableReason(), QString());
        QCOMPARE(changes.size(), 1); // the window in front when it started
    } else {
        QVERIFY(!source->start());
        QVERIFY(!source->isRunning());
        const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(reason));
        QVERIFY2(pattern.match(source->unavailableReason()).hasMatch(), qPrintable(source->unavailableReason()));
        QCOMPARE(source->openWindows(), QList<ActiveWindow>());
        QCOMPARE(changes.size(), 0);
    }
}

void TstActiveWindowX11::followsTheFocus()
{
    activate(a);
    QTRY_VERIFY_WITH_TIMEOUT(isActive(a), kTimeout);

    auto source = X11ActiveWindowSource::open(display);
    QVERIFY(source);
    QList<ActiveWindow> seen;
    connect(source.get(), &ActiveWindowSource::activeWindowChanged, this,
            [&](const ActiveWindow &w) {
                // While focus moves, openbox may pass through "nothing in
                // front" (seen on a slow machine); that report is true, and
                // the settle time of whoever listens absorbs it.
                if (w.id)
                    seen << w;
            });
    QVERIFY(source->start());

    const QString shownA = "A alpha/Alpha \"\u00c9diteur \u2014 \u03b1\" pid self " + ownExecutable;
    const QString shownB = QStringLiteral("B beta/Beta \"Caf\u00e9\" pid child sleep");
    const QString shownC = QStringLiteral("C gamma/ \"Gamma\" pid 0 ");
    QStringList expected = { shownA }; // the window in front when it started
    QCOMPARE(show(seen), expected);

    // Each step is awaited before the next; asking for the window already
    // in front changes nothing and reports nothing.
    const struct { Window window; QString shown; } steps[] = {
        { b, shownB }, { b, QString() }, { c, shownC }, { a, shownA }, { a, QString() }, { b, shownB },
    };
    for (const auto &step : steps) {
        activate(step.window);
        QTRY_VERIFY_WITH_TIMEOUT(isActive(step.window), kTimeout);
        if (step.shown.isEmpty())
            continue;
        expected << step.shown;
        // Wait for at least as many reports, so an extra one shows in the
        // comparison instead of as a timeout.
        QTRY_VERIFY_WITH_TIMEOUT(seen.size() >= expected.size(), kTimeout);
        QCOMPARE(show(seen), expected);
    }
}

void TstActiveWindowX11::reportsTitleChangesOfTheWindowInFront()
{
    activate(a);
    QTRY_VERIFY_WITH_TIMEOUT(isActive(a), kTimeout);
    auto source = X11ActiveWindowSource::open(display);
    QVERIFY(source);
    QList<ActiveWindow> seen;
    connect(source.get(), &ActiveWindowSource::activeWindowChanged, this,
            [&](const ActiveWindow &w) { seen << w; });
    QVERIFY(source->start());
    QCOMPARE(seen.size(), 1);

    // Not reported: a window behind changing its title, and the window in
    // front changing the legacy title that its UTF-8 title overrides.
    setProperty(b, "WM_NAME", "STRING", "Caf\xe9 (2)");
    setProperty(a, "WM_NAME", "STRING", "still not shown");
    QTest::qWait(200); // time to be heard (a miss here cannot fail the test)
    QCOMPARE(seen.size(), 1);
    // Reported: its shown title (a browser switching tabs, say).
    setProperty(a, "_NET_WM_NAME", "UTF8_STRING", "Tab 2 \xe2\x80\x93 Browser");
    QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 2, kTimeout);
    QCOMPARE(seen.at(1).id, quint64(a));
    QCOMPARE(seen.at(1).title, QStringLiteral("Tab 2 \u2013 Browser"));
    QCOMPARE(seen.at(1).wmClass, QStringLiteral("Alpha"));

    // The window behind comes to the front with the title it has now; after
    // that the old one's titles go unheard.
    activate(b);
    QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 3, kTimeout);
    QCOMPARE(show(seen.at(2)), QStringLiteral("B beta/Beta \"Caf\u00e9 (2)\" pid child sleep"));
    setProperty(a, "_NET_WM_NAME", "UTF8_STRING", "Tab 3");
    setProperty(b, "WM_NAME", "STRING", "Caf\xe9 (3)");
    QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 4, kTimeout);
    QCOMPARE(show(seen.at(3)), QStringLiteral("B beta/Beta \"Caf\u00e9 (3)\" pid child sleep"));
    QTest::qWait(200); // nothing more may come
    QCOMPARE(seen.size(), 4);

    // Put the titles back for the other tests.
    setProperty(a, "_NET_WM_NAME", "UTF8_STRING", "\xc3\x89" "diteur \xe2\x80\x94 \xce\xb1");
    setProperty(b, "WM_NAME", "STRING", "Caf\xe9");
}

void TstActiveWindowX11::listsTheOpenWindows()
{
    auto source = X11ActiveWindowSource::open(display);
    QVERIFY(source);
    QCOMPARE(source->openWindows(), QList<ActiveWindow>()); // not started
    QVERIFY(source->start());
    const QMap<quint64, QString> shown = {
        { a, "A alpha/Alpha \"\u00c9diteur \u2014 \u03b1\" pid self " + ownExecutable },
        { b, QStringLiteral("B beta/Beta \"Caf\u00e9\" pid child sleep") },
        { c, QStringLiteral("C gamma/ \"Gamma\" pid 0 ") },
    };
    // In the window manager's order.
    QStringList expected;
    for (quint64 id : clientList())
        expected << shown.value(id, QString::number(id));
    QCOMPARE(expected.size(), 3);
    QCOMPARE(show(source->openWindows()), expected);
}

void TstActiveWindowX11::closingTheWindowInFront()
{
    const Window d = makeWindow(QByteArrayLiteral("delta\0Delta\0"), "Delta", QByteArray(), 0);
    names.insert(d, QStringLiteral("D"));
    QVERIFY(waitUntilManaged({ d }));
    activate(d);
    QTRY_VERIFY_WITH_TIMEOUT(isActive(d), kTimeout);

    auto source = X11ActiveWindowSource::open(display);
    QVERIFY(source);
    QList<ActiveWindow> seen;
    connect(source.get(), &ActiveWindowSource::activeWindowChanged, this,
            [&](const ActiveWindow &w) { seen << w; });
    QVERIFY(source->start());
    QCOMPARE(show(seen), QStringList({ QStringLiteral("D delta/Delta \"Delta\" pid 0 ") }));

    // The source watches the window in front; once it is gone, questions
    // about it fail, and that must neither end the program nor stop the source.
    XDestroyWindow(client, d);
    XFlush(client);
    QTRY_VERIFY_WITH_TIMEOUT(seen.size() >= 2 && seen.last().id != d, kTimeout);
    QVERIFY(source->isRunning());
    QTRY_COMPARE_WITH_TIMEOUT(source->openWindows().size(), 3, kTimeout);
    activate(c);
    QTRY_COMPARE_WITH_TIMEOUT(seen.last().id, quint64(c), kTimeout);
}

void TstActiveWindowX11::survivesTheServerGoingAway()
{
    QProcess other;
    const QByteArray otherDisplay = startServer(other);
    QVERIFY2(!otherDisplay.isEmpty(), "Xvfb could not be started");
    auto source = X11ActiveWindowSource::open(otherDisplay);
    QVERIFY(source);
    QSignalSpy stopped(source.get(), &ActiveWindowSource::stopped);
    QSignalSpy changes(source.get(), &ActiveWindowSource::activeWindowChanged);
    QVERIFY(source->start());
    // No window manager there: nothing in front.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.at(0).at(0).value<ActiveWindow>(), ActiveWindow());

    QTest::ignoreMessage(QtDebugMsg, "Application in front: the connection to the X server was lost");
    other.kill();
    QVERIFY(other.waitForFinished(kTimeout));
    QTRY_COMPARE_WITH_TIMEOUT(stopped.size(), 1, kTimeout);
    QVERIFY(!source->isRunning());
    QCOMPARE(source->unavailableReason(),
             QStringLiteral("No source for the application in front: the connection to the X server was lost"));
    QCOMPARE(source->openWindows(), QList<ActiveWindow>());
    QCOMPARE(changes.size(), 1);
    source.reset(); // closes the broken connection without a word
}

QTEST_GUILESS_MAIN(TstActiveWindowX11)
#include "tst_active_window_x11.moc"
