#pragma once

#include <QByteArray>
#include <QString>

// Replaces `path` with `content`, atomically: the content goes to a
// temporary file beside it, which takes the old file's place only once it
// holds every byte. On any failure (no room, a size limit, no permission)
// the old file stays as it was, no temporary file is left, and `error`
// (when given) says "cannot write <path>: <reason>".
//
// Unbuffered on purpose: through QSaveFile's buffer, a write cut short when
// the buffer is flushed at commit() goes unnoticed, and commit() then puts
// the cut-off file in place of the old one.
bool writeFileAtomically(const QString &path, const QByteArray &content, QString *error = nullptr);
