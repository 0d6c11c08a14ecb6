// One instance per user and data folder: the second claim hands over to the
// first, which raises its window; other folders run side by side; a lock
// left by a dead process does not block a start.
#include "app/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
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

    // What reaches the running program's socket is read line by line, every
    // line of a write and nothing more than a line's worth held: a line other
    // than "raise" before a request does not swallow it, and a peer that sends
    // without end is cut off instead of being buffered without bound.
    void socketMessagesAreReadLineByLine()
    {
        SingleInstance first(QStringLiteral("/data/a"));
        QVERIFY(first.claim());
        QSignalSpy asked(&first, &SingleInstance::activationRequested);

        QLocalSocket talker;
        talker.connectToServer(first.basePath() + QStringLiteral(".sock"));
        QVERIFY(talker.waitForConnected(5000));
        talker.write("hello\nraise\n");
        QVERIFY(talker.waitForBytesWritten(5000));
        QTRY_COMPARE(asked.count(), 1);

        QTest::ignoreMessage(QtWarningMsg, "r7config: refused a malformed request from another start");
        QLocalSocket flooder;
        flooder.connectToServer(first.basePath() + QStringLiteral(".sock"));
        QVERIFY(flooder.waitForConnected(5000));
        const QByteArray chunk(4096, 'x');
        for (int i = 0; i < 64 && flooder.state() == QLocalSocket::ConnectedState; ++i) {
            flooder.write(chunk);
            flooder.flush();
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE(flooder.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(asked.count(), 1);
    }

    // The activation token of a second start (Wayland) reaches the running
    // program and is in place while it raises its window, where Qt's Wayland
    // plugin takes it; afterwards it is gone again. A raise without a token
    // leaves the variable as it was.
    void activationTokenIsInPlaceForTheRaise()
    {
        SingleInstance first(QStringLiteral("/data/a"));
        QVERIFY(first.claim());
        QByteArrayList seen;
        connect(&first, &SingleInstance::activationRequested, this,
                [&] { seen << (qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN") ? qgetenv("XDG_ACTIVATION_TOKEN") : "-"); });

        qputenv("XDG_ACTIVATION_TOKEN", "sway/token-1");
        SingleInstance second(QStringLiteral("/data/a"));
        QVERIFY(!second.claim());
        qunsetenv("XDG_ACTIVATION_TOKEN"); // from here this process is the first program only
        QTRY_COMPARE(seen, QByteArrayList{"sway/token-1"});
        QVERIFY(!qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"));

        qputenv("XDG_ACTIVATION_TOKEN", "own");
        QLocalSocket older;
        older.connectToServer(first.basePath() + QStringLiteral(".sock"));
        QVERIFY(older.waitForConnected(5000));
        older.write("raise\nraise t-2\n");
        QVERIFY(older.waitForBytesWritten(5000));
        QTRY_COMPARE(seen, (QByteArrayList{"sway/token-1", "own", "t-2"}));
        QCOMPARE(qgetenv("XDG_ACTIVATION_TOKEN"), QByteArray("own"));
        qunsetenv("XDG_ACTIVATION_TOKEN");
    }

private:
    QTemporaryDir runtime;
};

QTEST_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
