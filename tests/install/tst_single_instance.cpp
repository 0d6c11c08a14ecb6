// One instance per user and data folder: the second claim hands over to the
// first, which raises its window; other folders run side by side; a lock
// left by a dead process does not block a start.
#include "app/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Lock and socket in a private folder, away from a real program.
        QVERIFY(runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    }

    void secondClaimRaisesTheFirstWindow()
    {
        QWidget window;
        window.resize(200, 100);
        window.showMinimized();

        SingleInstance first(QStringLiteral("/data/a"));
        QVERIFY(first.claim());
        QObject::connect(&first, &SingleInstance::activationRequested, &window, [&] { raiseWindow(&window); });
        QSignalSpy asked(&first, &SingleInstance::activationRequested);

        SingleInstance second(QStringLiteral("/data/a"));
        QVERIFY(!second.claim());
        QTRY_COMPARE(asked.count(), 1);
        QVERIFY(!window.isMinimized());
        QVERIFY(window.isVisible());
    }

    void otherDataFoldersRunSideBySide()
    {
        SingleInstance a(QStringLiteral("/data/a"));
        SingleInstance b(QStringLiteral("/data/b"));
        QVERIFY(a.claim());
        QVERIFY(b.claim());
        QVERIFY(a.basePath() != b.basePath());
        QVERIFY(a.basePath().startsWith(runtime.path() + QLatin1Char('/')));
    }

    void releasedWhenTheFirstEnds()
    {
        {
            SingleInstance first(QStringLiteral("/data/a"));
            QVERIFY(first.claim());
        }
        SingleInstance next(QStringLiteral("/data/a"));
        QVERIFY(next.claim());
    }

    void lockOfADeadProcessIsTakenOver()
    {
        SingleInstance probe(QStringLiteral("/data/a"));
        // A lock file naming a process that no longer exists, and its socket.
        QFile lock(probe.basePath() + QStringLiteral(".lock"));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(0x3ffffffe) + "\nr7config\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        lock.close();
        QFile socket(probe.basePath() + QStringLiteral(".sock"));
        QVERIFY(socket.open(QIODevice::WriteOnly));
        socket.close();

        SingleInstance start(QStringLiteral("/data/a"));
        QVERIFY(start.claim());
        SingleInstance second(QStringLiteral("/data/a"));
        QSignalSpy asked(&start, &SingleInstance::activationRequested);
        QVERIFY(!second.claim());
        QTRY_COMPARE(asked.count(), 1);
    }

private:
    QTemporaryDir runtime;
};

QTEST_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
