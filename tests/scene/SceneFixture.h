#pragma once

// The whole scene against the real view and a virtual R7, in a scratch
// working directory with the shipped settings, macros and the first skin.
// Every QML warning (errors, binding loops, "Cannot open") is collected so
// that a test can require none.
#include "../view/ViewFixture.h"

#include <QMouseEvent>
#include <QQmlContext>
#include <QQuickItem>
#include <QtTest>

namespace scenetest {

// Messages from the scene (QML files, images) since the last take().
inline QStringList &sceneWarnings()
{
    static QStringList list;
    return list;
}

inline void collectSceneWarnings(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    const bool fromScene = text.contains(QLatin1String("qrc:/")) || text.contains(QLatin1String(".qml"))
                           || text.contains(QLatin1String("Cannot open")) || text.contains(QLatin1String("QML"))
                           || (context.file && QByteArray(context.file).endsWith(".qml"));
    if (fromScene && type != QtDebugMsg && type != QtInfoMsg)
        sceneWarnings().append(text);
    fprintf(stderr, "%s\n", qPrintable(text));
}

// The controller stand-in: the scene only calls it to close or move.
class Controller : public QObject
{
    Q_OBJECT
public slots:
    void onMinimize() {}
    bool startSystemMove() { return false; } // refused: the scene moves the window
    void onXChanged(int) {}
    void onYChanged(int) {}
    void showAccessNotice() { ++accessNotices; }

public:
    int accessNotices = 0;
};

// After initUI, once the scene is shown, the pages are made and loaded a
// turn of the event loop each; waits until all four hold the keyboard's state.
inline bool waitForPages(QObject *root)
{
    QObject *main = root ? root->findChild<QObject *>(QStringLiteral("main_R7")) : nullptr;
    return main && QTest::qWaitFor([main] { return main->property("pagesReady").toBool(); }, 5000);
}

inline QQuickItem *findItem(QQuickItem *parent, const QString &name)
{
    // Repeater and list rows are visual children only: walk the item tree.
    for (QQuickItem *child : parent->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

struct Workspace : viewtest::Scratch
{
    Workspace()
    {
        ok = viewtest::copyTree(previous + QStringLiteral("/modules/img/skin1"), path(QStringLiteral("img/skin1")))
             && ok;
        ok = viewtest::copyTree(previous + QStringLiteral("/modules/macro"), path(QStringLiteral("macro"))) && ok;
    }
};

// The view with the scene, started as the host starts it, the device link on
// the virtual keyboard. Animations run at their fastest.
struct Scene
{
    Scene()
    {
        view.hid = device.hid;
        view.syncFW();
        view.publishHostObjects(device.hid, &controller);
        view.setSource(QUrl(QStringLiteral("qrc:/modules/qml/main.qml")));
        root = view.rootObject();
        if (!root)
            return;
        item("pageGlobalsetting")->setProperty("_AnimationSpeed", 10);
        QMetaObject::invokeMethod(root, "initUI");
        root->setProperty("visible", true);
        pagesMade = waitForPages(root);
    }
    ~Scene() { device.hid->waitForExchange(); }

    QQuickItem *item(const char *name) const { return root ? findItem(root, QLatin1String(name)) : nullptr; }
    QQuickItem *item(QQuickItem *in, const char *name) const { return findItem(in, QLatin1String(name)); }

    QVariant call(QObject *target, const char *function, const QVariant &arg = QVariant())
    {
        QVariant result;
        if (arg.isValid())
            QMetaObject::invokeMethod(target, function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, arg));
        else
            QMetaObject::invokeMethod(target, function, Q_RETURN_ARG(QVariant, result));
        return result;
    }

    // Shows the window, lets the menus spring in and opens function page
    // `index` with a click on the function menu.
    bool openPage(int index)
    {
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            return false;
        QObject *area = item("fkPage");
        QMetaObject::invokeMethod(item("main_R7"), "playOnPowerOn");
        if (!QTest::qWaitFor([area] { return area->property("visible").toBool(); }, 10000))
            return false;
        QQuickItem *row = item(QByteArray("fnRow" + QByteArray::number(index)).constData());
        if (!row)
            return false;
        click(row, QPointF(row->width() / 2, row->height() / 2));
        return QTest::qWaitFor([area, index] {
            return area->property("curID").toInt() == index && area->property("contentX").toReal() == 0;
        }, 10000);
    }

    // A click with Qt's own mouse events on the widget.
    void click(QQuickItem *target, const QPointF &local, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(&view, button, Qt::NoModifier, target->mapToScene(local).toPoint());
    }
    void clickCentre(QQuickItem *target, Qt::MouseButton button = Qt::LeftButton)
    {
        click(target, QPointF(target->width() / 2, target->height() / 2), button);
    }

    viewtest::Device device;
    myQQuickView view;
    Controller controller;
    QQuickItem *root = nullptr;
    bool pagesMade = false;
};

} // namespace scenetest
