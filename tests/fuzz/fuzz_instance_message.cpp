// What a second start sends to the running program's socket, arriving in
// pieces of any size.
#include "app/InstanceMessage.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QList>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray input = fuzz::bytes(data + 1, size - 1);
    // The first byte: the size of the pieces.
    const qsizetype piece = 1 + data[0];

    QByteArray pending;
    int raises = 0;
    bool cut = false;
    for (qsizetype at = 0; at < input.size() && !cut; at += piece) {
        const instancemessage::Taken taken = instancemessage::take(pending, input.mid(at, piece));
        if (pending.size() > instancemessage::maxPending || taken.raises < 0)
            std::abort();
        raises += taken.raises;
        cut = taken.tooLong;
    }
    if (!cut) {
        // Every complete line counts, whatever the pieces were.
        int expected = 0;
        const QList<QByteArray> lines = input.split('\n');
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            expected += lines.at(i) == "raise" ? 1 : 0;
        if (raises != expected)
            std::abort();
    }
    return 0;
}
