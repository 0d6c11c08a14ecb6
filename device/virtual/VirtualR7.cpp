/*
 * An in-process emulation of the R7 keyboard behind the HID backend seam: enumeration, opening,
 * feature, output and input transfers, and closing all act on emulated keyboards whose firmware
 * state answers requests. All state sits under the one mutex m with the condition variable
 * changed, and every caller blocked inside (hangs, readiness waits, reads) is counted in hanging
 * so that the destructor can wait for them. A request arrives as a 9-byte feature report and
 * handleRequest stores its answer and any outgoing block. getFeatureReport returns that answer and
 * then moves the block into each command handle's input queue, where readTimeout takes it; write
 * exchanges deliver their block in output reports to handleOutput. Test controls inject unplugs,
 * hangs, failures, short reads, latency and removal after a count of reports, and each report that
 * reaches the firmware is logged and may be traced to a file descriptor.
 */
#include "VirtualR7.h"


#include <algorithm>
#include <chrono>
#include <cstring>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

struct VirtualR7::Keyboard
{
    bool present = true;
    bool hasWatch = true;
    quint64 generation = 0; // bumped by each (re)plug: older handles are dead
    Firmware fw;
    // The 9 bytes the next get-feature returns; before any request they are all zero.
    QByteArray answer = QByteArray(9, 0);
    int pendingCode = 0; // write command waiting for its block
    // Byte offset in the target array where the finished block goes; -1 means the block is taken
    // and then dropped.
    int pendingTarget = 0;
    // Bytes still to collect for the pending block, counted against pendingBlock's size.
    int pendingLength = 0;
    QByteArray pendingBlock;
    QList<QByteArray> outgoing; // block of a read request, sent right after its answer
    qint64 readyAtNs = 0;       // the firmware takes nothing before this
    qint64 outputDoneAtNs = 0;  // the last output report is being taken until this
};

// A handle keeps the keyboard's generation from when it was opened; after a replug the two differ
// and every transfer on the handle fails.
class VirtualR7::VHandle : public HidHandle
{
public:
    int kb = 0;
    int iface = 0;
    quint64 generation = 0;
    QByteArray path;
    QList<QByteArray> input; // this handle's queue of input reports
};

namespace {
// A wait bound in ms; negative waits without limit.
struct Deadline
{
    // Zero ms is expired at once, because at equals now; any negative value means no limit at all.
    explicit Deadline(int ms) : unbounded(ms < 0), at(std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(ms, 0))) {}
    bool expired() const { return !unbounded && std::chrono::steady_clock::now() >= at; }
    // wait_until may also return early, so callers loop and recheck both their condition and
    // expired().
    void wait(std::condition_variable &cv, std::unique_lock<std::mutex> &lock) const
    {
        if (unbounded)
            cv.wait(lock);
        else
            cv.wait_until(lock, at);
    }
    bool unbounded;
    std::chrono::steady_clock::time_point at;
};

// One unbuffered write of the whole line; false when it did not all go.
bool writeAll(int fd, const QByteArray &bytes)
{
#ifdef _WIN32
    // A short write or an error (-1) both compare unequal to the size, so both give false.
    return _write(fd, bytes.constData(), unsigned(bytes.size())) == bytes.size();
#else
    return ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
#endif
}

// Monotonic nanoseconds, comparable only with other values from this function (readyAtNs,
// outputDoneAtNs, log times).
qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

VirtualR7::Firmware VirtualR7::factoryFirmware()
{
    // Only the colours are set here; every other field keeps Firmware's defaults.
    Firmware fw;
    // Seven colours, 0 to 63 per component: red, orange, yellow, green,
    // cyan, blue, violet.
    const quint8 palette[21] = {63, 0, 0, 63, 32, 0, 63, 63, 0, 0, 63, 0, 0, 63, 63, 0, 0, 63, 32, 0, 63};
    // 21 bytes: seven colours times three components.
    for (int i = 0; i < 21; ++i)
        fw.colors[i] = char(palette[i]);
    return fw;
}

VirtualR7::VirtualR7() = default;

VirtualR7::~VirtualR7()
{
    std::unique_lock<std::mutex> lock(m);
    // dying makes alive() false in enter, waitReady and readTimeout, so each blocked caller
    // returns -1; openPath also refuses while it is set.
    dying = true;
    changed.notify_all();
    // Blocked callers leave on `dying`; wait until none is inside.
    changed.wait(lock, [this] { return hanging == 0; });
    qDeleteAll(keyboards);
    keyboards.clear();
}

// Returns the new keyboard's index; unplug only marks keyboards absent, so indexes stay stable
// until destruction.
int VirtualR7::plug(bool withSecondInterface)
{
    std::unique_lock<std::mutex> lock(m);
    auto *k = new Keyboard;
    k->hasWatch = withSecondInterface;
    k->fw = factoryFirmware();
    keyboards.append(k);
    changed.notify_all();
    return int(keyboards.size()) - 1;
}

// A negative kb unplugs every keyboard. The generation stays the same, but handles still die
// because present is false; their input queues are kept.
void VirtualR7::unplug(int kb)
{
    std::unique_lock<std::mutex> lock(m);
    for (int i = 0; i < keyboards.size(); ++i)
        if (kb < 0 || kb == i) {
            keyboards[i]->present = false;
            keyboards[i]->outgoing.clear();
            keyboards[i]->pendingCode = 0;
        }
    changed.notify_all();
}

// Bumps the generation, so handles opened before the unplug stay dead even though the keyboard is
// present again; unlike unplug, a negative kb does nothing.
void VirtualR7::replug(int kb)
{
    std::unique_lock<std::mutex> lock(m);
    if (kb < 0 || kb >= keyboards.size())
        return;
    keyboards[kb]->present = true;
    ++keyboards[kb]->generation;
    changed.notify_all();
}

int VirtualR7::keyboardCount() const
{
    std::unique_lock<std::mutex> lock(m);
    return int(keyboards.size());
}

bool VirtualR7::isPlugged(int kb) const
{
    std::unique_lock<std::mutex> lock(m);
    return kb >= 0 && kb < keyboards.size() && keyboards[kb]->present;
}

// For example, keyboard 2's command interface is "virtual-r7/2/cmd".
QByteArray VirtualR7::pathOf(int kb, Interface iface)
{
    return "virtual-r7/" + QByteArray::number(kb) + (iface == CommandInterface ? "/cmd" : "/watch");
}

// Out of range gives a default-constructed Firmware instead of failing.
VirtualR7::Firmware VirtualR7::firmware(int kb) const
{
    std::unique_lock<std::mutex> lock(m);
    return (kb >= 0 && kb < keyboards.size()) ? keyboards[kb]->fw : Firmware();
}

void VirtualR7::setFirmware(int kb, const Firmware &fw)
{
    std::unique_lock<std::mutex> lock(m);
    if (kb >= 0 && kb < keyboards.size())
        keyboards[kb]->fw = fw;
}

// Counted in logReport over passed reports of keyboard kb only, in either direction: with reports
// 3, the third such report still passes and then the keyboard is removed.
void VirtualR7::removeAfterReports(int reports, int kb)
{
    std::unique_lock<std::mutex> lock(m);
    removeAfter = reports;
    removeKb = kb;
}

// One-shot: only the next transfer of op hangs, until releaseHang, removal, destruction or its
// timeout.
void VirtualR7::hangNext(Op op)
{
    std::unique_lock<std::mutex> lock(m);
    hangPending[int(op)] = true;
}

// Hangs already waiting leave because the counter no longer matches the value they captured; flags
// not yet taken are cleared so they never hang.
void VirtualR7::releaseHang()
{
    std::unique_lock<std::mutex> lock(m);
    for (bool &h : hangPending)
        h = false;
    ++hangRelease;
    changed.notify_all();
}

bool VirtualR7::isHanging() const
{
    std::unique_lock<std::mutex> lock(m);
    return hanging > 0;
}

// Replaces the earlier count instead of adding to it; each failing transfer uses up one.
void VirtualR7::failNext(Op op, int count)
{
    std::unique_lock<std::mutex> lock(m);
    failCount[int(op)] = count;
}

// shortenRead(10, 2) passes the first two reads whole and cuts the third to 10 bytes; after that
// every read is whole again.
void VirtualR7::shortenRead(int bytes, int skip)
{
    std::unique_lock<std::mutex> lock(m);
    shortReadBytes = bytes;
    shortReadSkip = skip;
}

// While on, every get-feature and read hangs but sends still pass; turning it off wakes them and
// they go on.
void VirtualR7::setNeverAnswer(bool on)
{
    std::unique_lock<std::mutex> lock(m);
    neverAnswer = on;
    changed.notify_all();
}

// Bounds hangs of send-feature, get-feature and write; reads use their own timeout.
void VirtualR7::setTransferTimeout(int ms)
{
    std::unique_lock<std::mutex> lock(m);
    transferTimeoutMs = ms;
}

void VirtualR7::setAnswerLatency(int ms)
{
    std::unique_lock<std::mutex> lock(m);
    latencyMs = std::max(ms, 0);
}

void VirtualR7::failOpen(const QByteArray &path, bool fail)
{
    std::unique_lock<std::mutex> lock(m);
    if (fail)
        failingOpens.insert(path);
    else
        failingOpens.remove(path);
}

// Open and Close entries, and reports that were refused or dropped, are left out; fullLog keeps
// all of them.
QList<VirtualR7::LogEntry> VirtualR7::log() const
{
    std::unique_lock<std::mutex> lock(m);
    QList<LogEntry> reports;
    for (const LogEntry &e : entries)
        if (e.fate == Fate::Passed && e.kind != Kind::Open && e.kind != Kind::Close)
            reports.append(e);
    return reports;
}

QList<VirtualR7::LogEntry> VirtualR7::fullLog() const
{
    std::unique_lock<std::mutex> lock(m);
    return entries;
}

void VirtualR7::clearLog()
{
    std::unique_lock<std::mutex> lock(m);
    entries.clear();
}

int VirtualR7::openHandleCount() const
{
    std::unique_lock<std::mutex> lock(m);
    return handles;
}

// Highest number of handles open at once on path; value() gives 0 for a path never opened.
int VirtualR7::peakOpenHandles(const QByteArray &path) const
{
    std::unique_lock<std::mutex> lock(m);
    return peakOnPath.value(path);
}

// --------------------------------------------------------------- the seam

QList<HidNodeInfo> VirtualR7::enumerate(unsigned short vid, unsigned short pid)
{
    std::unique_lock<std::mutex> lock(m);
    QList<HidNodeInfo> nodes;
    // Zero acts as a wildcard for either id.
    if ((vid != 0 && vid != vendorId) || (pid != 0 && pid != productId))
        return nodes;
    for (int i = 0; i < keyboards.size(); ++i) {
        if (!keyboards[i]->present)
            continue;
        // Each present keyboard lists its command node, followed by its watch node when it has
        // one.
        nodes.append({pathOf(i, CommandInterface), vendorId, productId, 0xFF01, 0x0001});
        if (keyboards[i]->hasWatch)
            nodes.append({pathOf(i, WatchInterface), vendorId, productId, 0xFF02, 0x0001});
    }
    return nodes;
}

HidHandle *VirtualR7::openPath(const QByteArray &path)
{
    std::unique_lock<std::mutex> lock(m);
    // A listed path fails before failCount is looked at, so it uses up no counted failure.
    if (dying || failingOpens.contains(path))
        return nullptr;
    if (failCount[int(Op::Open)] > 0) {
        --failCount[int(Op::Open)];
        return nullptr;
    }
    for (int i = 0; i < keyboards.size(); ++i) {
        const Keyboard *k = keyboards[i];
        if (!k->present)
            continue;
        int iface = -1;
        if (path == pathOf(i, CommandInterface))
            iface = CommandInterface;
        else if (k->hasWatch && path == pathOf(i, WatchInterface))
            iface = WatchInterface;
        if (iface < 0)
            continue;
        auto *h = new VHandle;
        h->kb = i;
        h->iface = iface;
        // The generation captured here is what enter and the reads compare against later.
        h->generation = k->generation;
        h->path = path;
        openHandles.append(h);
        entries.append({nowNs(), Dir::ToDevice, Kind::Open, i, iface, path, Fate::Passed});
        ++handles;
        // Open handles on this path now; the peak only ever grows.
        const int open = ++openOnPath[path];
        peakOnPath[path] = std::max(peakOnPath.value(path), open);
        return h;
    }
    return nullptr;
}

// Only a null handle fails.
int VirtualR7::setNonblocking(HidHandle *h, int)
{
    return h ? 0 : -1;
}

// Lock held. 1: go on; -1: the transfer fails; 0: the hang timed out (a
// read's own timeout; for other transfers the kernel's, which fails them).
// For a hang, waits without the lock until released (then the transfer goes
// on), removed or destroyed, or until the timeout.
int VirtualR7::enter(std::unique_lock<std::mutex> &lock, VHandle *vh, Op op, int timeoutMs)
{
    auto alive = [&] {
        return !dying && vh && vh->kb < keyboards.size() && keyboards[vh->kb]->present
               && keyboards[vh->kb]->generation == vh->generation;
    };
    if (!alive())
        return -1;
    if (failCount[int(op)] > 0) {
        --failCount[int(op)];
        return -1;
    }
    // A keyboard set never to answer hangs only the transfers that fetch answers; requests still
    // get in.
    const bool hungKeyboard = neverAnswer && (op == Op::GetFeature || op == Op::Read);
    if (hangPending[int(op)] || hungKeyboard) {
        // Cleared before waiting, so a single hangNext hangs just one transfer.
        hangPending[int(op)] = false;
        const quint64 release = hangRelease;
        const Deadline deadline(timeoutMs);
        ++hanging;
        // A hung keyboard stays held until neverAnswer is cleared, a pending hang until
        // hangRelease moves on.
        auto held = [&] { return hungKeyboard ? neverAnswer : hangRelease == release; };
        while (alive() && held() && !deadline.expired())
            deadline.wait(changed, lock);
        --hanging;
        changed.notify_all();
        if (!alive())
            return -1;
        if (held())
            return 0;
    }
    return 1;
}

// Lock held. Waits until the firmware can take the next report; false when
// the keyboard went away (or the emulator is being destroyed) meanwhile.
bool VirtualR7::waitReady(std::unique_lock<std::mutex> &lock, VHandle *vh)
{
    auto alive = [&] {
        return !dying && vh->kb < keyboards.size() && keyboards[vh->kb]->present
               && keyboards[vh->kb]->generation == vh->generation;
    };
    ++hanging; // counts as a blocked caller for the destructor
    while (alive()) {
        // readyAtNs is set by the previous report plus latency. With 5 ms latency and a request at
        // t, a get-feature at t+2 ms waits about 3 ms.
        const qint64 wait = keyboards[vh->kb]->readyAtNs - nowNs();
        if (wait <= 0)
            break;
        changed.wait_for(lock, std::chrono::nanoseconds(wait));
    }
    --hanging;
    changed.notify_all();
    return alive();
}

// Lock held. The firmware sends the block of the last read request: each
// open handle of the command interface gets its own copy.
void VirtualR7::sendInput(int kb)
{
    Keyboard &k = *keyboards[kb];
    for (VHandle *h : std::as_const(openHandles))
        if (h->kb == kb && h->iface == CommandInterface && h->generation == k.generation)
            h->input += k.outgoing;
    // Cleared, so fetching the answer a second time sends the block no more.
    k.outgoing.clear();
    changed.notify_all();
}

void VirtualR7::logReport(int kb, int iface, Dir dir, Kind kind, const QByteArray &bytes, Fate fate)
{
    const qint64 ns = nowNs();
    entries.append({ns, dir, kind, kb, iface, bytes, fate});
    // Refused and dropped reports are logged, but they are not traced and do not count toward
    // removal.
    if (fate != Fate::Passed)
        return;
    if (traceFd >= 0 && dir == Dir::ToDevice && kind == Kind::Feature) {
        // One line per passed request: the nanosecond time, a space, the 9 bytes in hex, a
        // newline.
        const QByteArray line = QByteArray::number(ns) + ' ' + bytes.toHex() + '\n';
        if (!writeAll(traceFd, line))
            traceFd = -1; // the reader is gone: stop tracing
    }
    // Counting stops at the hit (removeAfter becomes -1); the report that reaches the count has
    // already been logged as passed.
    if (removeAfter > 0 && kb == removeKb && --removeAfter == 0) {
        removeAfter = -1;
        if (kb < keyboards.size()) {
            keyboards[kb]->present = false;
            keyboards[kb]->outgoing.clear();
            keyboards[kb]->pendingCode = 0;
        }
        changed.notify_all();
    }
}

int VirtualR7::sendFeatureReport(HidHandle *h, const unsigned char *data, size_t length)
{
    std::unique_lock<std::mutex> lock(m);
    auto *vh = static_cast<VHandle *>(h);
    // Needs exactly 9 bytes; hang and failure injection come before any check of the data.
    if (enter(lock, vh, Op::SendFeature, transferTimeoutMs) != 1 || !data || length != 9)
        return -1;
    const QByteArray req(reinterpret_cast<const char *>(data), int(length));
    // Report id 0 only; every request but 08H and 0FH carries 55H AAH.
    const quint8 code = quint8(req.at(1));
    const bool framed = code == 0x08 || code == 0x0F || (quint8(req.at(6)) == 0x55 && quint8(req.at(7)) == 0xAA);
    // Report id 0 only; an unframed request is logged as refused and takes no readiness wait.
    if (req.at(0) != 0 || !framed) {
        logReport(vh->kb, vh->iface, Dir::ToDevice, Kind::Feature, req, Fate::Refused);
        return -1;
    }
    if (!waitReady(lock, vh))
        return -1;
    Keyboard &k = *keyboards[vh->kb];
    // Requests on the watch interface are accepted and logged, but the firmware does not act on
    // them.
    if (vh->iface == CommandInterface)
        handleRequest(k, req);
    k.readyAtNs = nowNs() + qint64(latencyMs) * 1'000'000;
    logReport(vh->kb, vh->iface, Dir::ToDevice, Kind::Feature, req);
    return int(length);
}

int VirtualR7::getFeatureReport(HidHandle *h, unsigned char *data, size_t length)
{
    std::unique_lock<std::mutex> lock(m);
    auto *vh = static_cast<VHandle *>(h);
    if (enter(lock, vh, Op::GetFeature, transferTimeoutMs) != 1 || !data || length < 9)
        return -1;
    if (!waitReady(lock, vh))
        return -1;
    // Returns the last stored answer, even when no request came since the previous fetch.
    const QByteArray answer = keyboards[vh->kb]->answer;
    std::memcpy(data, answer.constData(), 9);
    logReport(vh->kb, vh->iface, Dir::FromDevice, Kind::Feature, answer);
    // The block follows its answer only now; if logReport just removed the keyboard, nothing is
    // sent.
    if (vh->iface == CommandInterface && keyboards[vh->kb]->present)
        sendInput(vh->kb);
    return 9;
}

int VirtualR7::write(HidHandle *h, const unsigned char *data, size_t length)
{
    std::unique_lock<std::mutex> lock(m);
    auto *vh = static_cast<VHandle *>(h);
    // The length must be reportLength plus the report id byte.
    if (enter(lock, vh, Op::Write, transferTimeoutMs) != 1 || !data || length != size_t(reportLength) + 1)
        return -1;
    const QByteArray report(reinterpret_cast<const char *>(data), int(length));
    if (report.at(0) != 0) {
        logReport(vh->kb, vh->iface, Dir::ToDevice, Kind::Output, report, Fate::Refused);
        return -1;
    }
    Keyboard &k = *keyboards[vh->kb];
    const qint64 now = nowNs();
    // A report that arrives too soon is dropped but still reported as fully written, so the caller
    // cannot tell.
    if (now < k.outputDoneAtNs) { // still taking the previous report
        logReport(vh->kb, vh->iface, Dir::ToDevice, Kind::Output, report, Fate::Dropped);
        return int(length);
    }
    if (vh->iface == CommandInterface)
        handleOutput(k, report);
    k.outputDoneAtNs = now + qint64(latencyMs) * 1'000'000;
    // The next feature request waits until this output report has been taken.
    k.readyAtNs = std::max(k.readyAtNs, k.outputDoneAtNs);
    logReport(vh->kb, vh->iface, Dir::ToDevice, Kind::Output, report);
    return int(length);
}

int VirtualR7::readTimeout(HidHandle *h, unsigned char *data, size_t length, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m);
    auto *vh = static_cast<VHandle *>(h);
    const Deadline deadline(timeoutMs);
    // A null buffer fails before enter, so it takes no injected failure or hang.
    if (!data)
        return -1;
    const int entered = enter(lock, vh, Op::Read, timeoutMs);
    // A timed-out hang returns 0 here, the same as a read that got nothing.
    if (entered != 1)
        return entered;
    auto alive = [&] {
        return !dying && keyboards[vh->kb]->present && keyboards[vh->kb]->generation == vh->generation;
    };
    ++hanging; // counts as a blocked caller for the destructor
    while (alive() && vh->input.isEmpty() && !deadline.expired())
        deadline.wait(changed, lock);
    --hanging;
    changed.notify_all();
    if (!alive())
        return -1;
    if (vh->input.isEmpty())
        return 0; // nothing within the timeout
    const QByteArray report = vh->input.takeFirst();
    // Copies at most length bytes; the rest of a longer report is lost.
    size_t n = std::min(length, size_t(report.size()));
    if (shortReadBytes >= 0 && shortReadSkip-- == 0) {
        n = std::min(n, size_t(shortReadBytes));
        shortReadBytes = -1;
    }
    std::memcpy(data, report.constData(), n);
    logReport(vh->kb, vh->iface, Dir::FromDevice, Kind::Input, report);
    return int(n);
}

void VirtualR7::close(HidHandle *h)
{
    if (!h)
        return;
    std::unique_lock<std::mutex> lock(m);
    auto *vh = static_cast<VHandle *>(h);
    // Counts go down here, but the peak on the path stays.
    --handles;
    --openOnPath[vh->path];
    openHandles.removeOne(vh);
    entries.append({nowNs(), Dir::ToDevice, Kind::Close, vh->kb, vh->iface, vh->path, Fate::Passed});
    delete vh; // and with it whatever its queue still held
}

// --------------------------------------------------------------- firmware

void VirtualR7::handleRequest(Keyboard &k, const QByteArray &req)
{
    auto b = [&](int i) { return quint8(req.at(i)); };
    Firmware &fw = k.fw;
    // Each request replaces lastRequest, cancels a pending block and drops any block not yet sent.
    fw.lastRequest = req;
    k.pendingCode = 0;
    k.outgoing.clear();
    QByteArray ans = req; // by default the answer echoes the request
    // The answer's report id is always 0.
    ans[0] = 0;
    auto queueBlock = [&](const QByteArray &block) {
        // A block of twice reportLength bytes becomes two reports, sent in order.
        for (int off = 0; off < block.size(); off += reportLength)
            k.outgoing.append(block.mid(off, reportLength));
    };
    // Remembers the write code so that handleOutput knows where the collected block goes.
    auto expectBlock = [&](int target, int len) {
        k.pendingCode = b(1);
        k.pendingTarget = target;
        k.pendingLength = len;
        k.pendingBlock.clear();
    };
    const int code = b(1);
    switch (code) {
    case 0x02:
        fw.options[0] = b(2), fw.options[1] = b(3), fw.options[2] = b(4);
        break;
    case 0x04:
        fw.sensitivity = b(2);
        break;
    case 0x08:
        for (int i = 0; i < 7; ++i)
            fw.led[i] = b(2 + i);
        break;
    case 0x09:
        ++fw.macroStops;
        break;
    case 0x0C:
        expectBlock(0, 128);
        break;
    case 0x0D:
        expectBlock(128, 128);
        break;
    case 0x0F:
        fw.ispCode = req.mid(2, 7);
        fw.inBootLoader = true;
        break;
    case 0x10:
        // Macro slot from byte 3: macro 3 goes to offset 3 × 128 = 384.
        expectBlock(b(3) * 128, 128);
        break;
    case 0x12:
        // Pictures 0..4, blocks 0..3; other indexes are taken and dropped.
        expectBlock((b(3) < 5 && b(4) < 4) ? (b(3) * 4 + b(4)) * 128 : -1, 128);
        break;
    case 0x13: {
        // Back to factory state, but version, layout byte and macro-stop count are kept, and the
        // recovery count goes up by one.
        const Firmware factory = factoryFirmware();
        Firmware reset = factory;
        reset.version = fw.version;
        reset.layoutByte = fw.layoutByte;
        reset.macroStops = fw.macroStops;
        reset.recoveries = fw.recoveries + 1;
        reset.lastRequest = req;
        fw = reset;
        break;
    }
    case 0x21:
        fw.profile = b(2);
        break;
    case 0x30:
        expectBlock(0, 64);
        break;
    case 0x80:
        // Version high byte first: 0x0123 answers 0x01 then 0x23.
        ans[2] = char(fw.version >> 8);
        ans[3] = char(fw.version & 0xFF);
        ans[4] = char(fw.layoutByte);
        break;
    case 0x82:
        ans[2] = char(fw.options[0]), ans[3] = char(fw.options[1]), ans[4] = char(fw.options[2]);
        break;
    case 0x84:
        ans[2] = char(fw.sensitivity);
        break;
    case 0x88:
        for (int i = 0; i < 7; ++i)
            ans[2 + i] = char(fw.led[i]);
        break;
    case 0x8C:
        queueBlock(fw.keyMatrix.left(128));
        break;
    case 0x8D:
        queueBlock(fw.keyMatrix.mid(128, 128));
        break;
    case 0x90:
        queueBlock(fw.macros.mid(b(3) * 128, 128));
        break;
    case 0x92:
        // Indexes out of range get 128 zero bytes instead of nothing.
        queueBlock((b(3) < 5 && b(4) < 4) ? fw.pictures.mid((b(3) * 4 + b(4)) * 128, 128) : QByteArray(128, 0));
        break;
    case 0xA1:
        ans[2] = char(fw.profile);
        break;
    case 0xB0:
        queueBlock(fw.colors);
        break;
    // Unknown codes get the echoed request as their answer.
    default:
        break;
    }
    k.answer = ans;
}

void VirtualR7::handleOutput(Keyboard &k, const QByteArray &report)
{
    if (!k.pendingCode)
        return; // not expected: the firmware ignores it
    // Takes the payload after the report id, capped at what the block still needs: with 64 bytes
    // pending, a longer report gives just 64.
    k.pendingBlock += report.mid(1, std::min(reportLength, k.pendingLength - int(k.pendingBlock.size())));
    if (k.pendingBlock.size() < k.pendingLength)
        return;
    QByteArray *target = nullptr;
    switch (k.pendingCode) {
    case 0x0C:
    case 0x0D:
        target = &k.fw.keyMatrix;
        break;
    case 0x10:
        target = &k.fw.macros;
        break;
    case 0x12:
        target = &k.fw.pictures;
        break;
    case 0x30:
        target = &k.fw.colors;
        break;
    }
    // A target of -1 (a picture index out of range) discards the completed block.
    if (target && k.pendingTarget >= 0)
        target->replace(k.pendingTarget, k.pendingLength, k.pendingBlock);
    // Cleared only once the block is complete, so later output reports are ignored until the next
    // write request.
    k.pendingCode = 0;
}

VirtualR7 *VirtualR7::installAsBackend()
{
    // Built once, with one keyboard plugged; later calls install the same instance again and
    // return it.
    static VirtualR7 *instance = [] {
        auto *v = new VirtualR7; // lives as long as the process
        v->plug();
        return v;
    }();
    setHidBackend(instance);
    return instance;
}

void VirtualR7::setTraceFd(int fd)
{
    std::lock_guard<std::mutex> lock(m);
    traceFd = fd;
}

void installDemoKeyboard()
{
    VirtualR7 *v = VirtualR7::installAsBackend();
    bool ok = false;
    // R7_DEMO_TRACE_FD must be a number above 2, so tracing never uses stdin, stdout or stderr; if
    // it is unset or not a number, there is no trace.
    const int fd = qEnvironmentVariableIntValue("R7_DEMO_TRACE_FD", &ok);
    if (ok && fd > 2)
        v->setTraceFd(fd);
}
