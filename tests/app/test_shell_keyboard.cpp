// The shell with a (virtual) keyboard attached: the device check finds it
// and resynchronises the view, closing stops the presence watcher, a user
// without access is told how to get it, and device changes are noticed with
// and without a udev monitor.
#include "app/AccessNotice.h"
#include "app/DeviceMonitor.h"
#include "app/Startup.h"
#include "app/Ui_Controler.h"
#include "app/Widget.h"
#include "device/virtual/VirtualR7.h"
#include "view/dialogs.h"
#include "view/myQQuickView.h"

#include <QFile>
#include <QQuickItem>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

#include <unistd.h>

namespace {
QStringList notices;
void recordWarning(const QString &title, const QString &text)
{
    notices.append(title + QLatin1Char('\n') + text);
}

// A notice source on a pipe: each byte written is one notice.
class PipeSource : public DeviceMonitor::Source
{
public:
    PipeSource() { QVERIFY(::pipe(fds) == 0); }
    ~PipeSource() override { ::close(fds[0]), ::close(fds[1]); }
    int fd() const override { return fds[0]; }
    bool drain() override
    {
        char buf[16];
        return ::read(fds[0], buf, sizeof buf) > 0;
    }
    int fds[2] = {-1, -1};
};
} // namespace

class TestShellKeyboard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { enterExecutableFolder(); }
    void cleanup()
    {
        setHidBackend(nullptr);
        dialogs::warning = dialogs::standardWarning;
    }

    void deviceCheckSynchronisesTheView()
    {
        VirtualR7 kb;
        kb.plug();
        VirtualR7::Firmware fw = kb.firmware(0);
        fw.profile = 2;
        fw.layoutByte = 0x06; // the keyboard reports a layout; the program keeps 0
        kb.setFirmware(0, fw);
        setHidBackend(&kb);
        {
            Widget w;
            w.checkDevice();
            myQQuickView *view = w.controller->view;
            QCOMPARE(int(view->currentProfile), 2);
            QCOMPARE(view->ui_80H_GetHWMode().toInt(), 0);
            QCOMPARE(view->ui_80H_GetFWVersion(), QStringLiteral("01.0A"));
            QVERIFY(w.hid.watching);
            w.showNormal();
            w.startScene();
            QTRY_VERIFY(view->rootObject()->property("visible").toBool());
            w.controller->onMinimize();
        }
        // The watcher and every exchange ended with the Widget.
        QCOMPARE(kb.openHandleCount(), 0);
        QVERIFY(QThreadPool::globalInstance()->waitForDone(5000));
    }

    void unplugAndReplugAreFoundByTheNextCheck()
    {
        VirtualR7 kb;
        kb.plug();
        setHidBackend(&kb);
        Widget w;
        w.checkDevice();
        QVERIFY(!w.hid.record(0).cmdPath.isEmpty());

        QTest::ignoreMessage(QtDebugMsg, "Device removed");
        kb.unplug();
        QTRY_VERIFY(!w.hid.watching);

        QSignalSpy checks(&w, &Widget::deviceChecked);
        w.deviceChangeNotified();
        QTRY_COMPARE_WITH_TIMEOUT(checks.count(), 1, 10000);
        QVERIFY(w.hid.record(0).cmdPath.isEmpty());
        QCOMPARE(w.controller->view->ui_80H_GetFWVersion(), QStringLiteral("unknown"));
        QCOMPARE(w.controller->view->keyboardState(), int(keyboardstate::Absent));

        kb.replug(0);
        w.deviceChangeNotified();
        QTRY_COMPARE_WITH_TIMEOUT(checks.count(), 2, 10000);
        QVERIFY(w.hid.watching);
        QCOMPARE(w.controller->view->ui_80H_GetFWVersion(), QStringLiteral("01.0A"));
        QCOMPARE(w.controller->view->keyboardState(), int(keyboardstate::Connected));
        QCOMPARE(w.controller->view->firmwareVersion(), QStringLiteral("01.0A"));
        w.hid.stopWatch();
    }

    // Once per start, and only for a keyboard that is there but cannot be
    // opened; the text quotes the shipped rule and the commands to install it.
    void noAccessNoticeOncePerStart_data()
    {
        QTest::addColumn<bool>("plugged");
        QTest::addColumn<bool>("openable");
        QTest::addColumn<int>("expected");
        QTest::newRow("no keyboard") << false << true << 0;
        QTest::newRow("keyboard with access") << true << true << 0;
        QTest::newRow("keyboard without access") << true << false << 1;
    }

    void noAccessNoticeOncePerStart()
    {
        QFETCH(bool, plugged);
        QFETCH(bool, openable);
        QFETCH(int, expected);
        VirtualR7 kb;
        if (plugged)
            kb.plug();
        kb.failOpen(VirtualR7::pathOf(0, VirtualR7::CommandInterface), !openable);
        kb.failOpen(VirtualR7::pathOf(0, VirtualR7::WatchInterface), !openable);
        setHidBackend(&kb);
        notices.clear();
        dialogs::warning = recordWarning;
        {
            Widget w;
            w.checkDevice();
            w.checkDevice();
            QTest::qWait(50); // the notice waits for the event loop
            w.hid.stopWatch();
        }
        QCOMPARE(notices.size(), expected);
        if (expected) {
            QFile rule(qEnvironmentVariable("R7_SOURCE_DIR") + QStringLiteral("/udev/70-r7config.rules"));
            QVERIFY(rule.open(QIODevice::ReadOnly));
            QByteArray ruleLine;
            for (const QByteArray &line : rule.readAll().split('\n'))
                if (line.startsWith("SUBSYSTEM"))
                    ruleLine = line;
            QVERIFY(!ruleLine.isEmpty());
            QVERIFY(notices.first().contains(QString::fromUtf8(ruleLine)));
            QVERIFY(notices.first().contains(QStringLiteral("sudo udevadm control --reload-rules && sudo udevadm trigger")));
        }
    }

    void monitorReportsEachBurstOfNotices()
    {
        auto source = std::make_unique<PipeSource>();
        const int writeEnd = source->fds[1];
        DeviceMonitor monitor(std::move(source), nullptr);
        QVERIFY(monitor.isActive());
        QVERIFY(!monitor.isPolling());
        QSignalSpy changes(&monitor, &DeviceMonitor::deviceChanged);
        QCOMPARE(::write(writeEnd, "abc", 3), 3);
        QTRY_COMPARE(changes.count(), 1);
    }

    // Without a monitor the bus is looked at every 2 s: a keyboard plugged in
    // or removed is a change, a bus that stays the same is not.
    void withoutMonitorTheBusIsPolled()
    {
        VirtualR7 kb;
        setHidBackend(&kb);
        QTest::ignoreMessage(QtDebugMsg, "No device monitor: looking for keyboards every 2 s");
        DeviceMonitor monitor(nullptr, nullptr);
        QVERIFY(monitor.isPolling());
        QSignalSpy changes(&monitor, &DeviceMonitor::deviceChanged);
        kb.plug();
        QTRY_COMPARE_WITH_TIMEOUT(changes.count(), 1, 5000);
        QTest::qWait(2 * DeviceMonitor::pollIntervalMs + 200);
        QCOMPARE(changes.count(), 1);
        kb.unplug();
        QTRY_COMPARE_WITH_TIMEOUT(changes.count(), 2, 5000);
    }
};

QTEST_MAIN(TestShellKeyboard)
#include "test_shell_keyboard.moc"
