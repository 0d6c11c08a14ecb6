// The keyboard's answers as the device link reads them: the 9-byte feature
// answer of every read command and the block reports that follow it, with
// any length, short reads, time-outs and failures. The bus is replaced by a
// backend that answers from the input; each command's caller block is
// exactly its size, so a write past it is caught.
#include "device/DevInfo.h"
#include "device/HidBackend.h"
#include "device/Hid_Thread.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Answers from the fuzz input; when it runs out, every transfer fails.
class InputBackend : public HidBackend
{
public:
    void reset(const uint8_t *d, size_t n, const DevInfo &e)
    {
        data = d;
        left = n;
        entry = e;
    }

    QList<HidNodeInfo> enumerate(unsigned short vid, unsigned short pid) override
    {
        HidNodeInfo cmd{QByteArrayLiteral("fuzz-cmd"), vid, pid, entry.usagePage, entry.usage};
        HidNodeInfo watch{QByteArrayLiteral("fuzz-watch"), vid, pid, entry.usagePage2, entry.usage2};
        return {cmd, watch};
    }
    HidHandle *openPath(const QByteArray &) override { return new HidHandle; }
    int setNonblocking(HidHandle *, int) override { return 0; }
    int sendFeatureReport(HidHandle *, const unsigned char *, size_t length) override { return int(length); }
    int getFeatureReport(HidHandle *, unsigned char *out, size_t length) override { return answer(out, length); }
    int write(HidHandle *, const unsigned char *, size_t length) override { return int(length); }
    int readTimeout(HidHandle *, unsigned char *out, size_t length, int) override { return answer(out, length); }
    void close(HidHandle *h) override { delete h; }

private:
    // One byte says what happens: 0xFF the transfer fails, 0xFE nothing
    // comes in time, else that many bytes arrive (at most `length`).
    int answer(unsigned char *out, size_t length)
    {
        if (left == 0)
            return -1;
        const uint8_t how = take();
        if (how == 0xFF)
            return -1;
        if (how == 0xFE)
            return 0;
        const size_t n = std::min({size_t(how), length, left});
        std::memcpy(out, data, n);
        data += n;
        left -= n;
        return int(n);
    }
    uint8_t take()
    {
        --left;
        return *data++;
    }

    const uint8_t *data = nullptr;
    size_t left = 0;
    DevInfo entry;
};

InputBackend backend;
Hid_Thread *link = nullptr;
QList<DevInfo> table;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::makeApplication(argc, argv);
    setHidBackend(&backend);
    table = readDeviceTable(QStringLiteral(":/DevInfo.ini"));
    if (table.isEmpty())
        std::abort();
    link = new Hid_Thread;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    // Two bytes: the report length the table gave (any, including nonsense).
    const int reportLength = data[0] | (data[1] << 8);
    // The commands to run follow, one byte each, up to a zero byte; the
    // answers after it.
    const uint8_t *end = static_cast<const uint8_t *>(std::memchr(data + 2, 0, size - 2));
    const size_t commands = end ? size_t(end - (data + 2)) : size - 2;
    const size_t answers = end ? size - 3 - commands : 0;
    backend.reset(end ? end + 1 : data + size, answers, table.first());
    link->scanDevices(table);
    {
        // Only the link itself touches its records here.
        link->devices[0].reportLength = reportLength;
    }
    link->curDevice = 0;

    for (size_t i = 0; i < std::min<size_t>(commands, 16); ++i) {
        switch (data[2 + i] % 10) {
        case 0: {
            ushort version = 0;
            uchar mode = 0;
            link->hid_80H_GetFWVersion(version, mode);
            if (mode > 3)
                std::abort();
            break;
        }
        case 1: {
            uchar a = 1, b = 2, c = 3;
            link->hid_82H_GetKeyboardoption(a, b, c);
            break;
        }
        case 2: {
            uchar s = 0;
            link->hid_84H_GetButtonSensitivity(s);
            break;
        }
        case 3: {
            uchar t = 0, b = 0, s = 0, d = 0, c = 0, l0 = 0, l1 = 0;
            link->hid_88H_GetLEDType(t, b, s, d, c, l0, l1);
            break;
        }
        case 4: {
            std::vector<uchar> block(128);
            link->hid_8CH_GetKeyMatrix_1(block.data());
            break;
        }
        case 5: {
            std::vector<uchar> block(128);
            link->hid_8DH_GetKeyMatrix_2(block.data());
            break;
        }
        case 6: {
            std::vector<uchar> block(128);
            link->hid_90H_GetMacroKey(uchar(i), block.data());
            break;
        }
        case 7: {
            std::vector<uchar> block(128);
            link->hid_92H_GetUserPicture(0, uchar(i & 3), block.data());
            break;
        }
        case 8: {
            uchar profile = 0;
            link->hid_A1H_GetCurrentProfile(profile);
            break;
        }
        case 9: {
            std::vector<uchar> block(64);
            link->hid_B0H_GetSevenColor(block.data());
            break;
        }
        }
        // Every exchange ends by freeing the gate.
        if (!link->cmdDone)
            std::abort();
    }
    return 0;
}
