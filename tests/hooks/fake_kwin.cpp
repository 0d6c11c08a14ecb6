// A stand-in for KWin's scripting on the session bus, for the tests of the
// KWin source: it takes org.kde.KWin, loads scripts through
// org.kde.kwin.Scripting (loadScript, unloadScript, start) and runs them in a
// JavaScript engine with a `workspace` of KWin 6's shape and `callDBus`.
// The test drives the windows through /Test (io.github.r7config.FakeKWin).
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QJSEngine>
#include <QMap>
#include <QPointer>

#include <memory>

// A window as scripts see it. Every field is exposed as a property, but only caption can change
// later; Control::SetCaption sets it and emits captionChanged.
class FakeWindow : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString internalId MEMBER internalId CONSTANT)
    Q_PROPERTY(QString resourceClass MEMBER resourceClass CONSTANT)
    Q_PROPERTY(QString resourceName MEMBER resourceName CONSTANT)
    Q_PROPERTY(QString caption MEMBER caption NOTIFY captionChanged)
    Q_PROPERTY(int pid MEMBER pid CONSTANT)
public:
    QString internalId, resourceClass, resourceName, caption;
    int pid = 0;
signals:
    void captionChanged();
};

class FakeWorkspace : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *activeWindow READ activeWindow)
public:
    // The QPointer makes this read as null once the active window is destroyed.
    QObject *activeWindow() const { return active; }
    // Each window is wrapped as a QObject pointer, so scripts get the same objects the test drives
    // through Control.
    Q_INVOKABLE QVariantList windowList() const
    {
        QVariantList list;
        for (FakeWindow *w : windows)
            list << QVariant::fromValue<QObject *>(w);
        return list;
    }
    QList<FakeWindow *> windows;
    QPointer<FakeWindow> active;
signals:
    void windowActivated(QObject *window);
};

// callDBus(service, path, interface, method, args...) as KWin offers it.
class Bridge : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE void call(const QString &service, const QString &path, const QString &iface,
                          const QString &method, const QVariantList &args)
    {
        // The call is only sent. No reply is awaited, so a script never blocks and never sees a
        // result. `args` holds what the callDBus wrapper passes after its fourth argument.
        QDBusMessage m = QDBusMessage::createMethodCall(service, path, iface, method);
        m.setArguments(args);
        QDBusConnection::sessionBus().send(m);
    }
};

class FakeKWin : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Scripting")
public:
    FakeWorkspace workspace;
    Bridge bridge;
    struct Script
    {
        QString text;
        // This stays null until start() runs the script, and start() uses it to skip scripts that
        // are already running.
        std::unique_ptr<QJSEngine> engine; // set once running
    };
    std::map<QString, Script> scripts;

public slots:
    // A duplicate name or an unreadable file gives -1. Otherwise the result is the number of
    // scripts now loaded, not a fixed id: two loads give 1, then 2, and after one unload a third
    // load gives 2 again.
    Q_SCRIPTABLE int loadScript(const QString &path, const QString &name)
    {
        if (scripts.count(name))
            return -1;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        scripts[name].text = QString::fromUtf8(f.readAll());
        return int(scripts.size());
    }
    // Erasing the entry also destroys its engine, so a running script stops with it.
    Q_SCRIPTABLE bool unloadScript(const QString &name) { return scripts.erase(name) > 0; }
    // Each script not yet running gets its own engine. A second call to start() therefore only
    // runs scripts loaded since the first call.
    Q_SCRIPTABLE void start()
    {
        for (auto &[name, script] : scripts) {
            if (script.engine)
                continue;
            script.engine = std::make_unique<QJSEngine>();
            QJSEngine &js = *script.engine;
            js.globalObject().setProperty("workspace", js.newQObject(&workspace));
            js.globalObject().setProperty("bridge", js.newQObject(&bridge));
            // This defines callDBus in each engine; it slices off arguments 0 to 3 and sends the
            // rest to Bridge::call as a list.
            js.evaluate("function callDBus(service, path, iface, method) {"
                        "  bridge.call(service, path, iface, method, Array.prototype.slice.call(arguments, 4)); }");
            // The script's name is passed as the file name that error messages report.
            const QJSValue result = js.evaluate(script.text, name);
            if (result.isError())
                qWarning("fake KWin: script %s: %s", qPrintable(name), qPrintable(result.toString()));
        }
    }
};
// The ownership of QObjects handed to scripts stays here.

class Control : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.github.r7config.FakeKWin")
public:
    explicit Control(FakeKWin *kwin) : kwin(kwin) {}
    FakeKWin *kwin;

public slots:
    Q_SCRIPTABLE void Open(const QString &id, const QString &cls, const QString &name, const QString &caption, int pid)
    {
        // The window is parented to Control so it is deleted with Control. Its C++ ownership keeps
        // every script engine from deleting it.
        auto *w = new FakeWindow;
        QJSEngine::setObjectOwnership(w, QJSEngine::CppOwnership);
        w->setParent(this);
        w->internalId = id;
        w->resourceClass = cls;
        w->resourceName = name;
        w->caption = caption;
        w->pid = pid;
        kwin->workspace.windows << w;
    }
    Q_SCRIPTABLE void Activate(const QString &id)
    {
        // If several windows share an id, the last one found wins. An unknown id makes the active
        // window null and emits windowActivated with null.
        FakeWindow *found = nullptr;
        for (FakeWindow *w : kwin->workspace.windows)
            if (w->internalId == id)
                found = w;
        kwin->workspace.active = found;
        emit kwin->workspace.windowActivated(found);
    }
    Q_SCRIPTABLE void SetCaption(const QString &id, const QString &caption)
    {
        for (FakeWindow *w : kwin->workspace.windows)
            if (w->internalId == id) {
                w->caption = caption;
                emit w->captionChanged();
            }
    }
    Q_SCRIPTABLE int Scripts() { return int(kwin->scripts.size()); }
    Q_SCRIPTABLE QString ScriptText(const QString &name)
    {
        auto it = kwin->scripts.find(name);
        return it == kwin->scripts.end() ? QString() : it->second.text;
    }
    Q_SCRIPTABLE void Quit() { QCoreApplication::quit(); }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    FakeKWin kwin;
    // Both objects are members of kwin, so no script engine may delete them.
    QJSEngine::setObjectOwnership(&kwin.workspace, QJSEngine::CppOwnership);
    QJSEngine::setObjectOwnership(&kwin.bridge, QJSEngine::CppOwnership);
    Control control(&kwin);
    // Any failure ends with exit code 2. The service name is claimed last, so clients only find it
    // after both objects are exported.
    if (!bus.registerObject("/Scripting", &kwin, QDBusConnection::ExportScriptableSlots)
        || !bus.registerObject("/Test", &control, QDBusConnection::ExportScriptableSlots)
        || !bus.registerService("org.kde.KWin"))
        return 2;
    return app.exec();
}

#include "fake_kwin.moc"
