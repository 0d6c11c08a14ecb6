// KeyCodeDef.bin: the key names and their usage codes, as the view pairs
// them up and the macro encoding then looks names up.
#include "tests/fuzz/FuzzSupport.h"
#include "app/data/SettingsFile.h"
#include "view/macro_codec.h"
#include "view/settings_readers.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzz::writeFile(fuzz::bytes(data, size));
    {
        const QSettings file(screenedIniPath(path), QSettings::IniFormat);
        const QVariantList names = settingsreaders::storedList(file, QStringLiteral("common/usbStr"));
        const QVariantList codes = settingsreaders::storedList(file, QStringLiteral("common/usbCode"));
        const QMap<QString, quint8> byName = settingsreaders::usbCodesByName(names, codes);
        if (byName.size() > qMin(names.size(), codes.size()))
            std::abort();

        // Every name pressed and released: what a recording of them encodes to.
        QStringList items;
        for (auto it = byName.cbegin(); it != byName.cend() && items.size() < macrocodec::maxItems; ++it)
            items << it.key() + macrocodec::downCommand << it.key() + macrocodec::upCommand;
        const QList<uchar> encoded = macrocodec::encode(items, byName);
        std::vector<uchar> block(macrocodec::blockSize);
        if (macrocodec::toUploadBlock(encoded, block.data()) != (encoded.size() <= macrocodec::blockSize))
            std::abort();
    }
    fuzz::removeFile(path);
    return 0;
}
