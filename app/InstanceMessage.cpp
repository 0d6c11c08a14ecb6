#include "InstanceMessage.h"

namespace instancemessage {

const QByteArray raiseLine = QByteArrayLiteral("raise\n");

Taken take(QByteArray &pending, const QByteArray &received)
{
    Taken taken;
    pending += received;
    qsizetype start = 0;
    for (qsizetype end; (end = pending.indexOf('\n', start)) >= 0; start = end + 1) {
        if (QByteArrayView(pending).sliced(start, end + 1 - start) == raiseLine)
            ++taken.raises;
    }
    pending.remove(0, start);
    if (pending.size() > maxPending) {
        pending.clear();
        taken.tooLong = true;
    }
    return taken;
}

} // namespace instancemessage
