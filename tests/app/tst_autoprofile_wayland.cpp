// The keyboard's profile following the application in front on a native
// Wayland desktop: a headless sway of the test's own (SwayFixture.h), native
// Wayland windows of other processes with known app ids and titles
// (wayland_window), the focus moved with sway's own command, and what the
// virtual keyboard receives (21H) compared with what the rules ask for. The
// source is the compositor's foreign-toplevel list, on a connection of its
// own; this test process itself runs offscreen.
#include "app/AutoProfile.h"
#include "app/Ui_Controler.h"
#include "app/Widget.h"
#include "app/autoprofile/ProfileRules.h"
#include "device/virtual/VirtualR7.h"
#include "hooks/WlrForeignToplevelSource.h"
#include "view/myQQuickView.h"

#include "../view/ViewFixture.h"
#include "../wayland/SwayFixture.h"

#include <QApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

#include <memory>

namespace {

const int kTimeout = 20000; // a watchdog only: the machine may be busy

// The profiles (1-based) the keyboard was told to switch to, in order.
QList<int> switches(const VirtualR7 &kb)
{
    QList<int> out;
    for (const VirtualR7::LogEntry &e : kb.log()) {
        if (e.dir == VirtualR7::Dir::ToDevice && e.kind == VirtualR7::Kind::Feature && e.bytes.size() > 2
            && quint8(e.bytes.at(1)) == 0x21)
            out.append(quint8(e.bytes.at(2)) + 1);
    }
    return out;
}

// One window of another process: app id, title.
struct Client
{
    QString appId, title;
    std::unique_ptr<QProcess> process;
};

} // namespace

class TstAutoProfileWayland : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void sourceSeesTheWindows();
    void followsTheApplicationInFront();
    void ownWindowChangesNothing();
    void titleChangeOfTheWindowInFront();
    void compositorGoingAwayStopsTheSource();

private:
    bool open(Client &client);
    bool focus(const QString &appId);
    // Focuses `appId` and waits until the source reported it in front.
    bool bringToFront(const QString &appId);
    void writeRules(const QByteArray &text);

    std::unique_ptr<swaytest::Sway> sway;
    Client alpha{QStringLiteral("alpha.game"), QStringLiteral("Alpha Game"), {}};
    Client beta{QStringLiteral("beta.editor"), QStringLiteral("Beta Editor"), {}};
    Client gamma{QStringLiteral("gamma.tool"), QStringLiteral("Gamma Viewer"), {}};
    Client neutral{QStringLiteral("delta.none"), QStringLiteral("No rule for me"), {}};
    // A window with this program's app id (its own window, as far as the
    // desktop can tell), whose title a rule names.
    Client own{QStringLiteral("io.github.r7config"), QStringLiteral("R7 viewer"), {}};

    // Per test.
    std::unique_ptr<viewtest::Scratch> scratch;
    std::unique_ptr<VirtualR7> kb;
    std::unique_ptr<Widget> widget;
    std::unique_ptr<AutoProfile> autoProfile;
};

void TstAutoProfileWayland::initTestCase()
{
    qRegisterMetaType<ActiveWindow>();
    sway = std::make_unique<swaytest::Sway>();
    QVERIFY2(sway->ok(), qPrintable(sway->failure));
    for (Client *c : {&alpha, &beta, &gamma, &neutral, &own})
        QVERIFY2(open(*c), qPrintable(c->appId));
}

void TstAutoProfileWayland::cleanupTestCase()
{
    for (Client *c : {&alpha, &beta, &gamma, &neutral, &own}) {
        if (c->process) {
            c->process->kill();
            c->process->waitForFinished(kTimeout);
        }
    }
    sway.reset();
}

bool TstAutoProfileWayland::open(Client &client)
{
    client.process = std::make_unique<QProcess>();
    client.process->setProcessEnvironment(sway->clientEnvironment());
    client.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.process->start(QCoreApplication::applicationDirPath() + QStringLiteral("/wayland_window"),
                          {client.appId, client.title});
    if (!client.process->waitForStarted(kTimeout))
        return false;
    return QTest::qWaitFor([&] { return sway->window(client.appId).has_value(); }, kTimeout);
}

bool TstAutoProfileWayland::focus(const QString &appId)
{
    return sway->command(QStringLiteral("[app_id=\"%1\"] focus").arg(appId));
}

bool TstAutoProfileWayland::bringToFront(const QString &appId)
{
    QSignalSpy reported(autoProfile->source(), &ActiveWindowSource::activeWindowChanged);
    if (!focus(appId))
        return false;
    return QTest::qWaitFor([&] {
        for (const QList<QVariant> &args : reported)
            if (args.at(0).value<ActiveWindow>().wmClass == appId)
                return true;
        return false;
    }, kTimeout);
}

void TstAutoProfileWayland::writeRules(const QByteArray &text)
{
    QVERIFY(viewtest::writeFile(scratch->path(autoprofile::rulesFileName()), text));
}

void TstAutoProfileWayland::init()
{
    scratch = std::make_unique<viewtest::Scratch>();
    QVERIFY(scratch->ok);
    QVERIFY(scratch->linkShippedPictures());
    QVERIFY(viewtest::copyTree(scratch->previous + QStringLiteral("/modules/macro"),
                               scratch->path(QStringLiteral("macro"))));
    // The executable rule comes first and would take every window here on
    // X11 (all are wayland_window): this protocol names no executable, so
    // it never matches and the class and title rules decide.
    writeRules("exe wayland_window = 5\nclass alpha.game = 3\nclass Beta.Editor = 2\ntitle viewer = 4\n");
    // Each test starts with a window no rule names in front.
    QVERIFY(focus(neutral.appId));
    kb = std::make_unique<VirtualR7>();
    kb->plug();
    setHidBackend(kb.get());
    widget = std::make_unique<Widget>();
    widget->checkDevice();
    QString why;
    std::unique_ptr<WlrForeignToplevelSource> source =
        WlrForeignToplevelSource::open(sway->waylandDisplay().toLocal8Bit(), &why);
    QVERIFY2(source, qPrintable(why));
    autoProfile = std::make_unique<AutoProfile>(widget.get(), std::move(source));
    connect(widget.get(), &Widget::sceneStartedChanged, autoProfile.get(), &AutoProfile::sceneStarted);
    autoProfile->start();
    QVERIFY(autoProfile->source()->isRunning());
    kb->clearLog();
}

void TstAutoProfileWayland::cleanup()
{
    autoProfile.reset();
    if (widget) {
        widget->hid.stopWatch();
        widget->hid.waitForExchange();
    }
    widget.reset();
    QThreadPool::globalInstance()->waitForDone(kTimeout);
    setHidBackend(nullptr);
    kb.reset();
    scratch.reset();
}

// What the source tells: the window in front at start, each focus change
// with app id and title, the open windows; nothing about executables.
void TstAutoProfileWayland::sourceSeesTheWindows()
{
    ActiveWindowSource *source = autoProfile->source();
    QCOMPARE(source->name(), QStringLiteral("wlr-foreign-toplevel"));
    QCOMPARE(source->coverage(), ActiveWindowSource::Coverage::NoExecutables);
    QSignalSpy reported(source, &ActiveWindowSource::activeWindowChanged);
    QVERIFY(bringToFront(alpha.appId));
    QTRY_VERIFY_WITH_TIMEOUT(!reported.isEmpty(), kTimeout);
    const ActiveWindow front = reported.last().at(0).value<ActiveWindow>();
    QCOMPARE(front.wmClass, alpha.appId);
    QCOMPARE(front.title, alpha.title);
    QCOMPARE(front.executable, QString());
    QCOMPARE(front.pid, qint64(0));
    QVERIFY(front.id != 0);

    QMap<QString, QString> titles; // app id -> title
    qint64 ownPid = 0;
    for (const ActiveWindow &w : source->openWindows()) {
        titles.insert(w.wmClass, w.title);
        if (w.wmClass == own.appId)
            ownPid = w.pid;
    }
    for (const Client *c : {&alpha, &beta, &gamma, &neutral, &own})
        QCOMPARE(titles.value(c->appId), c->title);
    QCOMPARE(ownPid, QCoreApplication::applicationPid());

    // A source started while a window is in front reports it at once.
    std::unique_ptr<WlrForeignToplevelSource> second =
        WlrForeignToplevelSource::open(sway->waylandDisplay().toLocal8Bit());
    QVERIFY(second);
    QSignalSpy secondReported(second.get(), &ActiveWindowSource::activeWindowChanged);
    QVERIFY(second->start());
    QCOMPARE(secondReported.size(), 1);
    QCOMPARE(secondReported.first().at(0).value<ActiveWindow>().wmClass, alpha.appId);
}

// Each application gets its rule's profile, once per change; the profile
// already current is not sent again; the executable rule never matches.
void TstAutoProfileWayland::followsTheApplicationInFront()
{
    QVERIFY(bringToFront(alpha.appId));
    QTRY_COMPARE_WITH_TIMEOUT(switches(*kb), (QList<int>{3}), kTimeout);
    QVERIFY(bringToFront(beta.appId));
    QTRY_COMPARE_WITH_TIMEOUT(switches(*kb), (QList<int>{3, 2}), kTimeout);
    QVERIFY(bringToFront(gamma.appId));
    QTRY_COMPARE_WITH_TIMEOUT(switches(*kb), (QList<int>{3, 2, 4}), kTimeout);
    QVERIFY(bringToFront(alpha.appId));
    QTRY_COMPARE_WITH_TIMEOUT(switches(*kb), (QList<int>{3, 2, 4, 3}), kTimeout);
    // A window no rule names: the profile stays (no default).
    QVERIFY(bringToFront(neutral.appId));
    QTest::qWait(3 * autoprofile::AutoProfileSwitcher::settleMs);
    QCOMPARE(switches(*kb), (QList<int>{3, 2, 4, 3}));
    QCOMPARE(kb->firmware(0).profile, quint8(2));
    QCOMPARE(autoProfile->currentProfile(), 3);
}

// The window with this program's app id is its own: it changes nothing,
// although its title matches the rule "title viewer".
void TstAutoProfileWayland::ownWindowChangesNothing()
{
    QVERIFY(bringToFront(beta.appId));
    QTRY_COMPARE_WITH_TIMEOUT(switches(*kb), (QList<int>{2}), kTimeout);
    QVERIFY(bringToFront(own.appId));
    QTest::qWait(3 * autoprofile::AutoProfileSwitcher::settleMs);
    QVERIFY(bringToFront(alpha.appId));
    QTRY_COMPARE_WITH_TIMEOUT(switches(*kb), (QList<int>{2, 3}), kTimeout);
}

// A rule by title follows the title of the window in front as it changes
// (another tab, another document).
void TstAutoProfileWayland::titleChangeOfTheWindowInFront()
{
    writeRules("title Special = 5\n");
    QTRY_VERIFY_WITH_TIMEOUT(autoProfile->rules().rules.size() == 1, kTimeout);
    // (The window is in front already; it is brought there again after
    // another so that the source's report of it is seen.)
    QVERIFY(bringToFront(alpha.appId));
    QVERIFY(bringToFront(neutral.appId));
    QSignalSpy reported(autoProfile->source(), &ActiveWindowSource::activeWindowChanged);
    neutral.process->write("Special offer\n");
    QTRY_VERIFY_WITH_TIMEOUT(!reported.isEmpty()
                                 && reported.last().at(0).value<ActiveWindow>().title == "Special offer",
                             kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(switches(*kb), (QList<int>{5}), kTimeout);
    neutral.process->write(neutral.title.toUtf8() + "\n");
    QTRY_VERIFY_WITH_TIMEOUT(reported.last().at(0).value<ActiveWindow>().title == neutral.title, kTimeout);
}

// The compositor ends: the source says so and stops.
void TstAutoProfileWayland::compositorGoingAwayStopsTheSource()
{
    auto other = std::make_unique<swaytest::Sway>();
    QVERIFY2(other->ok(), qPrintable(other->failure));
    std::unique_ptr<WlrForeignToplevelSource> source =
        WlrForeignToplevelSource::open(other->waylandDisplay().toLocal8Bit());
    QVERIFY(source);
    QVERIFY(source->start());
    QSignalSpy stopped(source.get(), &ActiveWindowSource::stopped);
    QTest::ignoreMessage(QtDebugMsg, "Application in front: the connection to the Wayland compositor was lost");
    other.reset();
    QTRY_COMPARE_WITH_TIMEOUT(stopped.size(), 1, kTimeout);
    QVERIFY(!source->isRunning());
    QCOMPARE(source->unavailableReason(),
             QStringLiteral("No source for the application in front: the connection to the Wayland compositor "
                            "was lost"));
    QCOMPARE(source->openWindows(), QList<ActiveWindow>());

    // A compositor without the protocol is no source.
    QString why;
    QVERIFY(!WlrForeignToplevelSource::open("/nonexistent/wayland-9", &why));
    QCOMPARE(why, QStringLiteral("no Wayland compositor answers"));
}

QTEST_MAIN(TstAutoProfileWayland)
#include "tst_autoprofile_wayland.moc"
