#include "filesafety.h"
#include "app/data/AtomicFile.h"

#include <QFile>

bool replaceFileWithCopy(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return false;

    return writeFileAtomically(target, content);
}
