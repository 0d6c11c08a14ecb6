// The lighting preview's cost: the real program window (on the virtual
// keyboard) with the colour page open, under Xvfb, for each effect type, a
// user picture, the page hidden and the window minimized. Prints the
// process CPU time per wall second (100 % = one core) for both Qt Quick
// render paths: the default (OpenGL, Mesa's software rasteriser here) and
// QT_QUICK_BACKEND=software.
//
// Usage: r7colourbench [seconds per figure, default 5]
// Full brightness and the fastest speed (the costliest setting); the
// reactive effects get ten key presses a second through the same path as
// the input capture. "pictures/s" counts the frames the scene drew.
// Starts its own Xvfb when DISPLAY is not set. Works in a scratch copy of
// the modules/ folder beside the executable, so nothing of the user's
// configuration changes.
#include "app/Startup.h"
#include "app/Ui_Controler.h"
#include "app/Widget.h"
#include "device/virtual/VirtualR7.h"
#include "view/myQQuickView.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <functional>

namespace {

double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        spin(20);
    }
    return true;
}

bool copyTree(const QString &relative, const QString &to)
{
    const QString from = QDir(relative).absolutePath();
    bool ok = true;
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile source(file);
        if (!source.copy(target)) {
            std::fprintf(stderr, "cannot copy %s: %s\n", qPrintable(file), qPrintable(source.errorString()));
            ok = false;
        }
    }
    return ok;
}

// CPU per wall second over `seconds`, in percent of one core.
double measure(int seconds)
{
    QElapsedTimer wall;
    const double cpu0 = cpuSeconds();
    wall.start();
    spin(seconds * 1000);
    return 100.0 * (cpuSeconds() - cpu0) / (wall.nsecsElapsed() / 1e9);
}

int child(int argc, char **argv, int seconds)
{
    QApplication app(argc, argv);
    enterExecutableFolder();
    QTemporaryDir scratch;
    if (!copyTree(QStringLiteral("modules"), scratch.filePath(QStringLiteral("modules")))) {
        std::fprintf(stderr, "cannot copy modules/ beside the executable\n");
        return 1;
    }
    QDir::setCurrent(scratch.path());
    installDemoKeyboard();

    Widget widget;
    widget.checkDevice();
    widget.showNormal();
    widget.startScene();
    myQQuickView *view = widget.controller->view;
    int frames = 0;
    QObject::connect(view->quickWindow(), &QQuickWindow::afterRendering, [&frames] { ++frames; });
    QQuickItem *root = view->rootObject();
    QObject *area = root ? root->findChild<QObject *>(QStringLiteral("fkPage")) : nullptr;
    if (!area || !waitFor([area] { return area->property("visible").toBool(); }, 20000)) {
        std::fprintf(stderr, "the opening never ended\n");
        return 1;
    }
    // The pages are made while the opening plays.
    QQuickItem *page = root->findChild<QQuickItem *>(QStringLiteral("pageColor"));
    QObject *ctrl = page ? page->findChild<QObject *>(QStringLiteral("eftCtrl")) : nullptr;
    if (!ctrl) {
        std::fprintf(stderr, "the scene has no colour page\n");
        return 1;
    }
    // The program on its own: no page shown yet (device polling, sound).
    spin(1000);
    std::printf("  %-25s %6.1f %%\n", "program, no page shown", measure(seconds));
    std::fflush(stdout);

    QMetaObject::invokeMethod(area, "show", Q_ARG(QVariant, QVariant(2)));
    waitFor([page, area] { return page->isVisible() && area->property("contentX").toReal() == 0; }, 10000);
    spin(500);

    auto list = [page](const char *name) { return page->findChild<QObject *>(QLatin1String(name)); };
    // Worst case: full brightness, the fastest speed.
    QMetaObject::invokeMethod(list("brightnessSlider"), "setCurIndex", Q_ARG(QVariant, QVariant(7)));
    QMetaObject::invokeMethod(list("speedSlider"), "setCurIndex", Q_ARG(QVariant, QVariant(7)));
    auto choose = [&](int category, int row) {
        QMetaObject::invokeMethod(list("effect1"), "setCurIndex", Q_ARG(QVariant, QVariant(category)));
        QMetaObject::invokeMethod(list(category == 0 ? "effect2" : "effect3"), "setCurIndex",
                                  Q_ARG(QVariant, QVariant(row)));
        QMetaObject::invokeMethod(ctrl, "play", Q_ARG(QVariant, page->property("effectIndex")));
    };

    // Ten key presses a second for the reactive effects, on the letters.
    QTimer typing;
    int letter = 0;
    QObject::connect(&typing, &QTimer::timeout, [&] {
        const uchar code = uchar(4 + letter++ % 26);
        view->forwardKeyboard(true, code);
        view->forwardKeyboard(false, code);
    });

    static const char *names[12] = {"STATIC", "BREATHING", "WAVE", "INDUCTION DARKEN", "MARQUEE", "RIPPLE",
                                    "INDUCTION BRIGHTEN", "NEON", "MARQUEE COLORFUL", "RAINING",
                                    "MARQUEE CIRCLE", "SPOTLIGHT"};
    double busiest = 0;
    // R7_COLOURBENCH_ONLY=<type + 1> measures that effect alone (profiling).
    const int only = qEnvironmentVariableIntValue("R7_COLOURBENCH_ONLY") - 1;
    for (int type = 0; type < 12; ++type) {
        if (only >= 0 && type != only)
            continue;
        const bool reactive = type == 0x03 || type == 0x05 || type == 0x09;
        choose(1, type);
        if (reactive)
            typing.start(100);
        spin(1000);
        const int frames0 = frames;
        const double p = measure(seconds);
        typing.stop();
        busiest = qMax(busiest, p);
        std::printf("  0x%02X %-20s %6.1f %%  %5.1f pictures/s%s\n", type, names[type], p,
                    double(frames - frames0) / seconds, reactive ? "  (10 presses/s)" : "");
        std::fflush(stdout);
    }

    // A painted picture: a different colour on every key.
    QVariantList picture;
    for (int m = 0; m < 128; ++m)
        picture << 0x10 << (m * 37) % 256 << (m * 91) % 256 << (m * 53) % 256;
    QMetaObject::invokeMethod(ctrl, "setPic", Q_ARG(QVariant, QVariant(1)), Q_ARG(QVariant, QVariant(picture)));
    choose(0, 0);
    spin(1000);
    std::printf("  0x33 %-20s %6.1f %%\n", "USER DEFINE 1", measure(seconds));
    std::fflush(stdout);

    // The colour page slides out (the wave was running before).
    choose(1, 2);
    QMetaObject::invokeMethod(area, "show", Q_ARG(QVariant, QVariant(-1)));
    waitFor([page] { return !page->isVisible(); }, 10000);
    spin(1000);
    std::printf("  %-25s %6.1f %%\n", "page hidden", measure(seconds));
    std::fflush(stdout);

    // Back to the wave, then the window is minimized.
    QMetaObject::invokeMethod(area, "show", Q_ARG(QVariant, QVariant(2)));
    waitFor([page] { return page->isVisible(); }, 10000);
    spin(500);
    widget.showMinimized();
    spin(1000);
    std::printf("  %-25s %6.1f %%\n", "window minimized", measure(seconds));
    std::printf("  %-25s %6.1f %%\n", "busiest effect", busiest);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const int seconds = argc > 1 ? qMax(1, atoi(argv[1])) : 5;
    if (qEnvironmentVariableIsSet("R7_COLOURBENCH_CHILD"))
        return child(argc, argv, seconds);

    QCoreApplication app(argc, argv);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QProcess xvfb;
    if (!env.contains(QStringLiteral("DISPLAY"))) {
        int display = 97;
        while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display))
               || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(display)))
            ++display;
        xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral(":%1").arg(display), QStringLiteral("-screen"),
                                            QStringLiteral("0"), QStringLiteral("1100x700x24"),
                                            QStringLiteral("-noreset")});
        if (!xvfb.waitForStarted()) {
            std::fprintf(stderr, "no DISPLAY and Xvfb does not start\n");
            return 1;
        }
        for (int i = 0; i < 50 && !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)); ++i)
            spin(100);
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(display));
    }
    env.insert(QStringLiteral("R7_COLOURBENCH_CHILD"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    std::printf("Colour page preview: process CPU per wall second (100 %% = one core), %d s per figure\n", seconds);
    int result = 0;
    for (const bool software : {false, true}) {
        QProcessEnvironment childEnv = env;
        if (software)
            childEnv.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        else
            childEnv.remove(QStringLiteral("QT_QUICK_BACKEND"));
        std::printf("%s\n", software ? "QT_QUICK_BACKEND=software:" : "default render path (OpenGL):");
        std::fflush(stdout);
        QProcess run;
        run.setProcessEnvironment(childEnv);
        run.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        run.start(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
        if (!run.waitForFinished(-1) || run.exitCode() != 0)
            result = 1;
    }
    if (xvfb.state() != QProcess::NotRunning) {
        xvfb.terminate();
        xvfb.waitForFinished(3000);
    }
    return result;
}
