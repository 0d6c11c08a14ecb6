/*
 * Follows the window in front through the wlr foreign toplevel management protocol, on a Wayland
 * connection of its own. Connection owns the display, the registry, the manager and a map from
 * handles to ids, and its static listeners turn protocol events into ToplevelTracker calls. The
 * tracker keeps each toplevel's title, app id and activated state pending and commits them on
 * done. Each window that becomes activated gets a rising stamp, so the latest one counts as in
 * front. open connects and checks that the manager global exists. start binds it and runs two
 * round trips; then a socket notifier drives readEvents, which dispatches the events and calls
 * report, which emits only changes.
 */
#include "WlrForeignToplevelSource.h"

#include <QCoreApplication>
#include <QDebug>

#include <wayland-client.h>

#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------------------
// ToplevelTracker

void ToplevelTracker::added(quint64 id)
{
    // A repeated id is ignored, so order keeps one entry per id.
    if (toplevels.contains(id))
        return;
    toplevels.insert(id, Toplevel());
    order.append(id);
}

void ToplevelTracker::title(quint64 id, const QString &title)
{
    // Ids from the connection start at 1, so the 0 that an unknown handle maps to matches nothing
    // here and is ignored.
    auto it = toplevels.find(id);
    if (it != toplevels.end())
        it->pendingTitle = title;
}

void ToplevelTracker::appId(quint64 id, const QString &appId)
{
    auto it = toplevels.find(id);
    if (it != toplevels.end())
        it->pendingAppId = appId;
}

void ToplevelTracker::states(quint64 id, bool activated)
{
    auto it = toplevels.find(id);
    if (it != toplevels.end())
        it->pendingActivated = activated;
}

void ToplevelTracker::done(quint64 id)
{
    auto it = toplevels.find(id);
    if (it == toplevels.end())
        return;
    // The pending values hold what the last event of each kind said: a
    // property not sent again since the last done keeps its value.
    it->title = it->pendingTitle;
    it->appId = it->pendingAppId;
    // The stamp is given only on the change from not activated to activated. If window 1 gets
    // stamp 1 and then window 2 gets stamp 2, active() picks window 2 even while window 1 still
    // says activated.
    if (it->pendingActivated && !it->activated)
        it->activatedAt = ++activations;
    it->activated = it->pendingActivated;
    // Only toplevels that have had at least one done are reported by active and windows.
    it->complete = true;
}

void ToplevelTracker::closed(quint64 id)
{
    toplevels.remove(id);
    order.removeAll(id);
}

void ToplevelTracker::setOwnAppId(const QString &appId, qint64 pid)
{
    ownAppId = appId;
    ownPid = pid;
}

ActiveWindow ToplevelTracker::describe(quint64 id, const Toplevel &t) const
{
    ActiveWindow w;
    w.id = id;
    w.wmClass = t.appId;
    w.title = t.title;
    // The protocol carries no pid, so only this program's own windows, matched by app id, get one;
    // an empty ownAppId gives none.
    if (!ownAppId.isEmpty() && t.appId == ownAppId)
        w.pid = ownPid;
    return w;
}

ActiveWindow ToplevelTracker::active() const
{
    // 0 means no window found, since ids start at 1.
    quint64 best = 0;
    quint64 bestAt = 0;
    for (auto it = toplevels.cbegin(); it != toplevels.cend(); ++it) {
        if (it->complete && it->activated && (best == 0 || it->activatedAt > bestAt)) {
            best = it.key();
            bestAt = it->activatedAt;
        }
    }
    return best ? describe(best, toplevels.value(best)) : ActiveWindow();
}

QList<ActiveWindow> ToplevelTracker::windows() const
{
    QList<ActiveWindow> list;
    for (quint64 id : order) {
        // order and toplevels always hold the same ids, because added and closed change both.
        const Toplevel &t = toplevels.find(id).value();
        if (t.complete)
            list << describe(id, t);
    }
    return list;
}

// The states array is a sequence of 32-bit values. Trailing bytes too few for a value are skipped,
// and null data gives false.
bool toplevelStatesActivated(const void *data, size_t size)
{
    const auto *bytes = static_cast<const unsigned char *>(data);
    for (size_t at = 0; bytes && at + sizeof(quint32) <= size; at += sizeof(quint32)) {
        quint32 state;
        std::memcpy(&state, bytes + at, sizeof state); // the array need not be aligned for us
        if (state == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// The Wayland side

namespace {
// The manager is bound at the lower of this version and the version the compositor offers.
constexpr uint32_t kVersion = 3; // the newest version this program knows
const char *const kLostReason =
    "No source for the application in front: the connection to the Wayland compositor was lost";
} // namespace

// Owns everything tied to the Wayland display and is passed as user data to every listener.
struct WlrForeignToplevelSource::Connection
{
    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    zwlr_foreign_toplevel_manager_v1 *manager = nullptr;
    uint32_t managerName = 0, managerVersion = 0;
    ToplevelTracker tracker;
    quint64 nextId = 1;
    bool finished = false; // the compositor ended the manager
    QHash<zwlr_foreign_toplevel_handle_v1 *, quint64> handles;

    ~Connection()
    {
        // A Connection whose connect failed owns nothing to release.
        if (!display)
            return;
        // Handles still open are destroyed before the manager, and the display is disconnected
        // last.
        for (auto it = handles.cbegin(); it != handles.cend(); ++it)
            zwlr_foreign_toplevel_handle_v1_destroy(it.key());
        if (manager)
            zwlr_foreign_toplevel_manager_v1_destroy(manager); // no stop: we are leaving anyway
        if (registry)
            wl_registry_destroy(registry);
        wl_display_disconnect(display);
    }

    // Nonzero once the display has had a protocol or socket error.
    bool broken() const { return wl_display_get_error(display) != 0; }

    // --- listeners
    static void global(void *data, wl_registry *, uint32_t name, const char *interface, uint32_t version)
    {
        auto *c = static_cast<Connection *>(data);
        // Only the first manager global announced is kept.
        if (std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) == 0 && !c->managerName) {
            c->managerName = name;
            c->managerVersion = version;
        }
    }
    static void globalRemove(void *, wl_registry *, uint32_t) {}

    static void toplevel(void *data, zwlr_foreign_toplevel_manager_v1 *, zwlr_foreign_toplevel_handle_v1 *handle)
    {
        auto *c = static_cast<Connection *>(data);
        // Handles get ids from 1 in the order announced; the listener finds a handle's id by its
        // pointer.
        const quint64 id = c->nextId++;
        c->handles.insert(handle, id);
        c->tracker.added(id);
        zwlr_foreign_toplevel_handle_v1_add_listener(handle, &handleListener, c);
    }
    static void finishedEvent(void *data, zwlr_foreign_toplevel_manager_v1 *manager)
    {
        auto *c = static_cast<Connection *>(data);
        c->finished = true;
        // The manager is destroyed here and nulled, so the destructor does not destroy it again;
        // readEvents then sees finished and stops the source.
        zwlr_foreign_toplevel_manager_v1_destroy(manager);
        c->manager = nullptr;
    }

    // A null string from the compositor gives a null QString.
    static QString text(const char *s) { return s ? QString::fromUtf8(s) : QString(); }
    static void title(void *data, zwlr_foreign_toplevel_handle_v1 *h, const char *title)
    {
        auto *c = static_cast<Connection *>(data);
        c->tracker.title(c->handles.value(h), text(title));
    }
    static void appId(void *data, zwlr_foreign_toplevel_handle_v1 *h, const char *appId)
    {
        auto *c = static_cast<Connection *>(data);
        c->tracker.appId(c->handles.value(h), text(appId));
    }
    static void outputEnter(void *, zwlr_foreign_toplevel_handle_v1 *, wl_output *) {}
    static void outputLeave(void *, zwlr_foreign_toplevel_handle_v1 *, wl_output *) {}
    static void state(void *data, zwlr_foreign_toplevel_handle_v1 *h, wl_array *states)
    {
        auto *c = static_cast<Connection *>(data);
        c->tracker.states(c->handles.value(h), toplevelStatesActivated(states->data, states->size));
    }
    static void done(void *data, zwlr_foreign_toplevel_handle_v1 *h)
    {
        auto *c = static_cast<Connection *>(data);
        c->tracker.done(c->handles.value(h));
    }
    static void closed(void *data, zwlr_foreign_toplevel_handle_v1 *h)
    {
        auto *c = static_cast<Connection *>(data);
        // take removes the mapping, so the pointer is no longer looked up; the handle is then
        // destroyed, as it receives no more events.
        c->tracker.closed(c->handles.take(h));
        zwlr_foreign_toplevel_handle_v1_destroy(h);
    }
    static void parent(void *, zwlr_foreign_toplevel_handle_v1 *, zwlr_foreign_toplevel_handle_v1 *) {}

    static const wl_registry_listener registryListener;
    static const zwlr_foreign_toplevel_manager_v1_listener managerListener;
    static const zwlr_foreign_toplevel_handle_v1_listener handleListener;
};

const wl_registry_listener WlrForeignToplevelSource::Connection::registryListener = {
    &Connection::global, &Connection::globalRemove};
const zwlr_foreign_toplevel_manager_v1_listener WlrForeignToplevelSource::Connection::managerListener = {
    &Connection::toplevel, &Connection::finishedEvent};
const zwlr_foreign_toplevel_handle_v1_listener WlrForeignToplevelSource::Connection::handleListener = {
    &Connection::title, &Connection::appId, &Connection::outputEnter, &Connection::outputLeave,
    &Connection::state, &Connection::done, &Connection::closed, &Connection::parent};

std::unique_ptr<WlrForeignToplevelSource> WlrForeignToplevelSource::open(const QByteArray &displayName,
                                                                         QString *why)
{
    auto c = std::make_unique<Connection>();
    // An empty name passes nullptr, letting libwayland choose the display from its environment.
    c->display = wl_display_connect(displayName.isEmpty() ? nullptr : displayName.constData());
    if (!c->display) {
        if (why)
            *why = QStringLiteral("no Wayland compositor answers");
        return nullptr;
    }
    c->registry = wl_display_get_registry(c->display);
    wl_registry_add_listener(c->registry, &Connection::registryListener, c.get());
    // One round trip delivers the registry's globals, so managerName is known afterwards.
    if (wl_display_roundtrip(c->display) < 0 || !c->managerName) {
        if (why)
            *why = QStringLiteral("the compositor offers no list of windows (zwlr_foreign_toplevel_manager_v1)");
        return nullptr;
    }
    return std::unique_ptr<WlrForeignToplevelSource>(new WlrForeignToplevelSource(std::move(c)));
}

WlrForeignToplevelSource::WlrForeignToplevelSource(std::unique_ptr<Connection> connection)
    : wl(std::move(connection))
{
    reason = QStringLiteral("No source for the application in front: not started");
    // Qt gives this program's windows their app id from the desktop file
    // name main() sets.
    wl->tracker.setOwnAppId(QStringLiteral("io.github.r7config"), QCoreApplication::applicationPid());
}

WlrForeignToplevelSource::~WlrForeignToplevelSource()
{
    notifier.reset(); // before the connection's socket closes
}

bool WlrForeignToplevelSource::start()
{
    // A second start returns true; a broken connection returns false.
    if (running || wl->broken())
        return running;
    wl->manager = static_cast<zwlr_foreign_toplevel_manager_v1 *>(
        wl_registry_bind(wl->registry, wl->managerName, &zwlr_foreign_toplevel_manager_v1_interface,
                         std::min(wl->managerVersion, kVersion)));
    zwlr_foreign_toplevel_manager_v1_add_listener(wl->manager, &Connection::managerListener, wl.get());
    // The first round trip brings the toplevel events, the second what the
    // handles announce about themselves (sent together, but once more
    // costs little and does not rely on it).
    if (wl_display_roundtrip(wl->display) < 0 || wl_display_roundtrip(wl->display) < 0) {
        reason = QString::fromLatin1(kLostReason);
        return false;
    }
    // readEvents runs whenever the display's socket becomes readable.
    notifier = std::make_unique<QSocketNotifier>(wl_display_get_fd(wl->display), QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, [this] { readEvents(); });
    running = true;
    reason.clear();
    // Emitted even when no window is in front, so listeners learn the starting state.
    report(); // the window in front now
    return running;
}

bool WlrForeignToplevelSource::isRunning() const
{
    return running;
}

QString WlrForeignToplevelSource::unavailableReason() const
{
    return reason;
}

void WlrForeignToplevelSource::readEvents()
{
    if (!running)
        return;
    wl_display *d = wl->display;
    // Whatever is already queued first; then read what the socket holds
    // (it is readable: the notifier said so) and handle it.
    bool ok = true;
    // prepare_read fails while events are already queued, so those are dispatched until it
    // succeeds.
    while (ok && wl_display_prepare_read(d) != 0)
        ok = wl_display_dispatch_pending(d) >= 0;
    if (ok) {
        // Requests sent by the dispatched handlers go out before reading.
        wl_display_flush(d);
        // Ends the prepared read also when it fails (the compositor closed
        // the socket: EPIPE).
        ok = wl_display_read_events(d) >= 0 && wl_display_dispatch_pending(d) >= 0;
    }
    wl_display_flush(d); // the destroy requests of closed handles
    // A failed read or dispatch, a display error, or a finished manager all end the source.
    if (!ok || wl->broken() || wl->finished) {
        connectionLost();
        return;
    }
    // A focus change is several events (the old window loses "activated",
    // the new one gains it): the window in front is looked at once they are
    // all handled.
    report();
}

void WlrForeignToplevelSource::report()
{
    const ActiveWindow now = wl->tracker.active();
    // reported lets the first report go out even when no window is in front.
    if (reported && now == current)
        return;
    current = now;
    reported = true;
    emit activeWindowChanged(current);
}

QList<ActiveWindow> WlrForeignToplevelSource::openWindows()
{
    if (!running)
        return {};
    return wl->tracker.windows();
}

void WlrForeignToplevelSource::connectionLost()
{
    if (!running)
        return;
    running = false;
    // The notifier is disabled, so a closed socket that stays readable no longer calls readEvents.
    notifier->setEnabled(false);
    reason = QString::fromLatin1(kLostReason);
    qDebug().noquote() << "Application in front: the connection to the Wayland compositor was lost";
    emit stopped();
}
