// Where device-change notices come from: the watch on a folder of device
// nodes (on a temporary folder standing in for /dev) and the order in which
// the monitor tries its sources.
#include "app/DeviceMonitor.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <poll.h>
#include <unistd.h>

namespace {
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

// A source that could not open its descriptor.
class ClosedSource : public DeviceMonitor::Source
{
public:
    int fd() const override { return -1; }
    bool drain() override { return false; }
};

bool readable(int fd)
{
    struct pollfd p = {fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

bool createFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
}
} // namespace

class TestDeviceMonitor : public QObject
{
    Q_OBJECT
private slots:
    // Each change to the folder, then one drain: only hidraw names count.
    void nodeWatchReportsHidrawNamesOnly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("concerned");
        QTest::newRow("hidraw7") << "hidraw7" << true;
        QTest::newRow("hidraw0") << "hidraw0" << true;
        QTest::newRow("hidraw123") << "hidraw123" << true;
        QTest::newRow("tty5") << "tty5" << false;
        QTest::newRow("hidden") << "hidden" << false;
        QTest::newRow("hidra") << "hidra" << false;
        QTest::newRow("xhidraw1") << "xhidraw1" << false;
        QTest::newRow("usbmon0") << "usbmon0" << false;
    }
    void nodeWatchReportsHidrawNamesOnly()
    {
        QFETCH(QString, name);
        QFETCH(bool, concerned);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(name);
        QVERIFY(createFile(dir.filePath(QStringLiteral("null")))); // before the watch: not a notice
        std::unique_ptr<DeviceMonitor::Source> source = DeviceMonitor::hidrawNodeSource(QFile::encodeName(dir.path()));
        QVERIFY(source);
        QVERIFY(source->fd() >= 0);
        QVERIFY(!source->drain());

        QVERIFY(createFile(path)); // created
        QCOMPARE(source->drain(), concerned);
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup)); // becomes openable
        QCOMPARE(source->drain(), concerned);
        const QString renamed = dir.filePath(QStringLiteral("moved"));
        QVERIFY(QFile::rename(path, renamed)); // gone under its name
        QCOMPARE(source->drain(), concerned);
        QVERIFY(QFile::rename(renamed, path)); // back
        QCOMPARE(source->drain(), concerned);
        QVERIFY(QFile::remove(path)); // removed
        QCOMPARE(source->drain(), concerned);
        // Reading and writing nodes (the program's own exchanges, every
        // program's /dev/null) does not even wake the watch.
        QVERIFY(createFile(path));
        source->drain();
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QCOMPARE(f.write("\x01\x02", 2), qint64(2));
            QVERIFY(f.seek(0));
            QCOMPARE(f.read(2), QByteArray("\x01\x02", 2));
        }
        QVERIFY(!readable(source->fd()));
        QVERIFY(!source->ended());
    }

    // One drain takes everything pending, however much that is, and says
    // once whether a hidraw node was among it.
    void nodeWatchDrainTakesEveryPendingEvent()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        std::unique_ptr<DeviceMonitor::Source> source = DeviceMonitor::hidrawNodeSource(QFile::encodeName(dir.path()));
        QVERIFY(source);

        // Far more events than one read returns (each carries its name).
        const QString longName = QString(200, QLatin1Char('n'));
        for (int i = 0; i < 100; ++i)
            QVERIFY(createFile(dir.filePath(longName + QString::number(i))));
        QVERIFY(createFile(dir.filePath(QStringLiteral("hidraw7")))); // last, behind the rest
        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("hidraw7"))));
        QVERIFY(readable(source->fd()));
        QVERIFY(source->drain());
        QVERIFY(!readable(source->fd()));
        QVERIFY(!source->drain());

        // Unrelated names only: taken too, and no notice.
        for (int i = 0; i < 100; ++i)
            QVERIFY(QFile::remove(dir.filePath(longName + QString::number(i))));
        QVERIFY(!source->drain());
        QVERIFY(!readable(source->fd()));
    }

    void nodeWatchNeedsAFolder()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(!DeviceMonitor::hidrawNodeSource(QFile::encodeName(dir.filePath(QStringLiteral("absent")))));
        QVERIFY(createFile(dir.filePath(QStringLiteral("file"))));
        QVERIFY(!DeviceMonitor::hidrawNodeSource(QFile::encodeName(dir.filePath(QStringLiteral("file")))));
    }

    // The monitor on the watch: a hidraw node appearing is one change; an
    // unrelated node is none.
    void monitorOnNodeWatchReportsHidrawChanges()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        DeviceMonitor monitor(DeviceMonitor::hidrawNodeSource(QFile::encodeName(dir.path())), [] { return QByteArray(); });
        QVERIFY(monitor.isActive());
        QVERIFY(!monitor.isPolling());
        QSignalSpy changes(&monitor, &DeviceMonitor::deviceChanged);
        const int fd = monitor.currentSource()->fd();

        QVERIFY(createFile(dir.filePath(QStringLiteral("tty5"))));
        QTRY_VERIFY(!readable(fd)); // the monitor took it
        QCOMPARE(changes.count(), 0);

        QVERIFY(createFile(dir.filePath(QStringLiteral("hidraw7"))));
        QVERIFY(createFile(dir.filePath(QStringLiteral("hidraw8"))));
        QTRY_VERIFY(!readable(fd));
        QCOMPARE(changes.count(), 1); // both pending at one wake-up: one notice

        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("hidraw7"))));
        QTRY_COMPARE(changes.count(), 2);
    }

    // The watched folder removed: the watch says so once and the monitor
    // falls back to looking at the bus rather than staying deaf.
    void monitorPollsWhenTheWatchedFolderGoes()
    {
        QTemporaryDir parent;
        QVERIFY(parent.isValid());
        const QString folder = parent.filePath(QStringLiteral("dev"));
        QVERIFY(QDir().mkdir(folder));
        DeviceMonitor monitor(DeviceMonitor::hidrawNodeSource(QFile::encodeName(folder)), [] { return QByteArray(); });
        QVERIFY(monitor.isActive());
        QSignalSpy changes(&monitor, &DeviceMonitor::deviceChanged);
        QTest::ignoreMessage(QtDebugMsg, "No device monitor: looking for keyboards every 2 s");
        QVERIFY(QDir(folder).removeRecursively());
        QTRY_VERIFY(monitor.isPolling());
        QVERIFY(!monitor.isActive());
        QVERIFY(!monitor.currentSource());
        QCOMPARE(changes.count(), 1);
    }

    // Sources are tried in order; the first with a descriptor is used and the
    // later ones are not even made; none at all means polling.
    void monitorTakesTheFirstAvailableSource_data()
    {
        QTest::addColumn<QString>("available"); // per candidate: P pipe, C closed, N null
        QTest::addColumn<int>("chosen"); // -1: polling
        QTest::addColumn<int>("made"); // how many candidates were made
        QTest::newRow("udev") << "PP" << 0 << 1;
        QTest::newRow("no udev: node watch") << "NP" << 1 << 2;
        QTest::newRow("udev without descriptor: node watch") << "CP" << 1 << 2;
        QTest::newRow("neither: polling") << "NN" << -1 << 2;
        QTest::newRow("node watch fails too: polling") << "NC" << -1 << 2;
        QTest::newRow("no candidates: polling") << "" << -1 << 0;
    }
    void monitorTakesTheFirstAvailableSource()
    {
        QFETCH(QString, available);
        QFETCH(int, chosen);
        QFETCH(int, made);
        std::vector<const DeviceMonitor::Source *> sources(available.size(), nullptr);
        int calls = 0;
        std::vector<DeviceMonitor::SourceFactory> candidates;
        for (int i = 0; i < available.size(); ++i) {
            const QChar kind = available.at(i);
            candidates.push_back([&, i, kind]() -> std::unique_ptr<DeviceMonitor::Source> {
                ++calls;
                std::unique_ptr<DeviceMonitor::Source> s;
                if (kind == QLatin1Char('P'))
                    s = std::make_unique<PipeSource>();
                else if (kind == QLatin1Char('C'))
                    s = std::make_unique<ClosedSource>();
                sources[i] = s.get();
                return s;
            });
        }
        if (chosen < 0)
            QTest::ignoreMessage(QtDebugMsg, "No device monitor: looking for keyboards every 2 s");
        DeviceMonitor monitor(candidates, [] { return QByteArray(); });
        QCOMPARE(calls, made);
        QCOMPARE(monitor.isPolling(), chosen < 0);
        QCOMPARE(monitor.isActive(), chosen >= 0);
        QCOMPARE(monitor.currentSource(), chosen < 0 ? nullptr : sources[chosen]);
        if (chosen >= 0) {
            // Its notices reach the monitor's signal.
            QSignalSpy changes(&monitor, &DeviceMonitor::deviceChanged);
            const int writeEnd = static_cast<const PipeSource *>(sources[chosen])->fds[1];
            QCOMPARE(::write(writeEnd, "x", 1), ssize_t(1));
            QTRY_COMPARE(changes.count(), 1);
        }
    }
};

QTEST_GUILESS_MAIN(TestDeviceMonitor)
#include "tst_device_monitor.moc"
