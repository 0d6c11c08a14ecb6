#include "Ui_Controler.h"

#include "AccessNotice.h"
#include "SceneFit.h"
#include "Widget.h"
#include "view/myQQuickView.h"
#include "app/data/SettingsFile.h"

#include <QMetaObject>
#include <QScreen>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QWindow>
#include <QQuickWindow>
#include <QSettings>
#include <QTimer>

#include <algorithm>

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

    // The window's native handle, made when it is first shown, tells when
    // the window moves to another screen.
    window->installEventFilter(this);
    if (load)
        loadScene();
    else
        fitToScreen(); // the scene's size, as far as the screen has room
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
    fitToScreen();
}

void Ui_Controler::fitToScreen()
{
    if (!window || !view)
        return;
    QScreen *screen = window->screen();
    const QRect room = screen ? screen->availableGeometry() : QRect();
    QQuickItem *root = view->rootObject();
    // The scene's own size (before a scene is loaded, the size it will have).
    const QSizeF scene = root ? QSizeF(root->width(), root->height()) : QSizeF(1000, 600);
    const qreal scale = sceneFitScale(scene.width(), scene.height(), room.width(), room.height());
    view->setSceneScale(scale);
    const QSize size(qRound(scene.width() * scale), qRound(scene.height() * scale));
    window->resize(size);
    if (scale < 1.0 && !room.isEmpty()) {
        // Scaled to the screen: every part of it on the screen.
        const QPoint at(std::clamp(window->x(), room.left(), room.right() + 1 - size.width()),
                        std::clamp(window->y(), room.top(), room.bottom() + 1 - size.height()));
        if (at != window->pos())
            window->move(at);
    }
}

void Ui_Controler::followScreen(QScreen *screen)
{
    disconnect(m_screenRoom);
    if (screen)
        m_screenRoom = connect(screen, &QScreen::availableGeometryChanged, this, &Ui_Controler::fitToScreen);
    fitToScreen();
}

bool Ui_Controler::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window && event->type() == QEvent::Show && window->windowHandle()) {
        window->removeEventFilter(this);
        connect(window->windowHandle(), &QWindow::screenChanged, this, &Ui_Controler::followScreen);
        followScreen(window->windowHandle()->screen());
    }
    return QObject::eventFilter(watched, event);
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

// The scene gives the pointer's offset in its own pixels; a scene scaled to
// the screen moves the window by the offset on the screen, so the window
// keeps following the pointer.
void Ui_Controler::onXChanged(int x)
{
    if (window)
        window->move(window->x() + qRound(x * (view ? view->sceneScale() : 1.0)), window->y());
}

void Ui_Controler::onYChanged(int y)
{
    if (window)
        window->move(window->x(), window->y() + qRound(y * (view ? view->sceneScale() : 1.0)));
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
