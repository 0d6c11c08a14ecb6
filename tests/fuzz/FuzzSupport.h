#pragma once

// Shared pieces of the fuzz targets.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace fuzz {

// The input as bytes.
inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Writes `content` to the input file in a private folder of this process
// and returns its path. Each call's file looks changed to the settings
// layer's per-process cache, which never answers with an earlier input.
QString writeFile(const QByteArray &content);

// Removes a file made by writeFile.
void removeFile(const QString &path);

// Makes the one application object of the process (some readers need an
// event loop or the resource system); call from LLVMFuzzerInitialize.
void makeApplication(int *argc, char ***argv);

} // namespace fuzz

class QSettings;

namespace fuzz {

// Reads every key of `settings` and turns each value into text and a number,
// as the scene would: the settings layer's whole parse of the file.
void readEverything(const QSettings &settings);

} // namespace fuzz
