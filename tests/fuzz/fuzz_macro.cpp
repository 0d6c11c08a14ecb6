// Macro files (./modules/macro/<name>.bin and imported .mc files): items and
// settings as read, the encoding and the 128-byte block sent to the keyboard;
// and the file name a macro name gives.
#include "tests/fuzz/FuzzSupport.h"
#include "app/data/SettingsFile.h"
#include "view/macro_codec.h"
#include "view/settings_readers.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The shipped key names and codes, as the view reads them.
const QMap<QString, quint8> &shippedCodes()
{
    static const QMap<QString, quint8> codes = [] {
        const QSettings file(QStringLiteral(R7_MODULES_DIR "/setting/KeyCodeDef.bin"), QSettings::IniFormat);
        return settingsreaders::usbCodesByName(
            settingsreaders::storedList(file, QStringLiteral("common/usbStr")),
            settingsreaders::storedList(file, QStringLiteral("common/usbCode")));
    }();
    return codes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);

    // The first line, taken as a macro name, must name a file inside the
    // macro folder or nothing.
    const QString name = QString::fromUtf8(input.left(input.indexOf('\n')));
    const QString namePath = macrocodec::macroFilePath(name);
    if (!namePath.isEmpty()
        && (!namePath.startsWith(macrocodec::macroFolder())
            || namePath.mid(macrocodec::macroFolder().size()).contains(QLatin1Char('/'))))
        std::abort();

    const QString path = fuzz::writeFile(input);
    {
        const QSettings file(screenedIniPath(path), QSettings::IniFormat);
        bool whole = true;
        const QStringList items = settingsreaders::macroItems(file, &whole);
        // Every item the file stores is read, and never more than that or
        // the bound on items it only claims.
        qsizetype stored = 0;
        for (const QString &key : file.allKeys())
            stored += key.startsWith(QLatin1String("macro/")) ? 1 : 0;
        if (items.size() > std::max<qsizetype>(stored, macrocodec::maxItems))
            std::abort();
        const QVariantList config = settingsreaders::macroConfig(file);
        if (config.size() != 2)
            std::abort();

        const QList<uchar> encoded = macrocodec::encode(items, shippedCodes());
        if (encoded.size() < 4 || encoded.size() % 2 != 0 || encoded.at(0) != 0x00 || encoded.at(1) != 0x01
            || encoded.at(encoded.size() - 2) != 0 || encoded.at(encoded.size() - 1) != 0)
            std::abort();
        std::vector<uchar> block(macrocodec::blockSize); // exactly one slot: ASan sees any overrun
        const bool fits = macrocodec::toUploadBlock(encoded, block.data());
        if (fits != (encoded.size() <= macrocodec::blockSize))
            std::abort();
        if (fits && (block[0] != 0x01 || block[1] != 0x00))
            std::abort(); // the start word, low byte first
    }
    fuzz::removeFile(path);
    return 0;
}
