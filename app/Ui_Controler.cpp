#include "Ui_Controler.h"

#include "AccessNotice.h"
#include "Widget.h"
#include "view/myQQuickView.h"
#include "app/data/SettingsFile.h"

#include <QMetaObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QWindow>
#include <QQuickWindow>
#include <QSettings>
#include <QTimer>

#ifdef __GLIBC__
#include <malloc.h>
#endif

Ui_Controler::Ui_Controler(QObject *parent)
    : QObject(parent)
{
}

void Ui_Controler::init(Widget *w, bool load)
{
    if (w->objectName().isEmpty())
        w->setObjectName(QStringLiteral("Widget"));
    window = w;
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
    window->setWindowOpacity(1.0);
    window->setAttribute(Qt::WA_TranslucentBackground, true);
    window->setStyleSheet(QStringLiteral("background:transparent;"));

    view = new myQQuickView(window);
    view->setObjectName(QStringLiteral("ui_View"));

    if (load)
        loadScene();
    else
        window->resize(1000, 600); // the scene's size
    QSettings apConfig(screenedIniPath(QStringLiteral("./modules/setting/apConfig.bin")), QSettings::IniFormat);
    window->setWindowTitle(apConfig.value(QStringLiteral("common/name"), QString()).toString());
}

void Ui_Controler::loadScene()
{
    if (m_sceneLoaded || !view || !window)
        return;
    m_sceneLoaded = true;
    // The host objects are published before the scene loads, so that the
    // scene can use them from its first binding on.
    view->publishHostObjects(&window->hid, this);
    view->setSource(QUrl(QStringLiteral("qrc:/modules/qml/main.qml")));
    window->resize(view->size());
}

void Ui_Controler::unloadScene()
{
    if (!m_sceneLoaded || !view)
        return;
    m_sceneLoaded = false;
    view->clearAllMedia(); // the background tune too
    view->setSource(QUrl());
    if (QQuickWindow *scene = view->quickWindow())
        scene->releaseResources();
    if (QQmlEngine *engine = view->engine()) {
        engine->collectGarbage();
        engine->trimComponentCache();
    }
#ifdef __GLIBC__
    // The freed scene goes back to the system, not only to the allocator.
    malloc_trim(0);
#endif
}

void Ui_Controler::onMinimize()
{
    if (window)
        window->close();
}

bool Ui_Controler::startSystemMove()
{
    QWindow *handle = window ? window->windowHandle() : nullptr;
    return handle && handle->startSystemMove();
}

void Ui_Controler::onXChanged(int x)
{
    if (window)
        window->move(window->x() + x, window->y());
}

void Ui_Controler::onYChanged(int y)
{
    if (window)
        window->move(window->x(), window->y() + y);
}

void Ui_Controler::setBusy(int busyTime)
{
    if (!view)
        return;
    if (QObject *root = view->rootObject())
        QMetaObject::invokeMethod(root, "setProtectUI", Qt::DirectConnection,
                                  Q_ARG(QVariant, QVariant(busyTime)));
}

void Ui_Controler::showAccessNotice()
{
    QTimer::singleShot(0, this, [] { ::showAccessNotice(); });
}
