#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;
class QTimer;

// Reports hidraw and USB devices coming and going. It only says that
// something changed; the Widget's debounce decides when to look.
//
// Notices come from a source with a file descriptor. On Linux that is the
// libudev monitor; where no udev daemon runs (a container, a minimal system)
// an inotify watch on /dev, where the kernel's devtmpfs creates and removes
// the hidraw nodes by itself. Only where /dev cannot be watched either does
// the monitor look at the bus every two seconds and report any difference
// from the last look.
class DeviceMonitor : public QObject
{
    Q_OBJECT
public:
    // A source of change notices: readable fd, drained after each wake-up.
    class Source
    {
    public:
        virtual ~Source() = default;
        virtual int fd() const = 0;
        // Takes every pending notice; true when there was at least one.
        virtual bool drain() = 0;
        // True once the source can tell nothing more (what it watched is
        // gone); the monitor then polls instead.
        virtual bool ended() const { return false; }
    };
    // What the bus holds now, for the fallback's comparison.
    using Snapshot = std::function<QByteArray()>;
    // Makes a source; null when this one is not available here.
    using SourceFactory = std::function<std::unique_ptr<Source>()>;

    static constexpr int pollIntervalMs = 2000;

    // The udev monitor, else the watch on /dev, else polling the HID bus.
    explicit DeviceMonitor(QObject *parent = nullptr);
    // The first of `candidates` that gives a source with a descriptor (later
    // ones are not made); when none does, polls with `snapshot` (default: the
    // HID nodes the device link can see).
    DeviceMonitor(const std::vector<SourceFactory> &candidates, Snapshot snapshot, QObject *parent = nullptr);
    // A given source; null (or one without a descriptor) polls with `snapshot`.
    DeviceMonitor(std::unique_ptr<Source> source, Snapshot snapshot, QObject *parent = nullptr);
    ~DeviceMonitor() override;

    bool isActive() const { return notifier != nullptr; }
    bool isPolling() const { return pollTimer != nullptr; }
    // The source notices come from; null while polling.
    const Source *currentSource() const { return source.get(); }

    // The udev monitor for hidraw and USB devices; null when it cannot be made
    // or no udev daemon runs to feed it.
    static std::unique_ptr<Source> udevSource();
    // An inotify watch on `folder` for nodes whose names start with "hidraw"
    // being created, removed, renamed or changing permissions (a node that
    // becomes openable); null when the folder cannot be watched (and off Linux).
    static std::unique_ptr<Source> hidrawNodeSource(const QByteArray &folder = QByteArrayLiteral("/dev"));
    // Paths of every HID node the device link's backend enumerates.
    static QByteArray hidNodes();

signals:
    void deviceChanged();

private:
    void start(std::unique_ptr<Source> source, Snapshot snapshot);
    void startPolling();
    void drain();
    void poll();

    std::unique_ptr<Source> source;
    QSocketNotifier *notifier = nullptr;
    QTimer *pollTimer = nullptr;
    Snapshot snapshot;
    QByteArray lastSeen;
};
