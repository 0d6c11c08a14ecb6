// r7clibench: wall time of the subcommands `status` and `profile N` against
// the virtual keyboard of r7config-demo, from exec to exit, as a shell runs
// them:
//   - with no program running (the command opens the keyboard itself,
//     without a display, QML or sound), target 100 ms;
//   - sent to a running program (the demo started on the offscreen
//     platform), target 50 ms; "n/a" while the program takes no commands.
// The demo and a copy of its data folder run in a private folder, so the
// build's own profiles stay as they are. Run it from anywhere; it finds
// r7config-demo beside itself. -n N sets the runs per figure (default 21).
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

struct Result
{
    int exitCode = -1;
    QByteArray err;
    qint64 ns = 0;
};

Result runOnce(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    p.waitForFinished(30000);
    Result r;
    r.ns = t.nsecsElapsed();
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.err = p.readAllStandardError();
    return r;
}

// Median in ms of `runs` runs; -1 when a run failed (its message printed).
double medianMs(const QString &program, const QStringList &args, const QProcessEnvironment &env, int runs)
{
    QList<qint64> times;
    for (int i = 0; i < runs; ++i) {
        const Result r = runOnce(program, args, env);
        if (r.exitCode != 0) {
            std::fprintf(stderr, "  %s: exit %d: %s", qPrintable(args.join(QLatin1Char(' '))), r.exitCode,
                         r.err.constData());
            return -1;
        }
        times << r.ns;
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2) / 1e6;
}

bool copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    bool ok = true;
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).absolutePath());
        ok = QFile::copy(file, target) && ok;
    }
    return ok;
}

void line(const char *what, double ms, double target)
{
    if (ms < 0)
        std::printf("  %-28s n/a\n", what);
    else
        std::printf("  %-28s %7.1f ms   (target %.0f ms: %s)\n", what, ms, target, ms <= target ? "met" : "MISSED");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int runs = 21;
    const QStringList args = app.arguments();
    const int n = int(args.indexOf(QStringLiteral("-n")));
    if (n > 0 && n + 1 < args.size())
        runs = std::max(1, args.at(n + 1).toInt());

    const QString bin = QCoreApplication::applicationDirPath();
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("r7config-demo"));
    if (!QFile::copy(bin + QStringLiteral("/r7config-demo"), program)
        || !copyTree(bin + QStringLiteral("/modules"), dir.filePath(QStringLiteral("modules")))) {
        std::fprintf(stderr, "r7clibench: cannot copy r7config-demo and modules/ from %s\n", qPrintable(bin));
        return 1;
    }
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    QTemporaryDir runtime;
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());

    std::printf("r7clibench: r7config-demo, median of %d runs, exec to exit\n", runs);
    std::printf("No program running:\n");
    // One run first, so that every measured run finds the files in the cache.
    runOnce(program, {QStringLiteral("status")}, env);
    line("status", medianMs(program, {QStringLiteral("status")}, env, runs), 100);
    line("profile 2", medianMs(program, {QStringLiteral("profile"), QStringLiteral("2")}, env, runs), 100);

    std::printf("Sent to the running program:\n");
    QProcess instance;
    QProcessEnvironment instanceEnv = env;
    instanceEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    instance.setProcessEnvironment(instanceEnv);
    instance.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    instance.setStandardOutputFile(QProcess::nullDevice());
    instance.start(program, QStringList());
    instance.waitForStarted(10000);
    // A command run meanwhile would hold the keyboard while the program
    // starts, and the program would give way: let it take its place first.
    QThread::msleep(3000);
    // Up once a command gets an answer other than "still starting".
    bool answering = false;
    QElapsedTimer wait;
    wait.start();
    while (instance.state() == QProcess::Running && wait.elapsed() < 15000) {
        const Result r = runOnce(program, {QStringLiteral("status")}, env);
        if (r.exitCode == 0) {
            answering = true;
            break;
        }
        QThread::msleep(200);
    }
    if (!answering) {
        std::printf("  (the running program takes no commands in this build)\n");
        line("status", -1, 50);
        line("profile 2", -1, 50);
    } else {
        line("status", medianMs(program, {QStringLiteral("status")}, env, runs), 50);
        line("profile 2", medianMs(program, {QStringLiteral("profile"), QStringLiteral("2")}, env, runs), 50);
    }
    instance.terminate();
    if (!instance.waitForFinished(5000)) {
        instance.kill();
        instance.waitForFinished();
    }
    return 0;
}
