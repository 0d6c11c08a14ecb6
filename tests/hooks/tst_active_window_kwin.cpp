// The KWin source against a stand-in for KWin's scripting (fake_kwin, a
// child process) on a private session bus (dbus-run-session): the script the
// source hands to KWin runs there in a JavaScript engine over a workspace of
// KWin 6's shape, and what it reports back is what the source reports.
#include "hooks/KWinScriptSource.h"

#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusPendingCall>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Twenty seconds, the upper bound for every wait here; the QTRY macros and qWaitFor return as soon
// as their condition holds, so a passing run never waits that long.
const int kTimeout = 20000; // a watchdog only

// Takes the argument of the most recent activeWindowChanged emission the spy recorded; with no
// emission yet it returns a default ActiveWindow, so a comparison fails instead of indexing an
// empty list.
ActiveWindow lastReported(const QSignalSpy &spy)
{
    return spy.isEmpty() ? ActiveWindow() : spy.last().at(0).value<ActiveWindow>();
}

} // namespace

class TstActiveWindowKWin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void reportsWhatKWinActivates();
    void onlyKWinIsHeard();
    void unloadedWhenDestroyed();
    void kwinGoingAwayStopsTheSource();
    void noKWinNoSource();

private:
    bool control(const QString &method, const QVariantList &args = {});

    // kwin is the fake, started afresh in init and killed in cleanup for every test; child is one
    // sleep process for the whole run, whose pid the steam window carries so that an executable
    // can be found from it.
    QProcess kwin, child;
    // A proxy to the fake's /Test object; it is reset in cleanup before the fake is killed, and
    // init makes a new one.
    std::unique_ptr<QDBusInterface> controlInterface;
};

void TstActiveWindowKWin::initTestCase()
{
    // QSignalSpy can only store ActiveWindow arguments, and value<ActiveWindow>() can only read
    // them back, once the type is registered.
    qRegisterMetaType<ActiveWindow>();
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "runs under dbus-run-session");
    child.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    QVERIFY(child.waitForStarted(kTimeout));
}

void TstActiveWindowKWin::cleanupTestCase()
{
    child.kill();
    child.waitForFinished(kTimeout);
}

void TstActiveWindowKWin::init()
{
    kwin.setProcessChannelMode(QProcess::ForwardedChannels);
    kwin.start(QCoreApplication::applicationDirPath() + QStringLiteral("/fake_kwin"));
    QVERIFY(kwin.waitForStarted(kTimeout));
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    // Waits until the fake owns org.kde.KWin; before that the control calls below would have no
    // one to reach.
    QTRY_VERIFY_WITH_TIMEOUT(bus->isServiceRegistered(QStringLiteral("org.kde.KWin")), kTimeout);
    controlInterface = std::make_unique<QDBusInterface>(QStringLiteral("org.kde.KWin"), QStringLiteral("/Test"),
                                                        QStringLiteral("io.github.r7config.FakeKWin"));
    // Two windows; the first is in front before the source starts.
    QVERIFY(control("Open", {"{aaaa}", "steam", "Steam", "Steam", int(child.processId())}));
    // Opened with pid 0, so the source gets no pid for it and leaves its executable empty, as
    // checked after the first activation.
    QVERIFY(control("Open", {"{bbbb}", "org.kde.dolphin", "dolphin", "Home \u2014 Dolphin", 0}));
    // Puts steam in front before any source exists, so each test's first report is the steam
    // window.
    QVERIFY(control("Activate", {"{aaaa}"}));
}

void TstActiveWindowKWin::cleanup()
{
    controlInterface.reset();
    // Two tests kill the fake themselves; the state check keeps cleanup from killing it a second
    // time.
    if (kwin.state() != QProcess::NotRunning) {
        kwin.kill();
        kwin.waitForFinished(kTimeout);
    }
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    // Waits for the name to leave the bus; otherwise the next init could see the old registration
    // and go on before its own fake is up.
    QTRY_VERIFY_WITH_TIMEOUT(!bus->isServiceRegistered(QStringLiteral("org.kde.KWin")), kTimeout);
}

bool TstActiveWindowKWin::control(const QString &method, const QVariantList &args)
{
    // Asynchronously, with this event loop running meanwhile: the fake's
    // script calls this process back while it handles the call.
    QDBusPendingCall call = controlInterface->asyncCallWithArgumentList(method, args);
    // On timeout it returns false, so the caller's QVERIFY fails instead of the test hanging.
    if (!QTest::qWaitFor([&] { return call.isFinished(); }, kTimeout))
        return false;
    if (call.isError())
        qWarning("%s: %s", qPrintable(method), qPrintable(call.error().message()));
    return !call.isError();
}

// The window in front at start, each activation, a caption change of the
// window in front, nothing in front; the windows open at start.
void TstActiveWindowKWin::reportsWhatKWinActivates()
{
    QString why;
    std::unique_ptr<KWinScriptSource> source = KWinScriptSource::open(QDBusConnection::sessionBus(), &why);
    QVERIFY2(source, qPrintable(why));
    QSignalSpy reported(source.get(), &ActiveWindowSource::activeWindowChanged);
    QVERIFY(source->start());
    QVERIFY(source->isRunning());
    // Under KWin the source claims every window, not only X11 ones.
    QCOMPARE(source->coverage(), ActiveWindowSource::Coverage::Everything);
    // The first report is steam, the window already in front; no Activate has been sent yet.
    QTRY_COMPARE_WITH_TIMEOUT(reported.size(), 1, kTimeout);
    ActiveWindow w = lastReported(reported);
    QCOMPARE(w.wmClass, QString("steam"));
    QCOMPARE(w.wmClassInstance, QString("Steam"));
    QCOMPARE(w.title, QString("Steam"));
    QCOMPARE(w.pid, qint64(child.processId()));
    QCOMPARE(w.executable, QString("sleep")); // from the pid: "exe" rules match under KWin
    // The id is kept so later reports can be checked against it; it must not be 0, because id 0 is
    // what the source reports when nothing is in front.
    const quint64 steamId = w.id;
    QVERIFY(steamId != 0);

    QVERIFY(control("Activate", {"{bbbb}"}));
    QTRY_COMPARE_WITH_TIMEOUT(reported.size(), 2, kTimeout);
    w = lastReported(reported);
    QCOMPARE(w.wmClass, QString("org.kde.dolphin"));
    QCOMPARE(w.title, QString("Home \u2014 Dolphin"));
    QCOMPARE(w.pid, qint64(0));
    QCOMPARE(w.executable, QString());
    QVERIFY(w.id != steamId);

    // A new caption for the window in front is reported on its own, as the third report.
    QVERIFY(control("SetCaption", {"{bbbb}", "Documents \u2014 Dolphin"}));
    QTRY_COMPARE_WITH_TIMEOUT(reported.size(), 3, kTimeout);
    QCOMPARE(lastReported(reported).title, QString("Documents \u2014 Dolphin"));
    // A window no longer in front is not followed.
    QVERIFY(control("Activate", {"{aaaa}"}));
    QTRY_COMPARE_WITH_TIMEOUT(reported.size(), 4, kTimeout);
    QCOMPARE(lastReported(reported).id, steamId);
    // Dolphin is behind now, so this caption change adds no report; that is why the next expected
    // count is 5 and not 6.
    QVERIFY(control("SetCaption", {"{bbbb}", "Elsewhere"}));
    // An empty id leaves nothing in front, which the source reports with id 0.
    QVERIFY(control("Activate", {""}));
    QTRY_COMPARE_WITH_TIMEOUT(reported.size(), 5, kTimeout);
    QCOMPARE(lastReported(reported).id, quint64(0));

    // Listed in the order the windows were opened, steam first; steam's executable again comes
    // from the child's pid.
    const QList<ActiveWindow> windows = source->openWindows();
    QCOMPARE(windows.size(), 2);
    QCOMPARE(windows.at(0).wmClass, QString("steam"));
    QCOMPARE(windows.at(0).executable, QString("sleep"));
    QCOMPARE(windows.at(1).wmClass, QString("org.kde.dolphin"));
}

// Another program on the bus cannot pretend to be KWin's script.
void TstActiveWindowKWin::onlyKWinIsHeard()
{
    std::unique_ptr<KWinScriptSource> source = KWinScriptSource::open();
    QVERIFY(source);
    QSignalSpy reported(source.get(), &ActiveWindowSource::activeWindowChanged);
    QVERIFY(source->start());
    QTRY_COMPARE_WITH_TIMEOUT(reported.size(), 1, kTimeout);

    // A second, named connection has its own unique bus name, so its call comes from a sender that
    // is not KWin.
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("other"));
    QVERIFY(other.isConnected());
    // Addressed exactly as the script's own callback would be: this process's unique name, the
    // source's callback path, the Activated method, and arguments shaped like a window report.
    QDBusMessage fake = QDBusMessage::createMethodCall(QDBusConnection::sessionBus().baseService(),
                                                       source->callbackPath(),
                                                       QStringLiteral("io.github.r7config.ActiveWindow"),
                                                       QStringLiteral("Activated"));
    fake << QString("{ffff}") << QString("fake") << QString("fake") << QString("Fake") << QString("1");
    QDBusPendingCall call = other.asyncCall(fake);
    // Waits until the forged call has been answered, so that a report it caused would already be
    // counted before the real activation.
    QTRY_VERIFY_WITH_TIMEOUT(call.isFinished(), kTimeout);
    QVERIFY(control("Activate", {"{bbbb}"}));
    QTRY_COMPARE_WITH_TIMEOUT(reported.size(), 2, kTimeout);
    // The second report is dolphin, not "fake": the forged call added nothing.
    QCOMPARE(lastReported(reported).wmClass, QString("org.kde.dolphin"));
    QDBusConnection::disconnectFromBus(QStringLiteral("other"));
}

// Each source has its script in KWin while it lives, under its own name.
void TstActiveWindowKWin::unloadedWhenDestroyed()
{
    // Asks the fake how many scripts it holds; a timeout or error gives -1, which never matches an
    // expected count.
    auto scripts = [this] {
        QDBusPendingReply<int> reply = controlInterface->asyncCall(QStringLiteral("Scripts"));
        if (!QTest::qWaitFor([&] { return reply.isFinished(); }, kTimeout))
            return -1;
        return reply.isValid() ? reply.value() : -1;
    };
    std::unique_ptr<KWinScriptSource> first = KWinScriptSource::open();
    std::unique_ptr<KWinScriptSource> second = KWinScriptSource::open();
    QSignalSpy firstReported(first.get(), &ActiveWindowSource::activeWindowChanged);
    QSignalSpy secondReported(second.get(), &ActiveWindowSource::activeWindowChanged);
    QVERIFY(first->start());
    QVERIFY(second->start());
    // Two sources, two scripts at once, since each loads under its own name.
    QTRY_COMPARE_WITH_TIMEOUT(scripts(), 2, kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(firstReported.size(), 1, kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(secondReported.size(), 1, kTimeout);
    // Destroying the second unloads only its script; the count drops from 2 to 1.
    second.reset();
    QTRY_COMPARE_WITH_TIMEOUT(scripts(), 1, kTimeout);
    // The first goes on.
    QVERIFY(control("Activate", {"{bbbb}"}));
    QTRY_COMPARE_WITH_TIMEOUT(firstReported.size(), 2, kTimeout);
    first.reset();
    QTRY_COMPARE_WITH_TIMEOUT(scripts(), 0, kTimeout);
}

void TstActiveWindowKWin::kwinGoingAwayStopsTheSource()
{
    std::unique_ptr<KWinScriptSource> source = KWinScriptSource::open();
    QVERIFY(source);
    QSignalSpy stopped(source.get(), &ActiveWindowSource::stopped);
    QVERIFY(source->start());
    // Killed without waiting: the source has to notice on its own that KWin has left the bus.
    kwin.kill();
    QTRY_COMPARE_WITH_TIMEOUT(stopped.size(), 1, kTimeout);
    QVERIFY(!source->isRunning());
    QCOMPARE(source->unavailableReason(), QString("No source for the application in front: KWin went away"));
    // Once stopped, the source gives an empty window list.
    QCOMPARE(source->openWindows(), QList<ActiveWindow>());
}

void TstActiveWindowKWin::noKWinNoSource()
{
    kwin.kill();
    kwin.waitForFinished(kTimeout);
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    // The name must be gone from the bus before open, which fails when the name is absent.
    QTRY_VERIFY_WITH_TIMEOUT(!bus->isServiceRegistered(QStringLiteral("org.kde.KWin")), kTimeout);
    QString why;
    QVERIFY(!KWinScriptSource::open(QDBusConnection::sessionBus(), &why));
    // open returns null and gives its reason through the out-parameter.
    QCOMPARE(why, QString("KWin is not running"));
}

QTEST_GUILESS_MAIN(TstActiveWindowKWin)
#include "tst_active_window_kwin.moc"
