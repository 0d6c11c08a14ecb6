// The rules editor with the desktop's own source of the open applications:
// an X server of its own (xvfb-run) with openbox, a window of another
// process (its _NET_WM_PID is a child's) and the scene's own window. The
// editor lists the other application, not this program's window, and a rule
// made from it names its executable.
#include "RulesScene.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace scenetest;

namespace {

// In milliseconds; used for process starts and for every QTRY wait below.
const int kTimeout = 20000; // a watchdog only

// Reads a window-list property of the root window as XA_WINDOW items, returning an empty list when
// the property is missing or of another type. At most 64 items are asked for, so a longer list is
// cut.
QList<unsigned long> rootWindows(Display *display, const char *property)
{
    Atom type;
    int format;
    unsigned long n = 0, after;
    unsigned char *data = nullptr;
    // Offset 0 and length 64 count 32-bit units; False leaves the property on the root window.
    XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, property, False), 0, 64, False,
                       XA_WINDOW, &type, &format, &n, &after, &data);
    QList<unsigned long> ids;
    // data stays null when the property is missing; items of format 32 come back from Xlib as
    // unsigned long.
    for (unsigned long i = 0; data && i < n; ++i)
        ids << reinterpret_cast<unsigned long *>(data)[i];
    // The buffer is allocated by Xlib and must be freed through it.
    if (data)
        XFree(data);
    return ids;
}

} // namespace

class TestSceneRulesX11 : public QObject
{
    Q_OBJECT
private slots:
    // Order matters: the config home is redirected first, then openbox is started and waited for
    // before the foreign window is made, so that window is managed and listed in _NET_CLIENT_LIST.
    void initTestCase()
    {
        QVERIFY2(QFile::exists(QStringLiteral("modules/img/skin1/list_pf/profileFW_0.png")),
                 "the generated skins are missing beside the test");
        qInstallMessageHandler(collectSceneWarnings);
        QVERIFY(config.isValid());
        // The rules file and any autostart entry are written under this temporary directory, not
        // the user's own configuration.
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());

        // A connection of its own, separate from Qt's, so the window made on it belongs to another
        // client than the scene.
        client = XOpenDisplay(nullptr);
        QVERIFY2(client, "no X server (the test runs under xvfb-run)");
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        QVERIFY2(!openbox.isEmpty(), "openbox is not installed (tools/deps.sh installs it)");
        // openbox's errors appear in the test output.
        windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        windowManager.start(openbox, {QStringLiteral("--sm-disable")});
        QVERIFY(windowManager.waitForStarted(kTimeout));
        // Once a window manager sets _NET_SUPPORTING_WM_CHECK on the root window it is ready to
        // manage windows.
        QTRY_VERIFY_WITH_TIMEOUT(rootWindows(client, "_NET_SUPPORTING_WM_CHECK").size() == 1, kTimeout);

        // The window below claims this child's pid, so the editor takes its executable from the
        // child and shows "sleep".
        child.start(QStringLiteral("sleep"), {QStringLiteral("600")});
        QVERIFY(child.waitForStarted(kTimeout));
        game = XCreateSimpleWindow(client, DefaultRootWindow(client), 10, 10, 200, 100, 0, 0, 0);
        // WM_CLASS is two NUL-terminated strings, instance then class; the explicit length 14 (7 +
        // 7) keeps the embedded NULs that a plain C string would stop at. The class part "MyGame"
        // is what the class rule picks later.
        const QByteArray wmClass("mygame\0MyGame\0", 14);
        XChangeProperty(client, game, XA_WM_CLASS, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(wmClass.constData()), int(wmClass.size()));
        // The title holds a multi-byte UTF-8 character and is set as UTF8_STRING, so the window
        // table must decode it as UTF-8 to match.
        const QByteArray title = "My Game \xe2\x80\x94 Level 1";
        XChangeProperty(client, game, XInternAtom(client, "_NET_WM_NAME", False),
                        XInternAtom(client, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(title.constData()), int(title.size()));
        // Xlib takes format-32 data as an array of long, hence the long and the count of 1.
        const long pid = long(child.processId());
        XChangeProperty(client, game, XInternAtom(client, "_NET_WM_PID", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char *>(&pid), 1);
        // Openbox leaves a window mapped while it still starts unmanaged:
        // mapped again until it is listed.
        QElapsedTimer watchdog;
        watchdog.start();
        // Each round flushes so the unmap and map reach the server, then waits 200 ms; after
        // kTimeout the QVERIFY below reports the failure.
        while (!rootWindows(client, "_NET_CLIENT_LIST").contains(game) && watchdog.elapsed() < kTimeout) {
            XUnmapWindow(client, game);
            XMapWindow(client, game);
            XFlush(client);
            QTest::qWait(200);
        }
        QVERIFY(rootWindows(client, "_NET_CLIENT_LIST").contains(game));
    }
    void cleanupTestCase()
    {
        // Closing the connection also destroys the window made on it; then the sleeping child and
        // openbox are killed and waited for.
        if (client)
            XCloseDisplay(client);
        for (QProcess *p : {&child, &windowManager}) {
            p->kill();
            p->waitForFinished(kTimeout);
        }
    }
    void init() { sceneWarnings().clear(); }
    // Any warning the scene printed during the function fails it.
    void cleanup() { QCOMPARE(sceneWarnings(), QStringList()); }

    void ruleFromTheRealOpenApplications()
    {
        // No fake windows are given: the window table comes from the X server.
        RulesScene s({}, {}, QString(), true);
        QVERIFY(s.ok);
        QVERIFY(s.powerOn());
        // The scene's own window is managed too, and still not offered.
        const WId own = s.scene->view.window()->winId();
        QTRY_VERIFY_WITH_TIMEOUT(rootWindows(client, "_NET_CLIENT_LIST").contains(own), kTimeout);
        QVERIFY(s.openFromProfileMenu());
        QCOMPARE(s.text("sourceMessage"), QString());
        // One row only: the foreign window, named by its child's executable and its UTF-8 title,
        // with the scene's own window left out.
        QCOMPARE(s.rows("windowTable"), QStringList{QString::fromUtf8("sleep|My Game \xe2\x80\x94 Level 1|")});

        QVERIFY(s.clickName("windowRow0"));
        QCOMPARE(s.pattern(), QString("sleep"));
        QVERIFY(s.choose("ruleKind", 1));
        // Switching the kind to class replaces the pattern with the window's WM_CLASS class part.
        QCOMPARE(s.pattern(), QString("MyGame"));
        QVERIFY(s.choose("ruleProfile", 2));
        QVERIFY(s.clickName("ruleAdd"));
        // Profile choice 2 is stored as 3, one-based.
        QCOMPARE(s.workspace.read(kRules),
                 kHeader + "automatic = on\nnotify = off\nbackground = off\ndefault = none\nclass MyGame = 3\n");
    }

private:
    QTemporaryDir config;
    Display *client = nullptr;
    QProcess windowManager, child;
    Window game = 0;
};

QTEST_MAIN(TestSceneRulesX11)
#include "tst_scene_rules_x11.moc"
