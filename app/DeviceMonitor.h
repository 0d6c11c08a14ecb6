#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;
class QTimer;

// Reports hidraw and USB devices coming and going. It only says that
// something changed; the Widget's debounce decides when to look.
//
// Notices come from a source with a file descriptor (on Linux the libudev
// monitor). Where none can be made (a container, a system without udevd)
// the monitor looks at the bus itself every two seconds instead and reports
// any difference from the last look.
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
    };
    // What the bus holds now, for the fallback's comparison.
    using Snapshot = std::function<QByteArray()>;

    static constexpr int pollIntervalMs = 2000;

    // The udev monitor, else polling the HID bus.
    explicit DeviceMonitor(QObject *parent = nullptr);
    // A given source; null (or one without a descriptor) polls with `snapshot`
    // (default: the HID nodes the device link can see).
    DeviceMonitor(std::unique_ptr<Source> source, Snapshot snapshot, QObject *parent = nullptr);
    ~DeviceMonitor() override;

    bool isActive() const { return notifier != nullptr; }
    bool isPolling() const { return pollTimer != nullptr; }

    // The udev monitor for hidraw and USB devices; null when it cannot be made.
    static std::unique_ptr<Source> udevSource();
    // Paths of every HID node the device link's backend enumerates.
    static QByteArray hidNodes();

signals:
    void deviceChanged();

private:
    void start(std::unique_ptr<Source> source, Snapshot snapshot);
    void drain();
    void poll();

    std::unique_ptr<Source> source;
    QSocketNotifier *notifier = nullptr;
    QTimer *pollTimer = nullptr;
    Snapshot snapshot;
    QByteArray lastSeen;
};
