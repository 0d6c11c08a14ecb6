// The keyboard's profile following the application in front, end to end on
// an X server of the test's own (xvfb-run) with a real window manager
// (openbox) and a tray host (trayer): windows of other processes with known
// classes and titles are brought to the front the way a pager does it, and
// what the virtual keyboard receives (21H) is compared with what the rules
// ask for. The tray's menu and the background mode are driven the same way.
#include "app/AutoProfile.h"
#include "app/TrayIcon.h"
#include "app/Ui_Controler.h"
#include "app/Widget.h"
#include "app/autoprofile/ProfileRules.h"
#include "device/virtual/VirtualR7.h"
#include "view/myQQuickView.h"

#include "../view/ViewFixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QQuickItem>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QThreadPool>
#include <QtTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "../hooks/EwmhRequests.h"

#include <unistd.h>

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

// The command codes the keyboard received, 21H's profile byte left out.
QList<int> commands(const VirtualR7 &kb)
{
    QList<int> out;
    for (const VirtualR7::LogEntry &e : kb.log()) {
        if (e.dir == VirtualR7::Dir::ToDevice && e.kind == VirtualR7::Kind::Feature && e.bytes.size() > 1)
            out.append(quint8(e.bytes.at(1)));
    }
    return out;
}

QQuickItem *findItem(QQuickItem *parent, const QString &name)
{
    for (QQuickItem *child : parent->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

class TstAutoProfileX11 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void noTrayWithoutAHost();
    void followsTheApplicationInFront();
    void rapidCyclingGivesOneSwitch();
    void ownWindowChangesNothing();
    void manualChoiceHoldsUntilAnotherApplication();
    void keyboardAbsentThenFound();
    void rulesFileIsReadAgainWhenReplaced();
    void brokenRulesFileIsLeftAlone();
    void trayMenu();
    void closeHidesToTheTrayInBackgroundMode();
    void shownWindowFollowsLikeAClick();
    void switchRightAfterTheWindowOpens();
    void backgroundStartShowsNoWindow();
    void dragMovesTheWindow();

private:
    Window makeWindow(const QByteArray &wmClass, const QByteArray &title, qint64 pid);
    void activate(Window w);
    bool isActive(Window w);
    bool managed(Window w);
    void writeRules(const QByteArray &text);
    // Brings `w` to the front and waits until the source reported it.
    bool bringToFront(Window w);
    bool startTrayHost();

    QProcess windowManager, trayHost, childA, childB;
    Display *client = nullptr;
    Window a = 0, b = 0, c = 0, own = 0, neutral = 0;

    // Per test.
    std::unique_ptr<viewtest::Scratch> scratch;
    std::unique_ptr<VirtualR7> kb;
    std::unique_ptr<Widget> widget;
    std::unique_ptr<AutoProfile> autoProfile;
};

void TstAutoProfileX11::initTestCase()
{
    qRegisterMetaType<ActiveWindow>();
    QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "runs under xvfb-run");
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    client = XOpenDisplay(nullptr);
    QVERIFY(client);
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    QVERIFY2(!openbox.isEmpty(), "openbox is not installed (tools/deps.sh installs it)");
    windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    windowManager.start(openbox, {QStringLiteral("--sm-disable")});
    QVERIFY(windowManager.waitForStarted(kTimeout));

    // Windows of two other processes (their pids are children's) and one of
    // this process.
    childA.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    childB.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    QVERIFY(childA.waitForStarted(kTimeout) && childB.waitForStarted(kTimeout));
    a = makeWindow(QByteArrayLiteral("alpha\0Alpha\0"), "Alpha Game", childA.processId());
    b = makeWindow(QByteArrayLiteral("beta\0Beta\0"), "Beta Editor", childB.processId());
    c = makeWindow(QByteArrayLiteral("gamma\0Gamma\0"), "Gamma Viewer", childB.processId());
    own = makeWindow(QByteArrayLiteral("alpha\0Alpha\0"), "Our own", qint64(getpid()));
    neutral = makeWindow(QByteArrayLiteral("delta\0Delta\0"), "No rule for me", childA.processId());
    QTRY_VERIFY_WITH_TIMEOUT(managed(a) && managed(b) && managed(c) && managed(own) && managed(neutral), kTimeout);
}

void TstAutoProfileX11::cleanupTestCase()
{
    if (client)
        XCloseDisplay(client);
    for (QProcess *p : {&trayHost, &childA, &childB, &windowManager}) {
        p->kill();
        p->waitForFinished(kTimeout);
    }
}

void TstAutoProfileX11::init()
{
    scratch = std::make_unique<viewtest::Scratch>();
    QVERIFY(scratch->ok);
    QVERIFY(scratch->linkShippedPictures());
    QVERIFY(viewtest::copyTree(scratch->previous + QStringLiteral("/modules/macro"),
                               scratch->path(QStringLiteral("macro"))));
    writeRules("class alpha = 3\nclass Beta = 2\ntitle viewer = 4\n");
    // Each test starts with a window no rule names in front.
    activate(neutral);
    QTRY_VERIFY_WITH_TIMEOUT(isActive(neutral), kTimeout);
    kb = std::make_unique<VirtualR7>();
    kb->plug();
    setHidBackend(kb.get());
    widget = std::make_unique<Widget>();
    widget->checkDevice();
    autoProfile = std::make_unique<AutoProfile>(widget.get());
    connect(widget.get(), &Widget::sceneStartedChanged, autoProfile.get(), &AutoProfile::sceneStarted);
    autoProfile->start();
    QVERIFY(autoProfile->source()->isRunning());
    kb->clearLog();
}

void TstAutoProfileX11::cleanup()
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

Window TstAutoProfileX11::makeWindow(const QByteArray &wmClass, const QByteArray &title, qint64 pid)
{
    const Window w = XCreateSimpleWindow(client, DefaultRootWindow(client), 10, 10, 200, 100, 0, 0, 0);
    XChangeProperty(client, w, XInternAtom(client, "WM_CLASS", False), XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(wmClass.constData()), int(wmClass.size()));
    XChangeProperty(client, w, XInternAtom(client, "_NET_WM_NAME", False),
                    XInternAtom(client, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(title.constData()), int(title.size()));
    const long value = long(pid);
    XChangeProperty(client, w, XInternAtom(client, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&value), 1);
    XMapWindow(client, w);
    XFlush(client);
    return w;
}

void TstAutoProfileX11::activate(Window w)
{
    ewmh::requestActive(client, w);
}

bool TstAutoProfileX11::isActive(Window w)
{
    return ewmh::isActive(client, w);
}

bool TstAutoProfileX11::managed(Window w)
{
    return ewmh::isManaged(client, w);
}

void TstAutoProfileX11::writeRules(const QByteArray &text)
{
    QVERIFY(viewtest::writeFile(scratch->path(autoprofile::rulesFileName()), text));
}

bool TstAutoProfileX11::bringToFront(Window w)
{
    QSignalSpy reported(autoProfile->source(), &ActiveWindowSource::activeWindowChanged);
    activate(w);
    return QTest::qWaitFor([&] {
        for (const QList<QVariant> &args : reported)
            if (args.at(0).value<ActiveWindow>().id == w)
                return true;
        return false;
    }, kTimeout);
}

bool TstAutoProfileX11::startTrayHost()
{
    if (trayHost.state() != QProcess::NotRunning)
        return true;
    const QString trayer = QStandardPaths::findExecutable(QStringLiteral("trayer"));
    if (trayer.isEmpty())
        return false;
    trayHost.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    trayHost.start(trayer, {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--width"),
                            QStringLiteral("10")});
    return trayHost.waitForStarted(kTimeout)
        && QTest::qWaitFor([] { return TrayIcon::available(); }, kTimeout);
}

void TstAutoProfileX11::noTrayWithoutAHost()
{
    if (trayHost.state() != QProcess::NotRunning)
        QSKIP("the tray host already runs");
    QVERIFY(!TrayIcon::available());
}

// Each application gets its rule's profile, once per change; the profile
// already current is not sent again.
void TstAutoProfileX11::followsTheApplicationInFront()
{
    QVERIFY(bringToFront(a));
    QTRY_COMPARE_WITH_TIMEOUT(switches(*kb), (QList<int>{3}), kTimeout);
    QVERIFY(bringToFront(b));
    QTRY_COMPARE_WITH_TIMEOUT(switches(*kb), (QList<int>{3, 2}), kTimeout);
    QVERIFY(bringToFront(c));
    QTRY_COMPARE_WITH_TIMEOUT(switches(*kb), (QList<int>{3, 2, 4}), kTimeout);
    QVERIFY(bringToFront(a));
    QTRY_COMPARE_WITH_TIMEOUT(switches(*kb), (QList<int>{3, 2, 4, 3}), kTimeout);
    QCOMPARE(int(widget->controller->view->currentProfile), 2);
    QCOMPARE(kb->firmware(0).profile, quint8(2));
    QCOMPARE(autoProfile->currentProfile(), 3);
}

// Alt+Tab through several applications: only where it stops counts.
void TstAutoProfileX11::rapidCyclingGivesOneSwitch()
{
    QVERIFY(bringToFront(a));
    QTRY_COMPARE_WITH_TIMEOUT(switches(*kb), (QList<int>{3}), kTimeout);
    // The focus moves three times before this program looks again.
    activate(b);
    activate(c);
    activate(b);
    QElapsedTimer watchdog;
    watchdog.start();
    while (!isActive(b) && watchdog.elapsed() < kTimeout)
        usleep(10000);
    QVERIFY(isActive(b));
    QTRY_COMPARE_WITH_TIMEOUT(switches(*kb), (QList<int>{3, 2}), kTimeout);
    // Nothing else follows.
    QTest::qWait(3 * autoprofile::AutoProfileSwitcher::settleMs);
    QCOMPARE(switches(*kb), (QList<int>{3, 2}));
}

// This program's window (pid ours) has class "alpha" too, yet it changes nothing.
void TstAutoProfileX11::ownWindowChangesNothing()
{
    QVERIFY(bringToFront(b));
    QTRY_COMPARE_WITH_TIMEOUT(switches(*kb), (QList<int>{2}), kTimeout);
    QVERIFY(bringToFront(own));
    QTest::qWait(3 * autoprofile::AutoProfileSwitcher::settleMs);
    QVERIFY(bringToFront(c));
    QTRY_COMPARE_WITH_TIMEOUT(switches(*kb), (QList<int>{2, 4}), kTimeout);
}

void TstAutoProfileX11::manualChoiceHoldsUntilAnotherApplication()
{
    QVERIFY(bringToFront(a));
    QTRY_COMPARE_WITH_TIMEOUT(switches(*kb), (QList<int>{3}), kTimeout);
    autoProfile->chooseProfile(5); // from the tray
    QTRY_COMPARE_WITH_TIMEOUT(switches(*kb), (QList<int>{3, 5}), kTimeout);
    // A visit to this program's window and back: the choice holds.
    QVERIFY(bringToFront(own));
    QVERIFY(bringToFront(a));
    QTest::qWait(3 * autoprofile::AutoProfileSwitcher::settleMs);
    QCOMPARE(switches(*kb), (QList<int>{3, 5}));
    // Another application: its rule again.
    QVERIFY(bringToFront(b));
    QTRY_COMPARE_WITH_TIMEOUT(switches(*kb), (QList<int>{3, 5, 2}), kTimeout);
    QVERIFY(bringToFront(a));
    QTRY_COMPARE_WITH_TIMEOUT(switches(*kb), (QList<int>{3, 5, 2, 3}), kTimeout);
}

void TstAutoProfileX11::keyboardAbsentThenFound()
{
    QVERIFY(bringToFront(a));
    QTRY_COMPARE_WITH_TIMEOUT(switches(*kb), (QList<int>{3}), kTimeout);
    QTest::ignoreMessage(QtDebugMsg, "Device removed");
    kb->unplug();
    QTRY_VERIFY_WITH_TIMEOUT(!widget->hid.watching, kTimeout);
    widget->checkDevice();
    QVERIFY(!autoProfile->keyboardPresent());
    QVERIFY(bringToFront(b));
    QTest::qWait(3 * autoprofile::AutoProfileSwitcher::settleMs);
    QCOMPARE(switches(*kb), (QList<int>{3}));
    // Found by the next device check: the waiting choice is sent.
    kb->replug(0);
    widget->checkDevice();
    QTRY_COMPARE_WITH_TIMEOUT(switches(*kb), (QList<int>{3, 2}), kTimeout);
}

// An editor's atomic save replaces the file; the new rules apply.
void TstAutoProfileX11::rulesFileIsReadAgainWhenReplaced()
{
    QSignalSpy changed(autoProfile.get(), &AutoProfile::rulesChanged);
    const QString path = scratch->path(autoprofile::rulesFileName());
    QVERIFY(viewtest::writeFile(path + QStringLiteral(".new"), "class alpha = 5\n"));
    QVERIFY(::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(), QFile::encodeName(path).constData())
            == 0);
    QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty(), kTimeout);
    QVERIFY(bringToFront(a));
    QTRY_COMPARE_WITH_TIMEOUT(switches(*kb), (QList<int>{5}), kTimeout);
    // And once more: the watch survived the replacement.
    changed.clear();
    writeRules("class alpha = 4\n");
    QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty(), kTimeout);
    QVERIFY(bringToFront(b));
    QVERIFY(bringToFront(a));
    QTRY_COMPARE_WITH_TIMEOUT(switches(*kb), (QList<int>{5, 4}), kTimeout);
}

void TstAutoProfileX11::brokenRulesFileIsLeftAlone()
{
    const QByteArray broken = "class alpha = 3\nexe steam == seven\n";
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("automatic-profile rules .* are not used: .*line 2"));
    writeRules(broken);
    QTRY_VERIFY_WITH_TIMEOUT(!autoProfile->rulesError().isEmpty(), kTimeout);
    QVERIFY(autoProfile->rules().rules.isEmpty());
    QString error;
    QVERIFY(!autoProfile->setAutomatic(false, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(scratch->read(autoprofile::rulesFileName()), broken);
    QVERIFY(bringToFront(a));
    QTest::qWait(3 * autoprofile::AutoProfileSwitcher::settleMs);
    QCOMPARE(switches(*kb), QList<int>{});
}

void TstAutoProfileX11::trayMenu()
{
    QVERIFY2(startTrayHost(), "trayer is not installed or did not start (tools/deps.sh installs it)");
    TrayIcon tray(widget.get(), autoProfile.get());
    QVERIFY(tray.icon()->isVisible());
    const QList<QAction *> profiles = tray.profileActions();
    QCOMPARE(profiles.size(), int(widget->controller->view->maxProfile));
    QCOMPARE(profiles.first()->text(), QStringLiteral("P01"));
    QVERIFY(profiles.first()->isChecked()); // the factory keyboard holds profile 1
    QVERIFY(tray.icon()->toolTip().contains(QStringLiteral("P01")));

    // A profile entry: 21H, the check and the tooltip follow.
    profiles.at(3)->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(switches(*kb), (QList<int>{4}), kTimeout);
    QVERIFY(profiles.at(3)->isChecked());
    QVERIFY(!profiles.first()->isChecked());
    QVERIFY(tray.icon()->toolTip().contains(QStringLiteral("P04")));
    // An automatic switch moves the check as well.
    QVERIFY(bringToFront(b));
    QTRY_VERIFY_WITH_TIMEOUT(profiles.at(1)->isChecked(), kTimeout);
    QVERIFY(!profiles.at(3)->isChecked());

    // "Automatic profiles" is stored in the rules file and read back.
    QVERIFY(tray.automaticAction()->isChecked());
    tray.automaticAction()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!autoProfile->rules().automatic, kTimeout);
    QVERIFY(scratch->read(autoprofile::rulesFileName()).contains("automatic = off"));
    QVERIFY(scratch->read(autoprofile::rulesFileName()).contains("class Beta = 2"));
    QVERIFY(!tray.automaticAction()->isChecked());
    QVERIFY(bringToFront(a)); // off: nothing follows
    QTest::qWait(3 * autoprofile::AutoProfileSwitcher::settleMs);
    QCOMPARE(switches(*kb), (QList<int>{4, 2}));
    tray.automaticAction()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(autoProfile->rules().automatic, kTimeout);

    // A broken file: the entry is disabled and says why; the file stays.
    const QByteArray broken = "class = \n";
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("automatic-profile rules .* are not used"));
    writeRules(broken);
    QTRY_VERIFY_WITH_TIMEOUT(!tray.automaticAction()->isEnabled(), kTimeout);
    QVERIFY(!tray.automaticAction()->toolTip().isEmpty());
    QCOMPARE(scratch->read(autoprofile::rulesFileName()), broken);

    // Open shows the window and starts the scene; Hide hides it.
    QVERIFY(!widget->isVisible());
    QCOMPARE(tray.openAction()->text(), QStringLiteral("Open"));
    tray.openAction()->trigger();
    QVERIFY(widget->isVisible());
    QVERIFY(widget->sceneStarted);
    QCOMPARE(tray.openAction()->text(), QStringLiteral("Hide"));
    tray.openAction()->trigger();
    QVERIFY(!widget->isVisible());

    // Quit ends the program's event loop (as main() sets it up).
    tray.takeOverQuit(*qApp);
    QTimer::singleShot(0, tray.quitAction(), &QAction::trigger);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    bool timedOut = false;
    connect(&watchdog, &QTimer::timeout, qApp, [&] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    watchdog.start(kTimeout);
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!timedOut);
    qApp->setQuitOnLastWindowClosed(false);
}

void TstAutoProfileX11::closeHidesToTheTrayInBackgroundMode()
{
    QVERIFY2(startTrayHost(), "trayer is not installed or did not start (tools/deps.sh installs it)");
    TrayIcon tray(widget.get(), autoProfile.get());
    tray.takeOverQuit(*qApp);
    QSignalSpy closed(widget.get(), &Widget::closed);
    widget->openWindow();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));

    writeRules("background = on\nclass Beta = 2\n");
    QTRY_VERIFY_WITH_TIMEOUT(autoProfile->rules().background, kTimeout);
    widget->controller->onMinimize(); // the scene's close button
    QVERIFY(!widget->isVisible());
    QCOMPARE(closed.count(), 0);
    // Hidden, the scene is gone (nothing of it runs); a switch meanwhile is
    // what the scene shows when it opens again.
    QVERIFY(!widget->controller->view->rootObject());
    QVERIFY(bringToFront(b));
    QTRY_COMPARE_WITH_TIMEOUT(switches(*kb), (QList<int>{2}), kTimeout);
    widget->openWindow();
    QQuickItem *root = widget->controller->view->rootObject();
    QVERIFY(root);
    QQuickItem *menu = findItem(root, QStringLiteral("pfItem"));
    QVERIFY(menu);
    QTRY_COMPARE_WITH_TIMEOUT(menu->property("currentIndex").toInt(), 1, kTimeout);
    // Its menu's clicks are heard again: a click holds against the rules.
    QObject *main = root->findChild<QObject *>(QStringLiteral("main_R7"));
    QTRY_VERIFY_WITH_TIMEOUT(main->property("pagesReady").toBool(), kTimeout);
    QMetaObject::invokeMethod(menu, "choose", Q_ARG(QVariant, QVariant(4)));
    QTRY_COMPARE_WITH_TIMEOUT(switches(*kb), (QList<int>{2, 5}), kTimeout);
    QVERIFY(bringToFront(own));
    QVERIFY(bringToFront(b));
    QTest::qWait(3 * autoprofile::AutoProfileSwitcher::settleMs);
    QCOMPARE(switches(*kb), (QList<int>{2, 5}));

    writeRules("background = off\n");
    QTRY_VERIFY_WITH_TIMEOUT(!autoProfile->rules().background, kTimeout);
    widget->controller->onMinimize();
    QCOMPARE(closed.count(), 1);
    // ... and that quits: the event loop ends.
    QTimer::singleShot(0, widget->controller, &Ui_Controler::onMinimize);
    QTimer watchdog; // ends with this test
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    watchdog.start(kTimeout);
    widget->openWindow();
    QCOMPARE(QCoreApplication::exec(), 0);
    qApp->setQuitOnLastWindowClosed(false);
}

// With the window shown, an automatic switch is a click on the profile menu:
// the same commands reach the keyboard, the menu and the pages follow.
void TstAutoProfileX11::shownWindowFollowsLikeAClick()
{
    // Lets the pages hold what the keyboard holds.
    widget->openWindow();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    QQuickItem *root = widget->controller->view->rootObject();
    QVERIFY(root);
    QObject *main = root->findChild<QObject *>(QStringLiteral("main_R7"));
    QVERIFY(main);
    QTRY_VERIFY_WITH_TIMEOUT(main->property("pagesReady").toBool(), kTimeout);
    QQuickItem *menu = findItem(root, QStringLiteral("pfItem"));
    QVERIFY(menu);
    QTRY_VERIFY_WITH_TIMEOUT(menu->property("visible").toBool() && menu->property("x").toReal() < 1000 - 10,
                             kTimeout);
    QTest::qWait(1500); // the menus finish springing in

    // A click on P02.
    QQuickItem *row = findItem(root, QStringLiteral("pfRow1"));
    QVERIFY(row);
    kb->clearLog();
    QTest::mouseClick(widget->controller->view, Qt::LeftButton, Qt::NoModifier,
                      row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
    QTRY_COMPARE_WITH_TIMEOUT(switches(*kb), (QList<int>{2}), kTimeout);
    widget->hid.waitForExchange();
    QTest::qWait(200);
    const QList<int> byClick = commands(*kb);
    QCOMPARE(menu->property("currentIndex").toInt(), 1);

    // Back to P01 by a click; then an application whose rule names P02
    // comes to the front: the same switch as the click on P02.
    QQuickItem *row0 = findItem(root, QStringLiteral("pfRow0"));
    QTest::mouseClick(widget->controller->view, Qt::LeftButton, Qt::NoModifier,
                      row0->mapToScene(QPointF(row0->width() / 2, row0->height() / 2)).toPoint());
    QTRY_COMPARE_WITH_TIMEOUT(menu->property("currentIndex").toInt(), 0, kTimeout);
    widget->hid.waitForExchange();
    QTest::qWait(200);
    kb->clearLog();
    QVERIFY(bringToFront(b)); // class Beta = 2
    QTRY_COMPARE_WITH_TIMEOUT(switches(*kb), (QList<int>{2}), kTimeout);
    widget->hid.waitForExchange();
    QTest::qWait(200);
    QCOMPARE(commands(*kb), byClick);
    QCOMPARE(menu->property("currentIndex").toInt(), 1);
    QCOMPARE(int(widget->controller->view->currentProfile), 1);

    // A click is a manual choice: the same application stays on it.
    QTest::mouseClick(widget->controller->view, Qt::LeftButton, Qt::NoModifier,
                      findItem(root, QStringLiteral("pfRow4"))->mapToScene(QPointF(10, 10)).toPoint());
    QTRY_COMPARE_WITH_TIMEOUT(switches(*kb), (QList<int>{2, 5}), kTimeout);
    QVERIFY(bringToFront(own));
    QVERIFY(bringToFront(b));
    QTest::qWait(3 * autoprofile::AutoProfileSwitcher::settleMs);
    QCOMPARE(switches(*kb), (QList<int>{2, 5}));
    QCOMPARE(menu->property("currentIndex").toInt(), 4);
}

// The scene's start-up runs a turn of the event loop after Open: a switch in
// between (here P05, a row the menu has only once it is filled in) still
// reaches the keyboard, and the menu shows it.
void TstAutoProfileX11::switchRightAfterTheWindowOpens()
{
    widget->openWindow();
    autoProfile->chooseProfile(5);
    QTRY_COMPARE_WITH_TIMEOUT(switches(*kb), (QList<int>{5}), kTimeout);
    QQuickItem *menu = findItem(widget->controller->view->rootObject(), QStringLiteral("pfItem"));
    QVERIFY(menu);
    QTRY_COMPARE_WITH_TIMEOUT(menu->property("currentIndex").toInt(), 4, kTimeout);
}

// A drag on a free spot of the scene moves the window by the drag's
// distance, here handed to the window manager (openbox).
void TstAutoProfileX11::dragMovesTheWindow()
{
    widget->openWindow();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    QTRY_VERIFY_WITH_TIMEOUT(widget->windowHandle() && managed(Window(widget->winId())), kTimeout);
    QTest::qWait(300); // the scene's first frames
    const QPoint start = widget->geometry().topLeft();
    const QPoint from = widget->mapToGlobal(QPoint(600, 300)); // a free spot of the page area
    const QPoint by(-70, 45);
    XTestFakeMotionEvent(client, -1, from.x(), from.y(), 0);
    XTestFakeButtonEvent(client, 1, True, 0);
    XFlush(client);
    QTest::qWait(200);
    for (int step = 1; step <= 5; ++step) {
        const QPoint at = from + by * step / 5;
        XTestFakeMotionEvent(client, -1, at.x(), at.y(), 0);
        XFlush(client);
        QTest::qWait(60);
    }
    XTestFakeButtonEvent(client, 1, False, 0);
    XFlush(client);
    QTRY_COMPARE_WITH_TIMEOUT(widget->geometry().topLeft(), start + by, kTimeout);
}

// The program itself, started as the desktop starts it: a tray icon and no
// window.
void TstAutoProfileX11::backgroundStartShowsNoWindow()
{
    QVERIFY2(startTrayHost(), "trayer is not installed or did not start (tools/deps.sh installs it)");
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/r7config-demo");
    QVERIFY(QFile::exists(program));
    QTemporaryDir home;
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(program, {QStringLiteral("--background")});
    QVERIFY(app.waitForStarted(kTimeout));
    const qint64 pid = app.processId();

    // Windows of the program, found through _NET_WM_PID on every window.
    auto windowsOf = [&](bool viewableOnly) {
        QList<Window> found;
        std::function<void(Window)> walk = [&](Window w) {
            Window rootReturn, parent, *children = nullptr;
            unsigned int n = 0;
            if (!XQueryTree(client, w, &rootReturn, &parent, &children, &n))
                return;
            for (unsigned int i = 0; i < n; ++i) {
                Atom type; int format; unsigned long count = 0, after; unsigned char *data = nullptr;
                XGetWindowProperty(client, children[i], XInternAtom(client, "_NET_WM_PID", False), 0, 1, False,
                                   XA_CARDINAL, &type, &format, &count, &after, &data);
                const bool ours = data && count == 1 && qint64(*reinterpret_cast<unsigned long *>(data)) == pid;
                if (data)
                    XFree(data);
                XWindowAttributes attributes;
                if (ours && XGetWindowAttributes(client, children[i], &attributes)
                    && (!viewableOnly || attributes.map_state == IsViewable))
                    found.append(children[i]);
                walk(children[i]);
            }
            if (children)
                XFree(children);
        };
        walk(DefaultRootWindow(client));
        return found;
    };
    // Up once its tray icon is shown; whatever is shown of it is that icon,
    // inside the tray: small, and no client of the window manager.
    auto onlyTheIcon = [&] {
        const QList<Window> shown = windowsOf(true);
        for (Window w : shown) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(client, w, &attributes) || attributes.width >= 100
                || attributes.height >= 100 || managed(w))
                return false;
        }
        return !shown.isEmpty();
    };
    QTRY_VERIFY_WITH_TIMEOUT(onlyTheIcon(), kTimeout);
    QTest::qWait(1000); // a window shown late would be seen now
    QVERIFY(onlyTheIcon());
    app.terminate();
    QVERIFY(app.waitForFinished(kTimeout));
}

int main(int argc, char **argv)
{
    // A Wayland session would pick another source; this test is about X11.
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("XDG_SESSION_TYPE", "x11");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS"); // the XEmbed tray, not a StatusNotifier host
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    TstAutoProfileX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_autoprofile_x11.moc"
