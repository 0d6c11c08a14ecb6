// The installed program: `cmake --install` into a temporary prefix, which
// is then made read-only; the program runs from there with a temporary HOME
// on the offscreen platform.
//
// Read-only by permission bits means nothing to root (CI runs as root), so
// the prefix is also fingerprinted (every path, mode, size and content)
// before and after: the program must never write there, whoever runs it.
#include "view/myQQuickView.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QLocalSocket>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

QStringList files(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

QByteArray fingerprint(const QString &root)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << it.next();
    entries.sort();
    for (const QString &e : std::as_const(entries)) {
        const QFileInfo info(e);
        hash.addData(e.toUtf8());
        hash.addData(QByteArray::number(int(info.permissions())));
        if (info.isFile())
            hash.addData(readAll(e));
    }
    return hash.result().toHex();
}

void makeReadOnly(const QString &root)
{
    const QFileDevice::Permissions write = QFileDevice::WriteOwner | QFileDevice::WriteUser
                                           | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QStringList entries{root};
    while (it.hasNext())
        entries << it.next();
    for (const QString &e : std::as_const(entries))
        QFile::setPermissions(e, QFileInfo(e).permissions() & ~write);
}

// A settings value as a new process reads it: from a fresh object on a copy.
QVariant readBack(const QString &file, const QString &key)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copy.ini"));
    QFile::copy(file, copy);
    QSettings settings(copy, QSettings::IniFormat);
    return settings.value(key);
}

} // namespace

class TestInstalled : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        const QString build = qEnvironmentVariable("R7_BUILD_DIR");
        QVERIFY2(!build.isEmpty(), "R7_BUILD_DIR names the build folder");
        QVERIFY(root.isValid());
        prefix = root.filePath(QStringLiteral("usr"));
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(qEnvironmentVariable("R7_CMAKE", QStringLiteral("cmake")),
                      {QStringLiteral("--install"), build, QStringLiteral("--prefix"), prefix});
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitCode() == 0, install.readAll().constData());

        program = prefix + QStringLiteral("/bin/r7config");
        shipped = prefix + QStringLiteral("/share/r7config/modules");
        userFolder = root.filePath(QStringLiteral("home/.local/share/r7config"));
        QVERIFY(QFileInfo(program).isExecutable());
        QVERIFY(QFileInfo::exists(shipped + QStringLiteral("/setting/HWDef.bin")));
        QVERIFY(QFileInfo::exists(shipped + QStringLiteral("/img/skin1/background.png")));
        // The pictures for scaled screens ship beside them.
        QVERIFY(QFileInfo::exists(shipped + QStringLiteral("/img/skin1/background@2x.png")));
        QVERIFY(QFileInfo::exists(shipped + QStringLiteral("/img/skin2/model_kb/k1-0@2x.png")));

        makeReadOnly(prefix);
        before = fingerprint(prefix);
    }

    void cleanupTestCase()
    {
        // Let the temporary folder go.
        QDirIterator it(prefix, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        QFile::setPermissions(prefix, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        while (it.hasNext())
            QFile::setPermissions(it.next(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void helpAndVersion()
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(program, {QStringLiteral("--version")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(p.readAllStandardOutput().trimmed(), QByteArray("r7config " R7_VERSION));

        p.start(program, {QStringLiteral("--help")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        const QByteArray help = p.readAllStandardOutput();
        QVERIFY2(help.contains("--version") && help.contains("r7config"), help.constData());
        QVERIFY(!QFileInfo::exists(userFolder));
    }

    // The first start copies the shipped data; a second start while it runs
    // ends at once and the first one shows its window.
    void firstStartCopiesShippedData()
    {
        runOnceWithSecondStart();
        QStringList expected = files(shipped);
        expected << QStringLiteral(".r7config-version");
        expected.sort();
        QCOMPARE(files(userFolder + QStringLiteral("/modules")), expected);
        for (const QString &rel : files(shipped))
            QVERIFY2(readAll(userFolder + QStringLiteral("/modules/") + rel) == readAll(shipped + QLatin1Char('/') + rel),
                     qPrintable(rel));
        QCOMPARE(readAll(userFolder + QStringLiteral("/modules/.r7config-version")), QByteArray(R7_VERSION));
        QCOMPARE(fingerprint(prefix), before);
    }

    // The user changes the configuration and a profile through the view's
    // own slots; then the installed version "changes": the next start
    // refreshes the definitions and keeps those changes.
    void versionChangeRefreshesDefinitionsAndKeepsChanges()
    {
        const QString modules = userFolder + QStringLiteral("/modules");
        QVERIFY(QFileInfo::exists(modules));
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(userFolder));
        QVariantList config;
        {
            myQQuickView view;
            config = view.loadApConfig();
            QVERIFY(config.size() > 2);
            config[1] = 2; // skin 2
            view.saveApConfig(config);
            view.ui_08H_SetLEDType(3, 2, 1, 0, 4, 0, 0); // writes the current profile
        }
        QDir::setCurrent(previous);
        const QVariant profileLed = readBack(modules + QStringLiteral("/setting/p1.bin"), QStringLiteral("color/ledType"));
        QCOMPARE(profileLed.toStringList(), QStringList({"3", "2", "1", "0", "4", "0", "0"}));
        QVERIFY(writeFile(modules + QStringLiteral("/macro/mine.bin"), "[macro]\n"));

        // What the previous version shipped.
        QVERIFY(writeFile(modules + QStringLiteral("/.r7config-version"), "0.0.old"));
        QVERIFY(writeFile(modules + QStringLiteral("/setting/HWDef.bin"), "[common]\nmaxProfile=1\n"));
        QVERIFY(writeFile(modules + QStringLiteral("/img/skin1/background.png"), "old"));
        const QString language = files(shipped + QStringLiteral("/i18n")).value(0);
        QVERIFY(!language.isEmpty());
        QVERIFY(writeFile(modules + QStringLiteral("/i18n/") + language, "old"));
        QVERIFY(QFile::remove(modules + QStringLiteral("/media/01.wav")));

        runOnceWithSecondStart();

        for (const QString &rel : {QStringLiteral("setting/HWDef.bin"), QStringLiteral("img/skin1/background.png"),
                                   QStringLiteral("i18n/") + language, QStringLiteral("media/01.wav")})
            QVERIFY2(readAll(modules + QLatin1Char('/') + rel) == readAll(shipped + QLatin1Char('/') + rel), qPrintable(rel));
        QCOMPARE(readAll(modules + QStringLiteral("/.r7config-version")), QByteArray(R7_VERSION));
        QCOMPARE(readBack(modules + QStringLiteral("/setting/apConfig.bin"), QStringLiteral("common/1")).toString(),
                 QStringLiteral("2"));
        QCOMPARE(readBack(modules + QStringLiteral("/setting/p1.bin"), QStringLiteral("color/ledType")), profileLed);
        QCOMPARE(readAll(modules + QStringLiteral("/macro/mine.bin")), QByteArray("[macro]\n"));
        QCOMPARE(fingerprint(prefix), before);
    }

    // No place for the data: a clear message, a failed exit, nothing written.
    void noDataFolderIsReported()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath(QStringLiteral("file")), "x"));
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("file/data")));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program, {});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
        const QByteArray err = p.readAllStandardError();
        QVERIFY2(err.contains("r7config: Could not create the data folder"), err.constData());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"file"});
        QCOMPARE(fingerprint(prefix), before);
    }

private:
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("run")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        env.remove(QStringLiteral("XDG_CACHE_HOME"));
        return env;
    }

    bool answers() const
    {
        const QStringList sockets =
            QDir(root.filePath(QStringLiteral("run"))).entryList({QStringLiteral("r7config-*.sock")}, QDir::System);
        if (sockets.isEmpty())
            return false;
        QLocalSocket socket;
        socket.connectToServer(root.filePath(QStringLiteral("run/")) + sockets.first());
        return socket.waitForConnected(200);
    }

    // Starts the program, then a second one: the second must end by itself
    // (successfully, while the first runs), and the first must report that
    // it shows its window, which it does from its event loop, so it has then
    // started completely. Then the first one is ended.
    void runOnceWithSecondStart()
    {
        QDir().mkpath(root.filePath(QStringLiteral("home")));
        QDir().mkpath(root.filePath(QStringLiteral("run")));
        QFile::setPermissions(root.filePath(QStringLiteral("run")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcess first;
        first.setProcessEnvironment(environment());
        first.setProcessChannelMode(QProcess::MergedChannels);
        first.start(program, {});
        QVERIFY(first.waitForStarted());
        // The second start begins once the first one holds the instance and
        // answers on its socket (a socket file left by the previous, ended
        // run answers nothing).
        QTRY_VERIFY_WITH_TIMEOUT(answers() || first.state() != QProcess::Running, 60000);
        QCOMPARE(first.state(), QProcess::Running);

        QProcess second;
        second.setProcessEnvironment(environment());
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.start(program, {});
        if (!second.waitForFinished(60000)) {
            second.kill();
            second.waitForFinished();
            QFAIL(qPrintable("the second start did not end by itself:\n" + second.readAll()));
        }
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);

        QByteArray log;
        QElapsedTimer waited;
        waited.start();
        while (!log.contains("Another start: showing the window") && first.state() == QProcess::Running
               && waited.elapsed() < 120000) {
            first.waitForReadyRead(500);
            log += first.readAll();
        }
        QVERIFY2(log.contains("Another start: showing the window"), log.constData());
        QVERIFY2(!log.contains("ReferenceError") && !log.contains("TypeError"), log.constData());
        first.terminate();
        QVERIFY(first.waitForFinished(30000));
    }

    QTemporaryDir root;
    QString prefix, program, shipped, userFolder;
    QByteArray before;
};

QTEST_MAIN(TestInstalled)
#include "tst_installed.moc"
