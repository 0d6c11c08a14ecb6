#include "DeviceMonitor.h"

#include "device/HidBackend.h"

#include <QSocketNotifier>
#include <QTimer>

#ifdef Q_OS_LINUX
#include <libudev.h>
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
        udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr);
        udev_monitor_filter_add_match_subsystem_devtype(monitor, "usb", "usb_device");
        return udev_monitor_enable_receiving(monitor) >= 0 && udev_monitor_get_fd(monitor) >= 0;
    }
    int fd() const override { return udev_monitor_get_fd(monitor); }
    bool drain() override
    {
        bool changed = false;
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

QByteArray DeviceMonitor::hidNodes()
{
    QByteArray paths;
    for (const HidNodeInfo &node : hidBackend()->enumerate(0, 0))
        paths += node.path + '\n';
    return paths;
}

DeviceMonitor::DeviceMonitor(QObject *parent)
    : QObject(parent)
{
#ifdef Q_OS_WIN
    // Windows tells the top-level window (WM_DEVICECHANGE); nothing to watch here.
#else
    start(udevSource(), hidNodes);
#endif
}

DeviceMonitor::DeviceMonitor(std::unique_ptr<Source> source, Snapshot snapshot, QObject *parent)
    : QObject(parent)
{
    start(std::move(source), snapshot ? std::move(snapshot) : Snapshot(hidNodes));
}

DeviceMonitor::~DeviceMonitor()
{
    delete notifier; // before the descriptor it watches
    notifier = nullptr;
}

void DeviceMonitor::start(std::unique_ptr<Source> s, Snapshot snap)
{
    if (s && s->fd() >= 0) {
        source = std::move(s);
        notifier = new QSocketNotifier(source->fd(), QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &DeviceMonitor::drain);
        return;
    }
    qDebug("No device monitor: looking for keyboards every %d s", pollIntervalMs / 1000);
    snapshot = std::move(snap);
    lastSeen = snapshot();
    pollTimer = new QTimer(this);
    pollTimer->setInterval(pollIntervalMs);
    connect(pollTimer, &QTimer::timeout, this, &DeviceMonitor::poll);
    pollTimer->start();
}

void DeviceMonitor::drain()
{
    if (source->drain())
        emit deviceChanged();
}

void DeviceMonitor::poll()
{
    QByteArray now = snapshot();
    if (now == lastSeen)
        return;
    lastSeen = std::move(now);
    emit deviceChanged();
}
