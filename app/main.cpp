#include "AutoProfile.h"
#include "HookCallbacks.h"
#include "OwnWindowKeys.h"
#include "RenderPath.h"
#include "SingleInstance.h"
#include "Startup.h"
#include "TrayIcon.h"
#include "Ui_Controler.h"
#include "Widget.h"
#include "hooks/Hook_Manager.h"
#include "view/myQQuickView.h"
#include "app/cli/AppCommands.h"
#include "app/cli/CliCommand.h"
#include "app/cli/CommandMain.h"

#ifdef R7_DEMO
#include "device/virtual/VirtualR7.h"
#endif

#include <QApplication>
#include <QDebug>
#include <QTimer>

#include <cstdio>
#include <memory>

#ifdef R7_DEMO
constexpr bool demoBuild = true;
#else
constexpr bool demoBuild = false;
#endif

int main(int argc, char **argv)
{
    // Read before any application object: help, version, a wrong option and
    // the subcommands need no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLineRequest request = parseCommandLine(arguments);
    switch (request.action) {
    case CommandLineRequest::Help:
    case CommandLineRequest::HelpAll:
        std::fputs(cli::helpText(QStringLiteral("r7config")).toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLineRequest::Version:
        std::fputs(versionText(demoBuild).toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLineRequest::Error:
        std::fprintf(stderr, "r7config: %s (see r7config --help)\n", request.errorText.toLocal8Bit().constData());
        return cli::ExitUsage;
    case CommandLineRequest::Command:
#ifdef R7_DEMO
        return runCommandLine(argc, argv, request.commandWords, &installDemoKeyboard);
#else
        return runCommandLine(argc, argv, request.commandWords, nullptr);
#endif
    case CommandLineRequest::Run:
        break;
    }

    chooseRenderPath();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("r7config"));
    QCoreApplication::setApplicationVersion(QStringLiteral(R7_VERSION));
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.r7config"));

    // Every ./modules/ path of the program resolves against the data folder.
    const datafolder::Choice data = chooseDataFolder();
    if (!data.error.isEmpty()) {
        reportStartupProblem(data.error, true);
        return 1;
    }
    SingleInstance instance(data.workFolder);
    if (!instance.claim())
        return 0; // the running program shows its window instead
    if (!enterDataFolder(data))
        return 1;

#ifdef R7_DEMO
    // The demo build talks to an emulated keyboard instead of the bus.
    installDemoKeyboard();
#endif

    // In the background the scene is made when the window first opens.
    auto widget = std::make_unique<Widget>(nullptr, request.background);
    widget->checkDevice();
    QObject::connect(&instance, &SingleInstance::activationRequested, widget.get(), [w = widget.get()] {
        w->openWindow();
        raiseWindow(w);
    });

    // The keyboard's profile follows the application in front.
    auto autoProfile = std::make_unique<AutoProfile>(widget.get());
    QObject::connect(widget.get(), &Widget::sceneStartedChanged, autoProfile.get(), &AutoProfile::sceneStarted);
    autoProfile->start();

    // Commands of the command line sent by another start run here, through
    // the window's own objects.
    AppCommands commands(widget.get(), autoProfile.get());
    instance.setCommandHandler(commands.handler());

    // The tray, where the desktop has one: from then on closing the window
    // quits only when background mode is off, and Quit is in the tray.
    std::unique_ptr<TrayIcon> tray;
    auto makeTray = [&] {
        tray = std::make_unique<TrayIcon>(widget.get(), autoProfile.get());
        tray->takeOverQuit(app);
    };
    if (TrayIcon::available())
        makeTray();

    auto hooks = std::make_unique<Hook_Manager>();
    // The keys typed into the window count wherever the desktop's capture
    // does not see them; the macro page says what the capture covers.
    auto ownKeys = std::make_unique<OwnWindowKeys>(hooks.get());
    OwnWindowKeys::showScopeIn(hooks.get(), widget->controller->view);
    hooks->setup(widget->controller->view->kbLayoutType == 0);
    hooks->setKeyboardCallback(keyboardCallback, widget.get());
    hooks->setMouseCallback(mouseCallback, widget.get());
    // The desktop's keys and mouse are watched only while the scene is up
    // (macro recording, reactive lighting): hidden in the tray, typing in
    // other programs neither wakes this one nor reaches it.
    if (request.background)
        hooks->uninstall();
    QObject::connect(widget.get(), &Widget::sceneStartedChanged, &app, [w = widget.get(), h = hooks.get()] {
        if (!w->sceneStarted)
            h->uninstall();
        else if (!h->isInstalled())
            h->install();
    });

    if (!request.background) {
        widget->showNormal();
        widget->startScene();
    } else if (!tray) {
        // Started with the desktop, the tray may come up a moment later:
        // wait for it a while, then show the window rather than nothing.
        auto *wait = new QTimer(&app);
        wait->setInterval(250);
        QObject::connect(wait, &QTimer::timeout, &app, [&, wait, tries = 0]() mutable {
            if (TrayIcon::available()) {
                makeTray();
            } else if (++tries < 40) {
                return;
            } else {
                qInfo("r7config: the desktop has no tray; the window opens instead");
                widget->openWindow();
            }
            wait->deleteLater();
        });
        wait->start();
    }

    const int result = app.exec();

    QObject::disconnect(widget.get(), &Widget::sceneStartedChanged, &app, nullptr);
    instance.setCommandHandler(nullptr);
    ownKeys.reset();
    hooks.reset();
    tray.reset();
    autoProfile.reset();
    widget.reset();
    return result;
}
