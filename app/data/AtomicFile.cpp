/*
 * Writes a byte array through QSaveFile and commits only once every byte has reached the temporary
 * file; the fail helper turns each failure into one message.
 */
#include "AtomicFile.h"

#include <QSaveFile>

bool writeFileAtomically(const QString &path, const QByteArray &content, QString *error)
{
    QSaveFile file(path);
    auto fail = [&](const QString &reason) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, reason);
        return false;
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file.errorString());
    // Checking the file size as well catches a write that reported success but left fewer bytes;
    // cancelWriting then stops commit from replacing the old file.
    if (file.write(content) != content.size() || file.size() != content.size()) {
        const QString reason = file.error() != QFileDevice::NoError ? file.errorString()
                                                                    : QStringLiteral("the data was cut short");
        file.cancelWriting();
        return fail(reason);
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}
