#include "HookCallbacks.h"
#include "RenderPath.h"
#include "SingleInstance.h"
#include "Startup.h"
#include "Ui_Controler.h"
#include "Widget.h"
#include "hooks/Hook_Manager.h"
#include "view/myQQuickView.h"

#ifdef R7_DEMO
#include "device/virtual/VirtualR7.h"
#endif

#include <QApplication>

#include <memory>

int main(int argc, char **argv)
{
    if (onlyPrintsText(argc, argv))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    chooseRenderPath();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("r7config"));
    QCoreApplication::setApplicationVersion(QStringLiteral(R7_VERSION));
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.r7config"));
    processCommandLine();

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

    auto widget = std::make_unique<Widget>();
    widget->checkDevice();
    QObject::connect(&instance, &SingleInstance::activationRequested, widget.get(),
                     [w = widget.get()] { raiseWindow(w); });

    auto hooks = std::make_unique<Hook_Manager>();
    hooks->setup(widget->controller->view->kbLayoutType == 0);
    hooks->setKeyboardCallback(keyboardCallback, widget.get());
    hooks->setMouseCallback(mouseCallback, widget.get());

    widget->showNormal();
    widget->startScene();

    const int result = app.exec();

    hooks.reset();
    widget.reset();
    return result;
}
