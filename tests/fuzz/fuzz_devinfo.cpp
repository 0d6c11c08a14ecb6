// The device table (DevInfo.ini): entries and their hexadecimal fields.
#include "device/DevInfo.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    (void)parseTableHex(QString::fromUtf8(input.left(64)));

    const QString path = fuzz::writeFile(input);
    if (readDeviceTable(path).size() > 1024)
        std::abort();
    fuzz::removeFile(path);
    return 0;
}
