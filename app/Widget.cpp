#include "Widget.h"

#include "AccessNotice.h"
#include "DeviceMonitor.h"
#include "UserEvent.h"
#include "Ui_Controler.h"
#include "view/myQQuickView.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

Widget::Widget(QWidget *parent, bool deferScene)
    : QWidget(parent)
{
    hid.owner = this;
    controller = new Ui_Controler();
    controller->init(this, !deferScene);
    controller->view->hid = &hid;

    checkTimer.setInterval(2048);
    checkTimer.setSingleShot(true);
    checkTimer.setTimerType(Qt::PreciseTimer);
    connect(&checkTimer, &QTimer::timeout, this, &Widget::checkDevice);

    // On Linux the udev monitor stands in for the system's device-change
    // broadcast; on Windows nativeEvent receives it.
    monitor = new DeviceMonitor(this);
    connect(monitor, &DeviceMonitor::deviceChanged, this, &Widget::deviceChangeNotified);
}

Widget::~Widget()
{
    hid.stopWatch();
    // A write exchange may still run on a worker; it uses hid's buffers.
    hid.waitForExchange();
    if (controller && controller->view)
        controller->view->hid = nullptr;
    delete controller;
    controller = nullptr;
}

void Widget::checkDevice()
{
    hid.scanDevices(readDeviceTable(QStringLiteral(":/DevInfo.ini")));
    hid.swichCurDevice(hid.curDevice);
    // The view finds out whether the keyboard is there and may be opened.
    bool noAccess = false;
    if (controller && controller->view) {
        controller->view->syncFW();
        noAccess = controller->view->keyboardState() == keyboardstate::NoAccess;
    }
    // Found but not ours to open: say how to get access, once per start,
    // once the event loop runs (the window is up by then). The scene's
    // keyboard state leads back to the same notice.
    if (!accessNoticeShown && noAccess) {
        accessNoticeShown = true;
        QTimer::singleShot(0, this, [] { showAccessNotice(); });
    }
    emit deviceChecked();
}

void Widget::deviceChangeNotified()
{
    checkTimer.start();
}

void Widget::startScene()
{
    if (sceneStarted)
        return;
    sceneStarted = true;
    controller->loadScene();
    controller->setBusy(1);
    controller->view->initUI();
    QCoreApplication::postEvent(this, new UserEvent(UserEvent::StartUpCode));
    emit sceneStartedChanged();
}

void Widget::openWindow()
{
    if (isMinimized())
        showNormal();
    else
        show();
    startScene();
}

void Widget::hideToTray()
{
    hide();
    if (!sceneStarted)
        return;
    sceneStarted = false;
    controller->unloadScene();
    emit sceneStartedChanged();
}

void Widget::closeEvent(QCloseEvent *e)
{
    if (hideOnClose && hideOnClose()) {
        e->ignore();
        hideToTray();
        return;
    }
    QWidget::closeEvent(e);
    emit closed();
}

void Widget::customEvent(QEvent *e)
{
    if (e->type() != QEvent::User)
        return;
    if (static_cast<UserEvent *>(e)->code != UserEvent::StartUpCode)
        return;
    controller->setBusy(0);
    controller->view->runUI();
}

bool Widget::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
#ifdef Q_OS_WIN
    if (eventType == "windows_generic_MSG") {
        const MSG *msg = static_cast<const MSG *>(message);
        if (msg->message == WM_DEVICECHANGE)
            deviceChangeNotified();
    }
#endif
    return QWidget::nativeEvent(eventType, message, result);
}
