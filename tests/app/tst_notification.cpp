// The desktop notification on an automatic switch, on a private session bus
// (dbus-run-session) with a stand-in notification service: what it is told,
// that it is told only with the setting on, and that a missing service
// costs nothing.
#include "app/AutoProfile.h"
#include "app/Ui_Controler.h"
#include "app/Widget.h"
#include "device/virtual/VirtualR7.h"
#include "view/myQQuickView.h"

#include "../view/ViewFixture.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QThreadPool>
#include <QtTest>

namespace {

// The freedesktop notification service, as far as Notify.
class NotificationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QStringList summaries;
    QStringList appNames;

public slots:
    uint Notify(const QString &appName, uint, const QString &, const QString &summary, const QString &,
                const QStringList &, const QVariantMap &, int)
    {
        appNames.append(appName);
        summaries.append(summary);
        return uint(summaries.size());
    }
};

// A focus source the test drives.
class FakeSource : public ActiveWindowSource
{
    Q_OBJECT
public:
    bool start() override { return true; }
    bool isRunning() const override { return true; }
    QString unavailableReason() const override { return {}; }
    QList<ActiveWindow> openWindows() override { return {}; }
    QString name() const override { return QStringLiteral("fake"); }
    void bringToFront(quint64 id, const QString &wmClass, const QString &exe)
    {
        ActiveWindow w;
        w.id = id;
        w.wmClass = wmClass;
        w.executable = exe;
        w.pid = 1; // not this program
        emit activeWindowChanged(w);
    }
};

QList<int> switches(const VirtualR7 &kb)
{
    QList<int> out;
    for (const VirtualR7::LogEntry &e : kb.log())
        if (e.dir == VirtualR7::Dir::ToDevice && e.kind == VirtualR7::Kind::Feature && e.bytes.size() > 2
            && quint8(e.bytes.at(1)) == 0x21)
            out.append(quint8(e.bytes.at(2)) + 1);
    return out;
}

} // namespace

class TstNotification : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "runs under dbus-run-session");
    }

    // A scene error (a missing picture, a QML error) fails the test.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/|QML"))); }

    void texts_data()
    {
        QTest::addColumn<QString>("wmClass");
        QTest::addColumn<QString>("instance");
        QTest::addColumn<QString>("exe");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("class") << "Firefox" << "Navigator" << "/usr/lib/firefox/firefox" << "t" << "Firefox";
        QTest::newRow("instance only") << "" << "navigator" << "/usr/bin/x" << "t" << "navigator";
        QTest::newRow("executable") << "" << "" << "/usr/games/supertux2" << "t" << "supertux2";
        QTest::newRow("title") << "" << "" << "" << "Some Game" << "Some Game";
    }
    void texts()
    {
        QFETCH(QString, wmClass);
        QFETCH(QString, instance);
        QFETCH(QString, exe);
        QFETCH(QString, title);
        QFETCH(QString, name);
        ActiveWindow w;
        w.wmClass = wmClass;
        w.wmClassInstance = instance;
        w.executable = exe;
        w.title = title;
        QCOMPARE(applicationName(w), name);
        QCOMPARE(switchNotificationText(3, name), QStringLiteral("P03 \u2014 ") + name);
    }

    // Without a notification service the call goes nowhere and nothing waits.
    void noServiceNoHarm()
    {
        QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(
            QStringLiteral("org.freedesktop.Notifications")));
        sendDesktopNotification(QStringLiteral("P01 \u2014 nobody"));
    }

    // Each automatic switch notifies with the setting on; a choice made by
    // the user does not; with the setting off nothing is sent.
    void automaticSwitchesNotify()
    {
        viewtest::Scratch scratch;
        QVERIFY(scratch.ok);
        QVERIFY(scratch.linkShippedPictures()); // the window's scene is made
        QVERIFY(scratch.write(autoprofile::rulesFileName(), "notify = on\nclass Alpha = 3\nclass Beta = 2\n"));

        QDBusConnection service = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                                QStringLiteral("notification-service"));
        NotificationService notifications;
        QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications,
                                       QDBusConnection::ExportAllSlots));
        QVERIFY(service.registerService(QStringLiteral("org.freedesktop.Notifications")));

        VirtualR7 kb;
        kb.plug();
        setHidBackend(&kb);
        {
            Widget widget;
            widget.checkDevice();
            auto source = std::make_unique<FakeSource>();
            FakeSource *front = source.get();
            AutoProfile autoProfile(&widget, std::move(source));
            autoProfile.start();

            front->bringToFront(1, QStringLiteral("Alpha"), QStringLiteral("/opt/alpha/alpha-bin"));
            QTRY_COMPARE(switches(kb), (QList<int>{3}));
            QTRY_COMPARE(notifications.summaries, (QStringList{QStringLiteral("P03 \u2014 Alpha")}));
            QCOMPARE(notifications.appNames.first(), QCoreApplication::applicationName());

            // The tray's choice: no notification.
            autoProfile.chooseProfile(1);
            QTRY_COMPARE(switches(kb), (QList<int>{3, 1}));

            front->bringToFront(2, QString(), QStringLiteral("/usr/bin/beta"));
            QVERIFY(scratch.write(autoprofile::rulesFileName(), "notify = on\nexe beta = 2\n"));
            autoProfile.reloadRules();
            front->bringToFront(3, QString(), QStringLiteral("/usr/bin/beta"));
            QTRY_COMPARE(switches(kb), (QList<int>{3, 1, 2}));
            QTRY_COMPARE(notifications.summaries.size(), 2);
            QCOMPARE(notifications.summaries.last(), QStringLiteral("P02 \u2014 beta"));

            // Setting off: the switch happens, the notification does not.
            QVERIFY(scratch.write(autoprofile::rulesFileName(), "class Alpha = 3\n"));
            autoProfile.reloadRules();
            front->bringToFront(4, QStringLiteral("Alpha"), QString());
            QTRY_COMPARE(switches(kb), (QList<int>{3, 1, 2, 3}));
            // A later message overtakes nothing on one connection: once it
            // arrived, an earlier notification would have too.
            sendDesktopNotification(QStringLiteral("marker"));
            QTRY_COMPARE(notifications.summaries.size(), 3);
            QCOMPARE(notifications.summaries.last(), QStringLiteral("marker"));

            widget.hid.stopWatch();
            widget.hid.waitForExchange();
        }
        QThreadPool::globalInstance()->waitForDone(20000);
        setHidBackend(nullptr);
        service.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    }
};

QTEST_MAIN(TstNotification)
#include "tst_notification.moc"
