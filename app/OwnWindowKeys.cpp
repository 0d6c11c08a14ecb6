#include "OwnWindowKeys.h"

#include "hooks/Hook_Manager.h"
#include "hooks/WindowKeyCode.h"
#include "view/myQQuickView.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>

OwnWindowKeys::OwnWindowKeys(Hook_Manager *hooks, QObject *parent)
    : QObject(parent)
    , hooks(hooks)
{
    hooks->setWindowPlatform(QGuiApplication::platformName());
    qApp->installEventFilter(this);
}

OwnWindowKeys::~OwnWindowKeys()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void OwnWindowKeys::showScopeIn(Hook_Manager *hooks, myQQuickView *view)
{
    QPointer<myQQuickView> target(view);
    const auto show = [hooks, target] {
        if (target)
            target->setCaptureScope(captureScopeName(hooks->scope()));
    };
    hooks->setScopeChanged(show);
    show();
}

bool OwnWindowKeys::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // The platform hands each key to a window, spontaneously, once; the
        // widgets and the scene then get it passed on (not spontaneously).
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched->isWindowType() && event->spontaneous() && !key->isAutoRepeat())
            hooks->ownWindowKey(windowKeyLinuxCode(key->nativeScanCode(), key->key(),
                                                   key->modifiers().testFlag(Qt::KeypadModifier)),
                                event->type() == QEvent::KeyPress);
        break;
    }
    case QEvent::ApplicationStateChange:
        // No window of ours has the keyboard: held keys go up elsewhere.
        if (watched == qApp && QGuiApplication::applicationState() != Qt::ApplicationActive)
            hooks->ownWindowKeysLost();
        break;
    default:
        break;
    }
    return false;
}
