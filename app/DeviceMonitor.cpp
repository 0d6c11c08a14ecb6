/*
 * Watches for HID devices coming and going and emits deviceChanged. On Linux the first source that
 * opens is used: the libudev monitor, then an inotify watch on a folder, else a timer that
 * compares HID node listings every pollIntervalMs. A source's descriptor drives a QSocketNotifier
 * whose activation calls drain. A source that reports ended is dropped, and the monitor switches
 * to polling for good. On Windows the default constructor watches nothing.
 */
#include "DeviceMonitor.h"

#include "device/HidBackend.h"

#include <QSocketNotifier>
#include <QTimer>

#ifdef Q_OS_LINUX
#include <libudev.h>
#include <sys/inotify.h>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {
class UdevSource : public DeviceMonitor::Source
{
public:
    ~UdevSource() override
    {
        if (monitor)
            udev_monitor_unref(monitor);
        if (context)
            udev_unref(context);
    }
    bool open()
    {
        // The "udev" netlink group is fed by udevd: without it (containers,
        // minimal systems) the monitor opens fine and stays silent forever.
        if (access("/run/udev/control", F_OK) != 0)
            return false;
        context = udev_new();
        if (!context)
            return false;
        monitor = udev_monitor_new_from_netlink(context, "udev");
        if (!monitor)
            return false;
        // Only hidraw nodes and whole USB devices pass the filter.
        udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr);
        udev_monitor_filter_add_match_subsystem_devtype(monitor, "usb", "usb_device");
        // Any failure leaves what was made to the destructor, which releases each non-null handle.
        return udev_monitor_enable_receiving(monitor) >= 0 && udev_monitor_get_fd(monitor) >= 0;
    }
    int fd() const override { return udev_monitor_get_fd(monitor); }
    bool drain() override
    {
        bool changed = false;
        // The loop ends when no device is pending. Each device is released at once, since only the
        // fact of a change is reported.
        while (struct udev_device *device = udev_monitor_receive_device(monitor)) {
            udev_device_unref(device);
            changed = true;
        }
        return changed;
    }

private:
    struct udev *context = nullptr;
    struct udev_monitor *monitor = nullptr;
};

// Without udevd nobody announces devices, but devtmpfs still creates and
// removes /dev/hidraw<n> as the kernel registers them: watch the folder.
class HidrawNodeSource : public DeviceMonitor::Source
{
public:
    ~HidrawNodeSource() override
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    bool open(const QByteArray &folder)
    {
        // Non-blocking so drain can read until EAGAIN; close-on-exec keeps the descriptor out of
        // started programs.
        descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (descriptor < 0)
            return false;
        // IN_ONLYDIR makes the watch fail on a non-directory; IN_ATTRIB reports permission changes
        // on a node.
        const uint32_t mask = IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;
        return inotify_add_watch(descriptor, folder.constData(), mask) >= 0;
    }
    int fd() const override { return descriptor; }
    bool ended() const override { return watchGone; }
    bool drain() override
    {
        bool changed = false;
        // Room for at least one event with the longest name.
        alignas(struct inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return changed; // EAGAIN: everything taken
            // Events lie packed in the buffer, each a header followed by len bytes of name; an
            // event with len 16 advances sizeof(inotify_event) + 16.
            for (ssize_t at = 0; at + ssize_t(sizeof(struct inotify_event)) <= got;) {
                const auto *event = reinterpret_cast<const struct inotify_event *>(buffer + at);
                if (event->mask & IN_Q_OVERFLOW)
                    changed = true; // notices were lost; any of them may have been a keyboard
                if (event->mask & IN_IGNORED) {
                    watchGone = true; // the folder was removed or unmounted
                    changed = true;
                }
                // Compares only the first six characters, so "hidraw3" matches and "hidden" does
                // not.
                if (event->len > 0 && std::strncmp(event->name, "hidraw", 6) == 0)
                    changed = true;
                at += sizeof(struct inotify_event) + event->len;
            }
        }
    }

private:
    int descriptor = -1;
    bool watchGone = false;
};
} // namespace
#endif

std::unique_ptr<DeviceMonitor::Source> DeviceMonitor::udevSource()
{
#ifdef Q_OS_LINUX
    auto source = std::make_unique<UdevSource>();
    if (source->open())
        return source;
#endif
    return nullptr;
}

std::unique_ptr<DeviceMonitor::Source> DeviceMonitor::hidrawNodeSource(const QByteArray &folder)
{
#ifdef Q_OS_LINUX
    auto source = std::make_unique<HidrawNodeSource>();
    if (source->open(folder))
        return source;
#else
    Q_UNUSED(folder)
#endif
    return nullptr;
}

QByteArray DeviceMonitor::hidNodes()
{
    QByteArray paths;
    // One path per line; the bytes are compared whole, so an added, removed or reordered node
    // counts as a change.
    for (const HidNodeInfo &node : hidBackend()->enumerate(0, 0))
        paths += node.path + '\n';
    return paths;
}

DeviceMonitor::DeviceMonitor(QObject *parent)
#ifdef Q_OS_WIN
    : QObject(parent)
{
    // Windows tells the top-level window (WM_DEVICECHANGE); nothing to watch here.
}
#else
    : DeviceMonitor(std::vector<SourceFactory>{udevSource, [] { return hidrawNodeSource(); }}, hidNodes, parent)
{
}
#endif

DeviceMonitor::DeviceMonitor(const std::vector<SourceFactory> &candidates, Snapshot snapshot, QObject *parent)
    : QObject(parent)
{
    // An empty snapshot function is replaced with hidNodes.
    if (!snapshot)
        snapshot = hidNodes;
    for (const SourceFactory &make : candidates) {
        std::unique_ptr<Source> s = make();
        // A factory that gives null or a negative descriptor is skipped and its source discarded;
        // once one succeeds, no later candidate is made.
        if (s && s->fd() >= 0) {
            start(std::move(s), std::move(snapshot));
            return;
        }
    }
    start(nullptr, std::move(snapshot));
}

DeviceMonitor::DeviceMonitor(std::unique_ptr<Source> source, Snapshot snapshot, QObject *parent)
    : QObject(parent)
{
    start(std::move(source), snapshot ? std::move(snapshot) : Snapshot(hidNodes));
}

DeviceMonitor::~DeviceMonitor()
{
    // The source member is destroyed after this body, so the notifier is gone before the source
    // closes its descriptor.
    delete notifier; // before the descriptor it watches
    notifier = nullptr;
}

void DeviceMonitor::start(std::unique_ptr<Source> s, Snapshot snap)
{
    snapshot = std::move(snap);
    if (s && s->fd() >= 0) {
        source = std::move(s);
        notifier = new QSocketNotifier(source->fd(), QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &DeviceMonitor::drain);
        return;
    }
    startPolling();
}

void DeviceMonitor::startPolling()
{
    // With 2000 ms this prints 2 s.
    qDebug("No device monitor: looking for keyboards every %d s", pollIntervalMs / 1000);
    // Seeded at start so the first tick reports only a real difference.
    lastSeen = snapshot();
    pollTimer = new QTimer(this);
    pollTimer->setInterval(pollIntervalMs);
    connect(pollTimer, &QTimer::timeout, this, &DeviceMonitor::poll);
    pollTimer->start();
}

void DeviceMonitor::drain()
{
    const bool changed = source->drain();
    // Both outcomes can come from one call. Polling starts before the signal, so listeners already
    // see isPolling true.
    if (source->ended()) {
        // We are inside the notifier's signal: disable it now (so the
        // descriptor may close) and delete it once the signal is over.
        notifier->setEnabled(false);
        notifier->deleteLater();
        notifier = nullptr;
        source.reset();
        startPolling();
    }
    if (changed)
        emit deviceChanged();
}

void DeviceMonitor::poll()
{
    // A snapshot that is byte-for-byte equal to the last one emits nothing.
    QByteArray now = snapshot();
    if (now == lastSeen)
        return;
    lastSeen = std::move(now);
    emit deviceChanged();
}
