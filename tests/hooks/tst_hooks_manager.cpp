// The hook manager's procedures and life cycle, driven through a stand-in
// input source: which key and button events are reported, and when.
#include "Recorder.h"

#include "hooks/Hook_Manager.h"
#include "hooks/InputSource.h"

#include <QtTest>

namespace {

struct FakeSource : InputSource
{
    bool startResult = true;
    QString label = QStringLiteral("fake");
    InputSink sink;
    int *destroyed = nullptr;

    ~FakeSource() override
    {
        if (destroyed)
            ++*destroyed;
    }
    bool start(const InputSink &s) override
    {
        sink = s;
        return startResult;
    }
    QString name() const override { return label; }
};

// A manager whose capture is a FakeSource the test drives.
struct Rig
{
    FakeSource *source = nullptr; // the last one created
    int created = 0;
    int destroyed = 0;
    bool startResult = true;
    Hook_Manager manager{ [this] {
        auto s = std::make_unique<FakeSource>();
        s->startResult = startResult;
        s->destroyed = &destroyed;
        source = s.get();
        ++created;
        return std::unique_ptr<InputSource>(std::move(s));
    } };
    Recorder recorder;

    void key(bool down, quint32 scanCode, quint32 flags = 0) { source->sink.key(down, scanCode, flags); }
    void mouse(quint32 message, qint32 x = 0, qint32 y = 0) { source->sink.mouse(message, x, y); }
};

const quint32 ext = kKeyFlagExtended;

} // namespace

class TstHooksManager : public QObject
{
    Q_OBJECT
private slots:
    void autoRepeatReportedOnce();
    void keysSharingAUsageShareOneState();
    void untranslatedKeysNotReported();
    void eventsBeforeRegistrationAreSilent();
    void nullContextReportsNothing();
    void registrationIsReplaced();
    void mouseMessages_data();
    void mouseMessages();
    void mouseKeepsNoState();
    void installLifecycle();
    void failedInstall();
    void lostCaptureFallsBack();
    void ownWindowKeysCountWhereCaptureIsBlind_data();
    void ownWindowKeysCountWhereCaptureIsBlind();
    void ownWindowKeysFollowTheCapture();
};

void TstHooksManager::autoRepeatReportedOnce()
{
    Rig rig;
    QVERIFY(rig.manager.setup(true));
    rig.recorder.attach(rig.manager);
    for (int i = 0; i < 5; ++i)
        rig.key(true, 0x1E); // held: the system repeats the press
    rig.key(false, 0x1E);
    rig.key(false, 0x1E); // a release of a key that is up already
    QCOMPARE(rig.recorder.take(), QStringList({ "04+", "04-" }));
    QVERIFY(!rig.manager.isKeyDown(0x04));
}

void TstHooksManager::keysSharingAUsageShareOneState()
{
    Rig rig;
    rig.manager.setup(true);
    rig.recorder.attach(rig.manager);

    rig.key(true, 0x45);        // Pause
    rig.key(true, 0x46, ext);   // Ctrl+Break while Pause is held: same usage, not reported
    rig.key(false, 0x46, ext);  // Break up: the usage goes up
    rig.key(false, 0x45);       // Pause up: already up
    QCOMPARE(rig.recorder.take(), QStringList({ "48+", "48-" }));

    rig.key(true, 0x54, kKeyFlagAltDown); // Alt+SysRq
    rig.key(true, 0x37, ext);             // Print Screen
    rig.key(false, 0x54, kKeyFlagAltDown);
    QCOMPARE(rig.recorder.take(), QStringList({ "46+", "46-" }));
}

void TstHooksManager::untranslatedKeysNotReported()
{
    Rig rig;
    rig.manager.setup(true);
    rig.recorder.attach(rig.manager);
    rig.key(true, 0x5C, ext); // right Windows
    rig.key(false, 0x5C, ext);
    rig.key(true, 0x00);
    rig.key(true, 0x54); // SysRq without Alt
    rig.key(true, 0x11E); // above 255
    QCOMPARE(rig.recorder.take(), QStringList());
    QVERIFY(!rig.manager.isKeyDown(0));
}

void TstHooksManager::eventsBeforeRegistrationAreSilent()
{
    Rig rig;
    rig.manager.setup(false);
    rig.key(true, 0x1E);  // A pressed and released before anyone listens
    rig.key(false, 0x1E);
    rig.key(true, 0x1F);  // S pressed before, released after registration
    QVERIFY(rig.manager.isKeyDown(0x16));

    rig.recorder.attach(rig.manager);
    rig.key(false, 0x1E); // A is up already: nothing
    rig.key(true, 0x1F);  // S is down already: nothing
    rig.key(false, 0x1F);
    rig.key(true, 0x1E);
    QCOMPARE(rig.recorder.take(), QStringList({ "16-", "04+" }));
}

void TstHooksManager::nullContextReportsNothing()
{
    Rig rig;
    rig.manager.setup(true);
    rig.manager.setKeyboardCallback(Recorder::onKey, nullptr);   // would crash if called
    rig.manager.setMouseCallback(Recorder::onMouse, nullptr);
    rig.key(true, 0x1E);
    rig.mouse(kLeftButtonDown, 1, 2);
    QVERIFY(rig.manager.isKeyDown(0x04)); // the state still follows the keys

    rig.recorder.attach(rig.manager);
    rig.key(true, 0x1E);
    rig.key(false, 0x1E);
    QCOMPARE(rig.recorder.take(), QStringList({ "04-" }));
}

void TstHooksManager::registrationIsReplaced()
{
    Rig rig;
    rig.manager.setup(true);
    Recorder first;
    first.attach(rig.manager);
    rig.recorder.attach(rig.manager);
    rig.key(true, 0x1E);
    rig.mouse(kRightButtonDown, 5, 6);
    QCOMPARE(first.take(), QStringList());
    QCOMPARE(rig.recorder.take(), QStringList({ "04+", "f1+@5,6" }));
}

void TstHooksManager::mouseMessages_data()
{
    QTest::addColumn<uint>("message");
    QTest::addColumn<QString>("report"); // empty: nothing reported

    QTest::newRow("left down") << uint(kLeftButtonDown) << "f0+@-7,1024";
    QTest::newRow("left up") << uint(kLeftButtonUp) << "f0-@-7,1024";
    QTest::newRow("left double click") << uint(kLeftButtonDoubleClick) << "";
    QTest::newRow("right down") << uint(kRightButtonDown) << "f1+@-7,1024";
    QTest::newRow("right up") << uint(kRightButtonUp) << "f1-@-7,1024";
    QTest::newRow("right double click") << uint(kRightButtonDoubleClick) << "";
    QTest::newRow("middle down") << uint(kMiddleButtonDown) << "f2+@-7,1024";
    QTest::newRow("middle up") << uint(kMiddleButtonUp) << "f2-@-7,1024";
    QTest::newRow("move") << uint(kMouseMove) << "";
    QTest::newRow("wheel") << uint(kMouseWheel) << "";
    QTest::newRow("horizontal wheel") << uint(kMouseHorizontalWheel) << "";
    QTest::newRow("side button down") << uint(kExtraButtonDown) << "";
    QTest::newRow("side button up") << uint(kExtraButtonUp) << "";
}

void TstHooksManager::mouseMessages()
{
    QFETCH(uint, message);
    QFETCH(QString, report);
    Rig rig;
    rig.manager.setup(true);
    rig.recorder.attach(rig.manager);
    rig.mouse(message, -7, 1024); // a screen left of the primary one has negative x
    QCOMPARE(rig.recorder.take(), report.isEmpty() ? QStringList() : QStringList({ report }));
}

void TstHooksManager::mouseKeepsNoState()
{
    Rig rig;
    rig.manager.setup(true);
    rig.recorder.attach(rig.manager);
    rig.mouse(kLeftButtonDown, 1, 1);
    rig.mouse(kLeftButtonDown, 2, 2);
    rig.mouse(kMiddleButtonUp, 3, 3);
    QCOMPARE(rig.recorder.take(), QStringList({ "f0+@1,1", "f0+@2,2", "f2-@3,3" }));
}

void TstHooksManager::installLifecycle()
{
    Rig rig;
    QVERIFY(!rig.manager.isInstalled());
    QVERIFY(rig.manager.setup(false));
    QVERIFY(rig.manager.isInstalled());
    QCOMPARE(rig.manager.sourceName(), QStringLiteral("fake"));
    rig.recorder.attach(rig.manager);
    rig.key(true, 0x2B);
    QCOMPARE(rig.recorder.take(), QStringList({ "31+" }));

    // A second setup rebuilds the tables with the new flag and replaces the
    // capture; the key state survives.
    QVERIFY(rig.manager.setup(true));
    QCOMPARE(rig.created, 2);
    QCOMPARE(rig.destroyed, 1);
    QVERIFY(rig.manager.isKeyDown(0x31));
    rig.key(true, 0x2B);
    QCOMPARE(rig.recorder.take(), QStringList({ "32+" }));

    rig.manager.uninstall();
    QCOMPARE(rig.destroyed, 2);
    QVERIFY(!rig.manager.isInstalled());
    QCOMPARE(rig.manager.sourceName(), QString());
    rig.manager.uninstall(); // harmless twice

    // The destructor removes the capture.
    int destroyed = 0;
    auto manager = std::make_unique<Hook_Manager>([&destroyed] {
        auto s = std::make_unique<FakeSource>();
        s->destroyed = &destroyed;
        return std::unique_ptr<InputSource>(std::move(s));
    });
    QVERIFY(manager->setup(true));
    QCOMPARE(destroyed, 0);
    manager.reset();
    QCOMPARE(destroyed, 1);
}

void TstHooksManager::failedInstall()
{
    Rig rig;
    rig.startResult = false;
    QVERIFY(!rig.manager.setup(true));
    QVERIFY(!rig.manager.isInstalled());
    QCOMPARE(rig.destroyed, 1); // nothing half-started is kept
    QCOMPARE(rig.manager.translate(0x1E, 0), quint8(0x04)); // the tables are built regardless

    Hook_Manager none([] { return std::unique_ptr<InputSource>(); });
    QVERIFY(!none.setup(true));
    QVERIFY(!none.install());
}

void TstHooksManager::lostCaptureFallsBack()
{
    // Stand-ins for the X server and the evdev nodes, in the order of an X
    // session. The X server can go away; the nodes may be unreadable.
    FakeSource *x11 = nullptr, *evdev = nullptr;
    bool serverUp = true, nodesReadable = true;
    const auto make = [&] {
        return firstThatStarts({
            [&]() -> std::unique_ptr<InputSource> {
                if (!serverUp)
                    return nullptr; // the display no longer opens
                auto s = std::make_unique<FakeSource>();
                s->label = QStringLiteral("x11");
                x11 = s.get();
                return s;
            },
            [&]() -> std::unique_ptr<InputSource> {
                auto s = std::make_unique<FakeSource>();
                s->label = QStringLiteral("evdev");
                s->startResult = nodesReadable;
                evdev = s.get();
                return s;
            },
        });
    };

    {
        Hook_Manager manager(make);
        Recorder recorder;
        QVERIFY(manager.setup(true));
        recorder.attach(manager);
        QCOMPARE(manager.sourceName(), QStringLiteral("x11"));
        x11->sink.key(true, 0x1E, 0); // A, held when the server goes

        // The X source releases what it held and says it stopped; the nodes
        // take over on a later turn, not from inside the stopping source.
        serverUp = false;
        x11->sink.key(false, 0x1E, 0);
        QTest::ignoreMessage(QtDebugMsg, "Input capture on: evdev");
        x11->sink.stopped();
        QCOMPARE(manager.sourceName(), QStringLiteral("x11"));
        QTRY_COMPARE(manager.sourceName(), QStringLiteral("evdev"));
        QVERIFY(manager.isInstalled());
        evdev->sink.key(true, 0x30, 0);
        QCOMPARE(recorder.take(), QStringList({ "04+", "04-", "05+" }));

        // The nodes stop too, and the server is still gone: capture off.
        evdev->sink.key(false, 0x30, 0);
        QTest::ignoreMessage(QtDebugMsg, "Input capture off: no other way to watch the keyboard and mouse");
        evdev->sink.stopped();
        QTRY_VERIFY(!manager.isInstalled());
        QCOMPARE(manager.sourceName(), QString());
        QCOMPARE(recorder.take(), QStringList({ "05-" }));
    }

    // The server goes and the nodes cannot be read: capture off (the nodes
    // have said why), and a second "stopped" changes nothing.
    serverUp = true;
    nodesReadable = false;
    Hook_Manager manager(make);
    QVERIFY(manager.setup(true));
    QCOMPARE(manager.sourceName(), QStringLiteral("x11"));
    x11->sink.stopped();
    x11->sink.stopped();
    QTRY_VERIFY(!manager.isInstalled());
}

namespace {

// Keys typed into the program's own window, by Linux key code: "30+ 30-"
// is A pressed and released.
void typeOwn(Hook_Manager &manager, const QString &steps)
{
    for (const LinuxKeyStep &step : linuxKeySteps(steps))
        manager.ownWindowKey(step.code, step.down);
}

// Sets the session's environment for the life of the object.
struct Session
{
    explicit Session(bool wayland)
    {
        qputenv("WAYLAND_DISPLAY", wayland ? "wayland-1" : "");
        qputenv("XDG_SESSION_TYPE", wayland ? "wayland" : "x11");
    }
    ~Session()
    {
        qunsetenv("WAYLAND_DISPLAY");
        qunsetenv("XDG_SESSION_TYPE");
    }
};

} // namespace

void TstHooksManager::ownWindowKeysCountWhereCaptureIsBlind_data()
{
    // The running capture (empty: none starts), the platform of the
    // program's windows, a Wayland session or not; whether keys typed into
    // the window count (else the capture has them already), the scope and
    // the console line.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("wayland");
    QTest::addColumn<bool>("counted");
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("report");
    const QString widen = QStringLiteral("; to record the keys of every application, add the user to the 'input' group "
                                         "(sudo usermod -aG input $USER) and log in again");
    QTest::newRow("X11 session: the X server sees the window")
        << "x11" << "xcb" << false << false << "desktop" << "Input capture on: x11";
    QTest::newRow("Xwayland, native Wayland window")
        << "x11" << "wayland" << true << true << "x11"
        << "Input capture on: x11, X11 applications only (and keys typed in this window)" + widen;
    QTest::newRow("Xwayland, the window an X client too")
        << "x11" << "xcb" << true << false << "x11"
        << "Input capture on: x11, X11 applications only (and keys typed in this window)" + widen;
    QTest::newRow("evdev sees every key") << "evdev" << "wayland" << true << false << "desktop" << "Input capture on: evdev";
    QTest::newRow("Wayland, no capture")
        << "" << "wayland" << true << true << "window" << "Input capture: records keys typed in this window only" + widen;
    QTest::newRow("X11, no capture")
        << "" << "xcb" << false << true << "window" << "Input capture: records keys typed in this window only" + widen;
    QTest::newRow("no capture, no readable window keys") << "" << "offscreen" << false << false << "off" << "";
}

void TstHooksManager::ownWindowKeysCountWhereCaptureIsBlind()
{
    QFETCH(QString, source);
    QFETCH(QString, platform);
    QFETCH(bool, wayland);
    QFETCH(bool, counted);
    QFETCH(QString, scope);
    QFETCH(QString, report);
    Session session(wayland);
    FakeSource *capture = nullptr;
    Hook_Manager manager([&] {
        auto s = std::make_unique<FakeSource>();
        s->label = source;
        s->startResult = !source.isEmpty();
        capture = s.get();
        return std::unique_ptr<InputSource>(std::move(s));
    });
    manager.setWindowPlatform(platform);
    if (!report.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, qPrintable(report));
    QCOMPARE(manager.setup(true), !source.isEmpty());
    QCOMPARE(captureScopeName(manager.scope()), scope);
    Recorder recorder;
    recorder.attach(manager);

    // Alt+Print Screen (SysRq) and A typed into the window, through the
    // same tables as the capture's keys; a repeated press counts once.
    typeOwn(manager, "56+ 99+ 99- 56- 30+ 30+ 30-");
    QCOMPARE(recorder.take(), counted ? QStringList({ "e2+", "46+", "46-", "e2-", "04+", "04-" }) : QStringList());
    if (counted || source.isEmpty())
        return;
    // Where the capture sees the window, a key typed twice is two presses
    // however late the window's own events come.
    capture->sink.key(true, 0x1E, 0);
    typeOwn(manager, "30+");
    capture->sink.key(false, 0x1E, 0);
    capture->sink.key(true, 0x1E, 0);
    typeOwn(manager, "30- 30+");
    capture->sink.key(false, 0x1E, 0);
    typeOwn(manager, "30-");
    QCOMPARE(recorder.take(), QStringList({ "04+", "04-", "04+", "04-" }));
}

void TstHooksManager::ownWindowKeysFollowTheCapture()
{
    // A Wayland window beside an X server that goes away, nothing to take
    // over: from then on the window's own keys count, and the scope says so.
    Session session(true);
    FakeSource *x11 = nullptr;
    bool serverUp = true;
    Hook_Manager manager([&] {
        return firstThatStarts({ [&]() -> std::unique_ptr<InputSource> {
            if (!serverUp)
                return nullptr;
            auto s = std::make_unique<FakeSource>();
            s->label = QStringLiteral("x11");
            x11 = s.get();
            return s;
        } });
    });
    QStringList scopes;
    manager.setScopeChanged([&] { scopes << captureScopeName(manager.scope()); });
    manager.setWindowPlatform(QStringLiteral("xcb"));
    Recorder recorder;
    recorder.attach(manager);
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Input capture on: x11, X11 applications only")));
    QVERIFY(manager.setup(true));
    typeOwn(manager, "30+ 30-"); // the X server reports these
    QCOMPARE(recorder.take(), QStringList());

    serverUp = false;
    QTest::ignoreMessage(QtDebugMsg, "Input capture off: no other way to watch the keyboard and mouse");
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Input capture: records keys typed in this window only; ")));
    x11->sink.stopped();
    QTRY_VERIFY(!manager.isInstalled());
    QCOMPARE(scopes.last(), QStringLiteral("window"));
    typeOwn(manager, "42+ 30+"); // Shift and A, held when the window loses the keyboard
    manager.ownWindowKeysLost();
    typeOwn(manager, "30-"); // its release went elsewhere: nothing more
    QCOMPARE(recorder.take(), QStringList({ "e1+", "04+", "04-", "e1-" }));
    QCOMPARE(scopes, QStringList({ "window", "x11", "window" }));
}

QTEST_GUILESS_MAIN(TstHooksManager)
#include "tst_hooks_manager.moc"
