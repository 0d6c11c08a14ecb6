#include "HidBackend.h"

#include <hidapi.h>

#include <atomic>
#include <mutex>

namespace {

class HidapiHandle : public HidHandle
{
public:
    explicit HidapiHandle(hid_device *d) : dev(d) {}
    hid_device *dev;
};

hid_device *devOf(HidHandle *h)
{
    return h ? static_cast<HidapiHandle *>(h)->dev : nullptr;
}

// hidapi (0.13, hidraw) keeps its last error in one process-wide string that
// hid_init, hid_enumerate and hid_open_path free and replace on every call,
// failed opens included. The presence watcher opens on a worker while
// exchanges open on the GUI thread or another worker: unserialised, two of
// them free the same string. The per-device calls keep their errors in the
// handle, which one thread uses at a time.
std::mutex globalStateLock;

class HidapiBackend : public HidBackend
{
public:
    QList<HidNodeInfo> enumerate(unsigned short vid, unsigned short pid) override
    {
        std::lock_guard<std::mutex> lock(globalStateLock);
        init();
        QList<HidNodeInfo> nodes;
        hid_device_info *list = hid_enumerate(vid, pid);
        for (hid_device_info *n = list; n; n = n->next) {
            HidNodeInfo info;
            info.path = QByteArray(n->path ? n->path : "");
            info.vendorId = n->vendor_id;
            info.productId = n->product_id;
            info.usagePage = n->usage_page;
            info.usage = n->usage;
            nodes.append(info);
        }
        hid_free_enumeration(list);
        return nodes;
    }
    HidHandle *openPath(const QByteArray &path) override
    {
        std::lock_guard<std::mutex> lock(globalStateLock);
        init();
        hid_device *d = hid_open_path(path.constData());
        return d ? new HidapiHandle(d) : nullptr;
    }
    int setNonblocking(HidHandle *h, int nonblock) override
    {
        return devOf(h) ? hid_set_nonblocking(devOf(h), nonblock) : -1;
    }
    int sendFeatureReport(HidHandle *h, const unsigned char *data, size_t length) override
    {
        return devOf(h) ? hid_send_feature_report(devOf(h), data, length) : -1;
    }
    int getFeatureReport(HidHandle *h, unsigned char *data, size_t length) override
    {
        return devOf(h) ? hid_get_feature_report(devOf(h), data, length) : -1;
    }
    int write(HidHandle *h, const unsigned char *data, size_t length) override
    {
        return devOf(h) ? hid_write(devOf(h), data, length) : -1;
    }
    int readTimeout(HidHandle *h, unsigned char *data, size_t length, int timeoutMs) override
    {
        return devOf(h) ? hid_read_timeout(devOf(h), data, length, timeoutMs) : -1;
    }
    void close(HidHandle *h) override
    {
        if (!h)
            return;
        hid_close(devOf(h));
        delete h;
    }

private:
    // Once before the first use (under globalStateLock, like every call
    // that touches hidapi's process-wide state).
    static void init()
    {
        static std::once_flag once;
        std::call_once(once, [] { hid_init(); });
    }
};

std::atomic<HidBackend *> current{nullptr};

} // namespace

HidBackend *hidapiBackend()
{
    static HidapiBackend backend;
    return &backend;
}

HidBackend *hidBackend()
{
    HidBackend *b = current.load();
    return b ? b : hidapiBackend();
}

void setHidBackend(HidBackend *backend)
{
    current.store(backend);
}
