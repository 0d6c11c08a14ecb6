/*
 * Learns which window KWin has in front by writing a small script to a temporary file, asking KWin
 * over D-Bus to load and start it, and exporting this object so the script's calls reach the
 * scriptable slots. open only checks that the bus and KWin are there. start registers the object,
 * writes the script, remembers KWin's unique bus name, and then sends loadScript and start one
 * after the other without blocking. The script first sends Opened for each window, then Listed,
 * then Activated or Deactivated on each change. The slots accept only calls from the KWin owner
 * recorded in start. report emits only changes, and fail stops the source the first time and keeps
 * its reason.
 */
#include "KWinScriptSource.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

namespace {

// Used both for the presence check in open and for watching owner changes in start.
const QString kKWin = QStringLiteral("org.kde.KWin");
const QString kScripting = QStringLiteral("org.kde.kwin.Scripting");
const char *const kGoneReason = "No source for the application in front: KWin went away";

// Each source has a script and an object of its own.
int nextInstance = 0;

// Every request to KWin's scripting object (loadScript, start, unloadScript) is built here.
QDBusMessage scriptingCall(const QString &method)
{
    return QDBusMessage::createMethodCall(kKWin, QStringLiteral("/Scripting"), kScripting, method);
}

} // namespace

// Only @SERVICE@ is filled here; start later replaces @PATH@ with this instance's path. When run,
// the script calls Opened for each open window, then Listed, then connects to activation changes
// and reports the current window at once. A caption change of the followed window sends Activated
// again.
QString KWinScriptSource::scriptText(const QString &service)
{
    return QStringLiteral(R"JS(// r7config: reports the window in front to r7config (automatic keyboard profiles).
(function () {
    var service = "@SERVICE@";
    var path = "@PATH@";
    var iface = "io.github.r7config.ActiveWindow";
    // KWin 5 gives resource names as byte arrays.
    function text(v) {
        if (v === undefined || v === null)
            return "";
        if (typeof ArrayBuffer !== "undefined" && v instanceof ArrayBuffer)
            return String.fromCharCode.apply(null, new Uint8Array(v));
        return String(v);
    }
    function send(method, w) {
        callDBus(service, path, iface, method, text(w.internalId !== undefined ? w.internalId : w.windowId),
                 text(w.resourceClass), text(w.resourceName), text(w.caption), text(w.pid));
    }
    var followed = null;
    function captionChanged() {
        if (followed)
            send("Activated", followed);
    }
    function activated(w) {
        if (followed && followed.captionChanged)
            followed.captionChanged.disconnect(captionChanged);
        followed = w ? w : null;
        if (!followed) {
            callDBus(service, path, iface, "Deactivated");
            return;
        }
        if (followed.captionChanged)
            followed.captionChanged.connect(captionChanged);
        send("Activated", followed);
    }
    // KWin 6 names windows "window", KWin 5 "client".
    var list = workspace.windowList ? workspace.windowList() : workspace.clientList();
    for (var i = 0; i < list.length; ++i)
        send("Opened", list[i]);
    callDBus(service, path, iface, "Listed");
    (workspace.windowActivated ? workspace.windowActivated : workspace.clientActivated).connect(activated);
    activated(workspace.activeWindow !== undefined ? workspace.activeWindow : workspace.activeClient);
})();
)JS")
        .replace(QLatin1String("@SERVICE@"), service);
}

std::unique_ptr<KWinScriptSource> KWinScriptSource::open(const QDBusConnection &bus, QString *why,
                                                         const QString &procRoot)
{
    if (!bus.isConnected()) {
        if (why)
            *why = QStringLiteral("there is no session bus to reach KWin");
        return nullptr;
    }
    // interface() may be null, so it is checked before asking whether KWin's name is registered.
    if (!bus.interface() || !bus.interface()->isServiceRegistered(kKWin)) {
        if (why)
            *why = QStringLiteral("KWin is not running");
        return nullptr;
    }
    return std::unique_ptr<KWinScriptSource>(new KWinScriptSource(bus, procRoot));
}

KWinScriptSource::KWinScriptSource(const QDBusConnection &bus, const QString &procRoot)
    : bus(bus), procRoot(procRoot)
{
    reason = QStringLiteral("No source for the application in front: not started");
    // The counter is shared by all sources in the process. With pid 4242, the first source gets
    // plugin "r7config-active-window-4242-0" and path objectPath()+"/0", and the second gets "-1"
    // and "/1". So two sources never share a script name or a callback path.
    const int instance = nextInstance++;
    plugin = QStringLiteral("r7config-active-window-%1-%2").arg(QCoreApplication::applicationPid()).arg(instance);
    path = objectPath() + QStringLiteral("/%1").arg(instance);
}

KWinScriptSource::~KWinScriptSource()
{
    if (bus.isConnected())
        bus.unregisterObject(path);
    // loaded becomes true only after KWin accepted loadScript, so a script KWin never took is not
    // unloaded.
    if (loaded) {
        // Nobody waits for the answer: the program may be leaving.
        QDBusMessage unload = scriptingCall(QStringLiteral("unloadScript"));
        unload << plugin;
        bus.send(unload);
    }
}

bool KWinScriptSource::start()
{
    // A second start keeps the registration and the script of the first.
    if (running)
        return true;
    // ExportScriptableSlots exposes only the Q_SCRIPTABLE slots: Activated, Deactivated, Opened
    // and Listed.
    if (!bus.registerObject(path, this, QDBusConnection::ExportScriptableSlots)) {
        reason = QStringLiteral("No source for the application in front: the KWin script's answers cannot be received");
        return false;
    }
    // QTemporaryFile replaces XXXXXX with unique characters. The file lives as long as this
    // object, so KWin can read it by name at any time before then.
    scriptFile.setFileTemplate(QDir::tempPath() + QStringLiteral("/r7config-kwin-XXXXXX.js"));
    if (!scriptFile.open()) {
        reason = QStringLiteral("No source for the application in front: the KWin script cannot be written (%1)")
                     .arg(scriptFile.errorString());
        return false;
    }
    // baseService is this connection's unique name, so the script calls back exactly this
    // connection and no other holder of a well-known name.
    QString text = scriptText(bus.baseService());
    text.replace(QLatin1String("@PATH@"), path);
    scriptFile.write(text.toUtf8());
    // Flushed before loadScript is sent, so KWin, which reads the file by name, finds the whole
    // text.
    scriptFile.flush();

    // Only KWin's calls count; a KWin that restarts has dropped the script.
    kwinOwner = bus.interface()->serviceOwner(kKWin).value();
    // Any owner change, KWin exiting or restarting alike, stops the source through fail.
    auto *watcher = new QDBusServiceWatcher(kKWin, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this] { fail(QString::fromLatin1(kGoneReason)); });

    // KWin is asked without waiting: it may be busy, and this runs on the
    // GUI thread. Load, then start (KWin 5 and 6 alike run every loaded
    // script that is not running yet).
    QDBusMessage load = scriptingCall(QStringLiteral("loadScript"));
    load << scriptFile.fileName() << plugin;
    auto *loading = new QDBusPendingCallWatcher(bus.asyncCall(load), this);
    connect(loading, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        // loadScript answers with an int; a negative value is taken as a refusal.
        QDBusPendingReply<int> reply = *call;
        if (reply.isError() || reply.value() < 0) {
            fail(QStringLiteral("No source for the application in front: KWin did not load the script (%1)")
                     .arg(reply.isError() ? reply.error().message() : QStringLiteral("refused")));
            return;
        }
        // Set before start is asked for, so the destructor unloads the script even when start then
        // fails.
        loaded = true;
        auto *starting = new QDBusPendingCallWatcher(bus.asyncCall(scriptingCall(QStringLiteral("start"))), this);
        connect(starting, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
            call->deleteLater();
            if (call->isError())
                fail(QStringLiteral("No source for the application in front: KWin did not start the script (%1)")
                         .arg(call->error().message()));
        });
    });
    // The source counts as running before KWin has answered; a later failure turns it off again
    // through fail, which emits stopped.
    running = true;
    reason.clear();
    return true;
}

bool KWinScriptSource::isRunning() const
{
    return running;
}

QString KWinScriptSource::unavailableReason() const
{
    return reason;
}

ActiveWindow KWinScriptSource::describe(const QString &id, const QString &resourceClass,
                                        const QString &resourceName, const QString &caption, const QString &pid)
{
    ActiveWindow w;
    // KWin's ids are numbered from 1 in the order they are first seen: "a" gets 1, "b" gets 2, and
    // "a" again stays 1.
    auto it = ids.find(id);
    if (it == ids.end())
        it = ids.insert(id, quint64(ids.size() + 1));
    w.id = it.value();
    // resourceName and resourceClass are WM_CLASS's two parts for X11
    // windows; for Wayland windows both carry the app id.
    w.wmClassInstance = resourceName;
    w.wmClass = resourceClass;
    w.title = caption;
    bool ok = false;
    // A pid of "", "0" or non-numeric text leaves pid and executable unset.
    const qint64 number = pid.toLongLong(&ok);
    if (ok && number > 0) {
        w.pid = number;
        w.executable = processExecutable(procRoot, number);
    }
    return w;
}

void KWinScriptSource::Activated(const QString &id, const QString &resourceClass, const QString &resourceName,
                                 const QString &caption, const QString &pid)
{
    // Calls before start, after fail, or from any bus peer other than KWin are ignored.
    if (!running || !fromKWin())
        return;
    report(describe(id, resourceClass, resourceName, caption, pid));
}

void KWinScriptSource::Deactivated()
{
    if (!running || !fromKWin())
        return;
    report(ActiveWindow());
}

void KWinScriptSource::Opened(const QString &id, const QString &resourceClass, const QString &resourceName,
                              const QString &caption, const QString &pid)
{
    // Opened calls after Listed are ignored, so the list stays the snapshot taken when the script
    // started.
    if (!running || haveList || !fromKWin())
        return;
    windows << describe(id, resourceClass, resourceName, caption, pid);
}

void KWinScriptSource::Listed()
{
    if (!running || haveList || !fromKWin())
        return;
    haveList = true;
    emit listed();
}

QList<ActiveWindow> KWinScriptSource::openWindows()
{
    if (!running)
        return {};
    if (!haveList) {
        // KWin answers within a moment or not at all.
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        connect(this, &KWinScriptSource::listed, &loop, &QEventLoop::quit);
        connect(this, &ActiveWindowSource::stopped, &loop, &QEventLoop::quit);
        // The nested loop ends on listed, on stopped, or after one second. ExcludeUserInputEvents
        // keeps user input waiting, while D-Bus calls and timers still run, so the slots can
        // arrive.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // After a failure during the wait the list is empty. After a timeout it holds whatever Opened
    // calls had arrived.
    return running ? windows : QList<ActiveWindow>();
}

bool KWinScriptSource::fromKWin() const
{
    // calledFromDBus is false for direct C++ calls. The sender's unique name must equal the owner
    // recorded in start, and while that is empty every call is refused.
    return calledFromDBus() && !kwinOwner.isEmpty() && message().service() == kwinOwner;
}

void KWinScriptSource::report(const ActiveWindow &window)
{
    // reported lets the first report go out even when it equals a default ActiveWindow, as when
    // Deactivated comes first.
    if (reported && window == current)
        return;
    current = window;
    reported = true;
    emit activeWindowChanged(current);
}

void KWinScriptSource::fail(const QString &why)
{
    // Only the first failure is recorded, logged and signalled.
    if (!running)
        return;
    running = false;
    reason = why;
    qDebug().noquote() << "Application in front:" << why;
    emit stopped();
}
