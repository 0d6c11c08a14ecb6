// The demo program started from a shell with a subcommand or an option, as
// a script would: no display, exit codes, stdout and stderr. It runs on its
// virtual keyboard in the data folder beside it and is only asked what does
// not change that folder. R7_CLI_PROGRAM names another executable to check.
#include "app/SingleInstance.h"

#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run
{
    int exitCode = -1;
    QByteArray out, err;
};

QString program()
{
    const QString other = qEnvironmentVariable("R7_CLI_PROGRAM");
    return other.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/r7config-demo") : other;
}

// Without any display and with a private runtime folder.
Run run(const QStringList &args, const QString &runtimeDir)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    p.setProcessEnvironment(env);
    p.start(program(), args);
    Run r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

} // namespace

class TstCliProcess : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(QFileInfo(program()).isExecutable(), qPrintable(program())); }

    void exitCodes_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        // An unknown option is said as such, without a display.
        QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << "" << "Unknown option 'bogus'";
        QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2 << "" << "unknown command \"frobnicate\"";
        QTest::newRow("out of range") << QStringList{"profile", "6"} << 2 << "" << "there is no profile 6";
        QTest::newRow("bad lighting") << QStringList{"lighting", "wave", "--speed", "9"} << 2 << "" << "speed is 1";
        // The demo build says what it is.
        QTest::newRow("version") << QStringList{"--version"} << 0 << "demo build: talks to a virtual R7 keyboard" << "";
        QTest::newRow("help") << QStringList{"--help"} << 0 << "apply N" << "";
        QTest::newRow("status") << QStringList{"status"} << 0 << "keyboard: present\naccess: yes\nfirmware: 01.0A"
                                << "";
        QTest::newRow("profile json") << QStringList{"profile", "--json"} << 0 << "{\"profile\":1}" << "";
    }
    void exitCodes()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QTemporaryDir runtime;
        const Run r = run(args, runtime.path());
        QVERIFY2(!r.err.contains("platform plugin") && !r.err.contains("display"), r.err);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.out.contains(out.toUtf8()), r.out);
        QVERIFY2(r.err.contains(err.toUtf8()), r.err);
    }

    // While another command (or a starting program) uses the keyboard and
    // the files, a command is refused with exit code 1.
    void busyWhileAnotherRuns()
    {
        QTemporaryDir runtime;
        const QString folder = QFileInfo(program()).absolutePath();
        QLockFile held(SingleInstance::basePathFor(folder, runtime.path()) + QStringLiteral(".lock"));
        QVERIFY(held.tryLock(0));
        const Run r = run({"status"}, runtime.path());
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("another r7config command is still running"), r.err);
        held.unlock();
        QCOMPARE(run({"status"}, runtime.path()).exitCode, 0);
    }

    // With the program running, a command is sent to it and runs there (a
    // command of its own would find the program's lock and be refused): the
    // answer, the exit code and the keyboard's state come from the program.
    // A copy of the demo with a data folder of its own, as this changes it.
    void commandsRunInTheRunningProgram()
    {
        QTemporaryDir dir, runtime;
        const QString copy = dir.filePath(QStringLiteral("r7config-demo"));
        QVERIFY(QFile::copy(program(), copy));
        QVERIFY(QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ExeOwner));
        QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"),
                                   QFileInfo(program()).absolutePath() + QStringLiteral("/modules"), dir.path()}),
                 0);
        QProcess running;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        running.setProcessEnvironment(env);
        running.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        running.start(copy, {});
        QVERIFY(running.waitForStarted());
        const QString socket = SingleInstance::basePathFor(dir.path(), runtime.path()) + QStringLiteral(".sock");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), 20000);

        const auto ask = [&](const QStringList &args) {
            QProcess p;
            QProcessEnvironment e = env;
            e.remove(QStringLiteral("QT_QPA_PLATFORM"));
            p.setProcessEnvironment(e);
            p.start(copy, args);
            Run r;
            if (p.waitForFinished(60000))
                r.exitCode = p.exitCode();
            r.out = p.readAllStandardOutput();
            r.err = p.readAllStandardError();
            return r;
        };
        Run r = ask({"profile", "3"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QByteArray());
        r = ask({"profile", "--json"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains("{\"profile\":3}"), r.out);
        r = ask({"profile", "9"});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains("there is no profile 9"), r.err);
        r = ask({"status"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains("keyboard: present"), r.out);

        running.terminate();
        if (!running.waitForFinished(10000))
            running.kill();
    }
};

QTEST_GUILESS_MAIN(TstCliProcess)
#include "tst_cli_process.moc"
